/*
 * Checks which message a ROM file that is missing or of the wrong size gets, as the default ROM
 * and as one the user named, and that the OpenSE ROM loads.
 */
#include "run/tape_input.h"

#include <gtest/gtest.h>

#include <string>

#include "tapeloom.h"

namespace tapeloom::run {
namespace {

// Gives back the message of the Error that read_rom_file throws, or "no error", which matches none
// of the expected texts, so a ROM wrongly accepted fails the comparison.
std::string rom_message(const std::string& name, bool is_default) {
  try {
    read_rom_file(name, is_default);
  } catch (const Error& e) {
    return e.what();
  }
  return "no error";
}

TEST(TapeInput, AMissingRomSaysWhereTheDefaultComesFrom) {
  const std::string missing = ::testing::TempDir() + "/no-such.rom";
  EXPECT_EQ(rom_message(missing, true),
            "Couldn't read the default ROM file `" + missing +
                "': install Debian's opense-basic package, which gives it, or name a ROM with -R.");
  EXPECT_EQ(rom_message(missing, false), "Couldn't read the ROM file `" + missing + "'.");
  // A default ROM that is there but of the wrong size is no missing package.
  EXPECT_EQ(rom_message("/dev/null", true), "The ROM file `/dev/null' holds 0 bytes; a Spectrum ROM has 16384.");
  EXPECT_EQ(read_rom_file(TAPELOOM_OPENSE_ROM, true).size(), 16384u);
}

}  // namespace
}  // namespace tapeloom::run
