// The machine on the ROMs themselves: boot, the keyboard as the ROM and a
// program see it, the frame clock.

#include "machine/spectrum.h"

#include <gtest/gtest.h>

#include "machine/test_roms.h"
#include "tapeloom.h"

namespace tapeloom::machine {
namespace {

TEST(Spectrum, RomOfTheWrongSizeIsRefused) {
  const std::vector<uint8_t> rom(16383, 0);
  try {
    Spectrum m(rom);
    FAIL() << "no error";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "a ROM image is 16384 bytes, this one has 16383");
  }
}

}  // namespace
}  // namespace tapeloom::machine
