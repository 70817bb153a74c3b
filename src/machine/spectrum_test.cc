// The machine on the ROMs themselves: boot, the keyboard as the ROM and a
// program see it, the frame clock.

#include "machine/spectrum.h"

#include <gtest/gtest.h>

#include "machine/session.h"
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

TEST(Spectrum, RomThatNeverBootsIsAnErrorNotAHang) {
  // DI; HALT: the Z80 stops for good, and the frames still pass.
  std::vector<uint8_t> rom(kRomSize, 0x00);
  rom[0] = 0xF3;
  rom[1] = 0x76;
  Spectrum m(rom);
  EXPECT_THROW(boot(m), Error);
  EXPECT_EQ(m.frames(), kBootFrames);
}

TEST(Spectrum, BothRomsBootToTheirEditor) {
  for (const auto* rom : {&test_roms::opense(), &test_roms::rom48()}) {
    TAPELOOM_REQUIRE_ROM(*rom, "a");
    Spectrum m(*rom);
    boot(m);
    EXPECT_EQ(m.pc(), kEditor);
    // The ROM has set up an empty program: PROG = VARS, E_LINE past the
    // variables' end marker.
    EXPECT_EQ(m.peek16(23635), m.peek16(23627));
    EXPECT_EQ(m.peek(m.peek16(23627)), 0x80);
    EXPECT_GT(m.frames(), 0u);
  }
}

TEST(Spectrum, EveryFrameInterruptReachesTheRom) {
  // The ROM counts the interrupts it takes in FRAMES (23672, three bytes).
  for (const auto* rom : {&test_roms::opense(), &test_roms::rom48()}) {
    TAPELOOM_REQUIRE_ROM(*rom, "a");
    Spectrum m(*rom);
    boot(m);
    auto counted = [&m] { return m.peek16(23672) | m.peek(23674) << 16; };
    const int before = counted();
    m.run(m.frames() + 100);
    EXPECT_EQ(counted() - before, 100);
  }
}

TEST(Spectrum, ResumesFromASnapshot) {
  TAPELOOM_REQUIRE_ROM(test_roms::opense(), "OpenSE");
  Spectrum m(test_roms::opense());
  boot(m);
  Snapshot booted;
  m.save(booted);
  m.poke(40000, 1);
  m.run(m.frames() + 10);
  m.restore(booted);
  EXPECT_EQ(m.pc(), kEditor);
  EXPECT_EQ(m.peek(40000), 0);
  EXPECT_EQ(m.frames(), booted.frames);
  // The restored machine still runs: the editor waits for a key.
  m.set_stop(kWaitKey);
  EXPECT_EQ(m.run(m.frames() + 5), Spectrum::Stop::address);
}

}  // namespace
}  // namespace tapeloom::machine
