// The 128's paging, its frame and its boot on its own ROMs.

#include "machine/spectrum.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "machine/session.h"
#include "machine/test_roms.h"
#include "tapeloom.h"

namespace tapeloom::machine {
namespace {

/// A ROM of `fill` bytes with `code` at 0x0000.
std::vector<uint8_t> rom_with(std::vector<uint8_t> code, uint8_t fill) {
  std::vector<uint8_t> rom(kRomSize, fill);
  std::copy(code.begin(), code.end(), rom.begin());
  return rom;
}

TEST(Spectrum128, PortPagesBanksAndRomsUntilLocked) {
  // ROM 0 pages bank 3 in and writes to it, writes to the sound chip's two
  // ports and to bank 3 again, then pages ROM 1 in with the lock bit and tries to page bank 7;
  // ROM 1 holds DI; HALT where ROM 0 goes on.
  const std::vector<uint8_t> code = {
      0x01, 0xFD, 0x7F,  // LD BC,0x7FFD
      0x3E, 0x03,        // LD A,3
      0xED, 0x79,        // OUT (C),A
      0x3E, 0x42,        // LD A,0x42
      0x32, 0x00, 0xC0,  // LD (0xC000),A
      0x01, 0xFD, 0xFF,  // LD BC,0xFFFD
      0x3E, 0x07,        // LD A,7
      0xED, 0x79,        // OUT (C),A
      0x01, 0xFD, 0xBF,  // LD BC,0xBFFD
      0xED, 0x79,        // OUT (C),A
      0x3E, 0x43,        // LD A,0x43
      0x32, 0x01, 0xC0,  // LD (0xC001),A: still bank 3
      0x01, 0xFD, 0x7F,  // LD BC,0x7FFD
      0x3E, 0x30,        // LD A,0x30: ROM 1, bank 0, locked
      0xED, 0x79,        // OUT (C),A
      0x3E, 0x0F,        // LD A,0x0F: bank 7, shadow screen, ROM 0
      0xED, 0x79,        // OUT (C),A
      0x18, 0xFE,        // JR $ (in ROM 0 only)
  };
  std::vector<uint8_t> rom1(kRomSize, 0x00);
  rom1[code.size() - 2] = 0xF3;  // DI
  rom1[code.size() - 1] = 0x76;  // HALT
  Spectrum m(rom_with(code, 0xAA), rom1);
  EXPECT_EQ(m.model(), Model::spectrum128);
  m.run(3);
  EXPECT_EQ(m.paging(), 0x30);
  EXPECT_EQ(m.ram_bank(3)[0], 0x42);
  EXPECT_EQ(m.ram_bank(3)[1], 0x43);
  EXPECT_EQ(m.peek(0xC000), 0x00);  // bank 0 again
  EXPECT_EQ(m.peek(0x0000), 0x00);  // ROM 1
  EXPECT_EQ(m.screen().data(), m.ram_bank(5).data());
  EXPECT_EQ(m.pc(), code.size() - 1);  // at the HALT of ROM 1
  m.page(0x07);
  EXPECT_EQ(m.paging(), 0x30);
}

TEST(Spectrum128, BanksAliasAndTheShadowScreenShows) {
  Spectrum m(rom_with({0xF3, 0x76}, 0), rom_with({}, 0));
  m.page(0x05);  // bank 5 at 0xC000 too
  m.poke(0xC000, 0x11);
  EXPECT_EQ(m.peek(0x4000), 0x11);
  m.page(0x0F);  // bank 7, shown
  m.poke(0xC001, 0x22);
  EXPECT_EQ(m.screen()[1], 0x22);
  EXPECT_EQ(m.ram_bank(7)[1], 0x22);
  m.poke(0x0000, 0x99);  // ROM
  EXPECT_EQ(m.peek(0x0000), 0xF3);
  // A snapshot keeps all eight banks and the paging.
  Snapshot snap;
  m.save(snap);
  m.page(0x00);
  m.poke(0xC001, 0x33);
  m.page(0x07);
  m.poke(0xC001, 0x44);
  m.restore(snap);
  EXPECT_EQ(m.paging(), 0x0F);
  EXPECT_EQ(m.peek(0xC001), 0x22);
  EXPECT_EQ(m.ram_bank(0)[1], 0x00);
}

TEST(Spectrum128, StopsInRomZeroAndRomOneAreApart) {
  // Both ROMs run NOPs; ROM 0 at 0x0010 pages ROM 1 in and goes on there.
  std::vector<uint8_t> rom0(kRomSize, 0x00);
  const std::vector<uint8_t> paging = {0x01, 0xFD, 0x7F, 0x3E, 0x10, 0xED, 0x79};  // LD BC,0x7FFD; LD A,0x10; OUT (C),A
  std::copy(paging.begin(), paging.end(), rom0.begin() + 0x10);
  const std::vector<uint8_t> rom1(kRomSize, 0x00);
  Spectrum m(rom0, rom1);
  m.set_stop(0x0008);       // ROM 1's: not seen while ROM 0 runs there
  m.set_rom0_stop(0x0040);  // ROM 0's: not seen once ROM 1 is in
  m.set_rom0_stop(0x000C);
  ASSERT_EQ(m.run(2), Spectrum::Stop::address);
  EXPECT_EQ(m.pc(), 0x000C);
  m.set_stop(0x0050);
  ASSERT_EQ(m.run(2), Spectrum::Stop::address);
  EXPECT_EQ(m.pc(), 0x0050);
  EXPECT_EQ(m.paging() & kPageRom1, kPageRom1);
  m.clear_stops();
  EXPECT_EQ(m.run(m.frames() + 1), Spectrum::Stop::frame_limit);
}

TEST(Spectrum128, FrameIsLongerThanThe48Ks) {
  // DI; LD HL,0; then INC HL; JR back (18 T-states a turn) for eleven frames.
  const std::vector<uint8_t> code = {0xF3, 0x21, 0x00, 0x00, 0x23, 0x18, 0xFD};
  for (const bool is128 : {false, true}) {
    const auto rom = rom_with(code, 0);
    Spectrum m48(rom);
    Spectrum m128(rom, rom);
    Spectrum& m = is128 ? m128 : m48;
    m.run(10);  // to the end of frame 10: eleven frames from power-on
    const long expected = 11L * (is128 ? kFrameTStates128 : kFrameTStates) / 18;
    EXPECT_LE(std::labs(static_cast<long>(m.reg(Reg::HL)) - expected), 2) << is128;
  }
}

TEST(Spectrum128, BootsToTheMenuAndItsTapeLoaderLoads) {
  TAPELOOM_REQUIRE_ROM(test_roms::rom128_0(), "128 ROM 0");
  TAPELOOM_REQUIRE_ROM(test_roms::rom128_1(), "128 ROM 1");
  Spectrum m(test_roms::rom128_0(), test_roms::rom128_1());
  // The ROM's interrupts count in FRAMES once it is up.
  m.run(150);
  const int counted = m.peek16(23672);
  EXPECT_GT(counted, 0);
  // The menu's first entry, Tape Loader, is chosen by ENTER: ROM 0 calls
  // ROM 1's LD-BYTES, which looks for a block.
  m.set_stop(kLoaderStart);
  m.type("\n");
  m.open_key_gate();
  ASSERT_EQ(m.run(m.frames() + 200), Spectrum::Stop::address);
  EXPECT_EQ(m.paging() & kPageRom1, kPageRom1);
  EXPECT_EQ(m.pc(), kLoaderStart);
}

}  // namespace
}  // namespace tapeloom::machine
