// The ROMs the machine's tests run on, and how a missing one is handled.
//
// The 48K ROM's path comes from TAPELOOM_ROM48 (default: ../shared/roms/48.rom
// beside the source tree), OpenSE's from TAPELOOM_OPENSE_ROM (default: where
// Debian's opense-basic installs it), the 128's ROM 0 and ROM 1 from
// TAPELOOM_ROM128_0 and TAPELOOM_ROM128_1 (default: ../shared/roms/128-0.rom
// and 128-1.rom). A missing ROM skips the test, except
// under CI=true, where it fails it.

#ifndef TAPELOOM_MACHINE_TEST_ROMS_H_
#define TAPELOOM_MACHINE_TEST_ROMS_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

// Test programs that do not use the 128's ROMs need not name them.
#ifndef TAPELOOM_ROM128_0_DEFAULT
#define TAPELOOM_ROM128_0_DEFAULT ""
#endif
#ifndef TAPELOOM_ROM128_1_DEFAULT
#define TAPELOOM_ROM128_1_DEFAULT ""
#endif

namespace tapeloom::machine::test_roms {

/// The file named by the environment variable `env`, else `fallback`; empty
/// when it cannot be read.
inline std::vector<uint8_t> read_rom(const char* env, const char* fallback) {
  const char* path = std::getenv(env);
  if (path == nullptr || *path == '\0') path = fallback;
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The real 48K ROM's bytes, or empty.
inline const std::vector<uint8_t>& rom48() {
  static const std::vector<uint8_t> rom = read_rom("TAPELOOM_ROM48", TAPELOOM_ROM48_DEFAULT);
  return rom;
}

/// The OpenSE BASIC ROM's bytes, or empty.
inline const std::vector<uint8_t>& opense() {
  static const std::vector<uint8_t> rom = read_rom("TAPELOOM_OPENSE_ROM", TAPELOOM_OPENSE_ROM_DEFAULT);
  return rom;
}

/// The 128's ROM 0 (its editor and menus), or empty.
inline const std::vector<uint8_t>& rom128_0() {
  static const std::vector<uint8_t> rom = read_rom("TAPELOOM_ROM128_0", TAPELOOM_ROM128_0_DEFAULT);
  return rom;
}

/// The 128's ROM 1 (its 48K BASIC), or empty.
inline const std::vector<uint8_t>& rom128_1() {
  static const std::vector<uint8_t> rom = read_rom("TAPELOOM_ROM128_1", TAPELOOM_ROM128_1_DEFAULT);
  return rom;
}

/// True under CI=true, where no ROM may be missing.
inline bool in_ci() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string_view(ci) == "true";
}

}  // namespace tapeloom::machine::test_roms

/// Skips the test when `rom` (a byte vector) is empty, or fails it under
/// CI=true.
#define TAPELOOM_REQUIRE_ROM(rom, name)                                        \
  do {                                                                        \
    if ((rom).empty()) {                                                      \
      if (::tapeloom::machine::test_roms::in_ci()) FAIL() << name " ROM missing"; \
      GTEST_SKIP() << name " ROM missing";                                    \
    }                                                                         \
  } while (0)

#endif  // TAPELOOM_MACHINE_TEST_ROMS_H_
