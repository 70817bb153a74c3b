// The 128 booted to its menu, and the menu's entries chosen by keys.

#include "machine/boot128.h"

#include <gtest/gtest.h>

#include "machine/session.h"
#include "machine/test_roms.h"
#include "tapeloom.h"

namespace tapeloom::machine {
namespace {

/// Runs `m` until ROM 0 waits for a key again, opening the key gate while
/// keys are left; false when it does not within `frames`.
bool run_to_key_wait(Spectrum& m, uint64_t frames) {
  const uint64_t limit = m.frames() + frames;
  m.clear_stops();
  m.set_rom0_stop(kMenuKeyWait);
  m.set_rom0_stop(kReportKeyWait);
  while (m.run(limit) == Spectrum::Stop::address) {
    if (!m.typing()) return true;
    m.open_key_gate();
  }
  return false;
}

class Boot128 : public ::testing::Test {
 protected:
  void SetUp() override {
    TAPELOOM_REQUIRE_ROM(test_roms::rom128_0(), "128 ROM 0");
    TAPELOOM_REQUIRE_ROM(test_roms::rom128_1(), "128 ROM 1");
  }
};

TEST_F(Boot128, TapeLoaderLooksForABlockInRom1) {
  Spectrum m(test_roms::rom128_0(), test_roms::rom128_1());
  boot_to_menu(m);
  EXPECT_TRUE(at_rom0_key_wait(m));
  EXPECT_EQ(m.pc(), kMenuKeyWait);
  choose_menu_entry(m, MenuEntry::tape_loader);
  m.set_stop(kLoaderStart);
  ASSERT_EQ(m.run(m.frames() + 50), Spectrum::Stop::address);
  EXPECT_EQ(m.paging() & kPageRom1, kPageRom1);
  EXPECT_EQ(m.paging() & kPageLock, 0);  // still a 128
}

TEST_F(Boot128, Basic128RunsATypedLine) {
  Spectrum m(test_roms::rom128_0(), test_roms::rom128_1());
  boot_to_menu(m);
  choose_menu_entry(m, MenuEntry::basic128);
  ASSERT_TRUE(run_to_key_wait(m, 200));
  // The 128 editor takes keywords spelt out in letters.
  m.type("poke 40000,6*7\n");
  ASSERT_TRUE(run_to_key_wait(m, 500));
  EXPECT_EQ(m.peek(40000), 42);
  EXPECT_EQ(m.peek(kErrNr), 0xFF);  // 0 OK
}

TEST_F(Boot128, Basic48IsTheLockedBasicRom) {
  Spectrum m(test_roms::rom128_0(), test_roms::rom128_1());
  boot_to_menu(m);
  choose_menu_entry(m, MenuEntry::basic48);
  m.set_stop(kEditor);
  ASSERT_EQ(m.run(m.frames() + 100), Spectrum::Stop::address);
  EXPECT_EQ(m.paging() & (kPageRom1 | kPageLock), kPageRom1 | kPageLock);
}

TEST(Boot128Refusal, A48KHasNoMenu) {
  std::vector<uint8_t> rom(kRomSize, 0x00);
  Spectrum m48(rom);
  EXPECT_THROW(boot_to_menu(m48), Error);
  // Two ROMs that never reach the menu's address: DI; JR $.
  rom[0] = 0xF3;
  rom[1] = 0x18;
  rom[2] = 0xFE;
  Spectrum m128(rom, rom);
  EXPECT_THROW(boot_to_menu(m128), Error);
}

}  // namespace
}  // namespace tapeloom::machine
