// What the tests of the built tapeloom-run share: converting BASIC text
// with tapeloom, running tapeloom-run, and the ROMs to run on.
//
// OpenSE is always there (the build needs it). The real 48K ROM comes from
// the environment variable TAPELOOM_ROM48, else ../shared/roms/48.rom beside
// the source tree; without it the 48K cases are skipped, except under
// CI=true, where they fail. The 128's ROM 0 and ROM 1 come the same way from
// TAPELOOM_ROM128_0 and TAPELOOM_ROM128_1 (default ../shared/roms/128-0.rom
// and 128-1.rom).

#ifndef TAPELOOM_TESTS_RUN_CLI_H_
#define TAPELOOM_TESTS_RUN_CLI_H_

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "process.h"

namespace tapeloom::run::cli {

namespace proc = tapeloom::testing;

/// The ROMs a table runs on.
enum class Rom { opense, rom48 };

inline std::string rom_name(Rom rom) { return rom == Rom::opense ? "OpenSE" : "48K"; }

/// The file named by the environment variable `env`, else `fallback`; ""
/// when it does not exist.
inline std::string rom_file(const char* env, const char* fallback) {
  const char* set = std::getenv(env);
  const std::string path = set != nullptr && *set != '\0' ? set : fallback;
  return std::filesystem::exists(path) ? path : "";
}

/// The path of `rom`, or "" when the 48K ROM is not there.
inline std::string rom_path(Rom rom) {
  if (rom == Rom::opense) return TAPELOOM_OPENSE_ROM;
  return rom_file("TAPELOOM_ROM48", TAPELOOM_ROM48_DEFAULT);
}

inline bool in_ci() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string_view(ci) == "true";
}

/// Skips (or under CI=true fails) the test when `rom` is missing.
#define TAPELOOM_NEED_ROM(rom)                                                      \
  do {                                                                             \
    if (::tapeloom::run::cli::rom_path(rom).empty()) {                             \
      if (::tapeloom::run::cli::in_ci()) FAIL() << "the 48K ROM is missing (CI=true)"; \
      GTEST_SKIP() << "no 48K ROM: set TAPELOOM_ROM48";                            \
    }                                                                              \
  } while (0)

/// The options that run on the 128 with its two ROMs, or none when a ROM
/// is missing.
inline std::vector<std::string> rom128_args() {
  const std::string rom0 = rom_file("TAPELOOM_ROM128_0", TAPELOOM_ROM128_0_DEFAULT);
  const std::string rom1 = rom_file("TAPELOOM_ROM128_1", TAPELOOM_ROM128_1_DEFAULT);
  if (rom0.empty() || rom1.empty()) return {};
  return {"-m", "128", "-R", rom0, "-R", rom1};
}

/// Skips (or under CI=true fails) the test when the 128's ROMs are missing.
#define TAPELOOM_NEED_ROM128()                                                             \
  do {                                                                                     \
    if (::tapeloom::run::cli::rom128_args().empty()) {                                     \
      if (::tapeloom::run::cli::in_ci()) FAIL() << "the 128's ROMs are missing (CI=true)"; \
      GTEST_SKIP() << "no 128 ROMs: set TAPELOOM_ROM128_0 and TAPELOOM_ROM128_1";          \
    }                                                                                      \
  } while (0)

/// `args` after the options that run on the 128 (see rom128_args).
inline std::vector<std::string> on_128(const std::vector<std::string>& args) {
  std::vector<std::string> all = rom128_args();
  all.insert(all.end(), args.begin(), args.end());
  return all;
}

/// Converts `source` with tapeloom and `options` into `work`/`name`; fails
/// the test when tapeloom does.
inline std::string convert(const proc::TempDir& work, const std::string& name, const std::string& source,
                           const std::vector<std::string>& options = {}) {
  const std::string bas = work.file(name + ".bas");
  const std::string tap = work.file(name + ".tap");
  proc::write_file(bas, source);
  const proc::Outcome made = proc::run_program(proc::command(TAPELOOM_BINARY, options, {"-o", tap, bas}));
  EXPECT_EQ(made.status, 0) << made.err;
  return tap;
}

/// Converts the shipped example `file` ("hello.bas") with `options` into
/// `work`, named by its stem; fails the test when tapeloom does.
inline std::string convert_example(const proc::TempDir& work, const std::string& file,
                                   const std::vector<std::string>& options) {
  const std::string stem = std::filesystem::path(file).stem().string();
  return convert(work, stem, proc::read_file(std::string(TAPELOOM_SOURCE_DIR) + "/examples/" + file), options);
}

/// Runs tapeloom-run with `args`, its loader cache in the build tree
/// unless TAPELOOM_CACHE_DIR names another.
inline proc::Outcome run_tool(const std::vector<std::string>& args) {
  setenv("TAPELOOM_CACHE_DIR", TAPELOOM_TEST_CACHE_DIR, 0);
  return proc::run_program(proc::command(TAPELOOM_RUN_BINARY, args));
}

/// The lines of `text` ("a\nb\n" gives "a", "b").
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

}  // namespace tapeloom::run::cli

#endif  // TAPELOOM_TESTS_RUN_CLI_H_
