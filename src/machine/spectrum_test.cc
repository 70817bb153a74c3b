// The machine on the ROMs themselves: boot, the keyboard as the ROM and a
// program see it, the frame clock, and the skipped rounds of a key wait.

#include "machine/spectrum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "machine/session.h"
#include "machine/statement_watch.h"
#include "machine/test_roms.h"
#include "machine/test_tapes.h"
#include "tapeloom.h"

namespace tapeloom::machine {
namespace {

/// Every statement a run starts, with its frame and T-state.
class StatementLog : public StatementWatch {
 public:
  bool statement(const StatementStart& s) override {
    log.push_back({s.frames, s.clock, static_cast<uint64_t>(s.line), static_cast<uint64_t>(s.statement)});
    return false;
  }
  void ended(uint64_t clock) override { log.push_back({0, clock, 0, 0}); }
  std::vector<std::array<uint64_t, 4>> log;
};

/// The two machines hold the same state: RAM, registers (z80ex's R byte
/// has a bit 7 of its own that is none of the Z80's, R7 is), clock, border.
void expect_same_machine(const Spectrum& a, const Spectrum& b) {
  Snapshot sa, sb;
  a.save(sa);
  b.save(sb);
  sa.regs[kSnapR] &= 0x7F;
  sb.regs[kSnapR] &= 0x7F;
  EXPECT_TRUE(sa.ram == sb.ram);
  EXPECT_EQ(sa.regs, sb.regs);
  EXPECT_EQ(sa.tstates, sb.tstates);
  EXPECT_EQ(sa.frames, sb.frames);
  EXPECT_EQ(sa.border, sb.border);
  EXPECT_EQ(sa.int_due, sb.int_due);
}

// A loop of our own in a ROM: after DI, SP, HL = 0x8002, IM 1 and EI it
// runs at 0x0100 what `loop` holds, which ends in JR 0x0100; the interrupt
// counts itself at 0x8000.
std::vector<uint8_t> loop_rom(std::initializer_list<uint8_t> loop) {
  std::vector<uint8_t> rom(kRomSize, 0x00);
  const uint8_t start[] = {0xF3, 0x31, 0x00, 0xC0, 0x21, 0x02, 0x80, 0xED, 0x56, 0xFB};
  std::copy(std::begin(start), std::end(start), rom.begin());
  const uint8_t jump[] = {0xC3, 0x00, 0x01};
  std::copy(std::begin(jump), std::end(jump), rom.begin() + std::size(start));
  const uint8_t handler[] = {0xF5, 0x3A, 0x00, 0x80, 0x3C, 0x32, 0x00, 0x80, 0xF1, 0xFB, 0xC9};
  std::copy(std::begin(handler), std::end(handler), rom.begin() + 0x38);
  std::copy(loop.begin(), loop.end(), rom.begin() + 0x100);
  return rom;
}

// skip_idle_rounds() passes over rounds only where nothing but R and the
// clock changed: a round that writes memory or meets another stop is
// stepped, and either way the machine ends as stepping every round leaves it.
TEST(Spectrum, IdleRoundsAreSkippedOnlyWhenNothingElseChanges) {
  struct Case {
    const char* what;
    std::vector<uint8_t> rom;
    uint16_t inner_stop;  // 0 for none
    bool skips;
  };
  const Case cases[] = {
      {"a quiet loop (LD A,(0x8001): NOP: JR)", loop_rom({0x3A, 0x01, 0x80, 0x00, 0x18, 0xFA}), 0, true},
      {"a loop that counts in memory (INC (HL))", loop_rom({0x34, 0x00, 0x00, 0x00, 0x18, 0xFA}), 0, false},
      {"a loop with another stop in it", loop_rom({0x3A, 0x01, 0x80, 0x00, 0x18, 0xFA}), 0x0103, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Spectrum stepped(c.rom), skipped(c.rom);
    stepped.set_idle_skipping(false);
    int hits[2] = {0, 0};
    int i = 0;
    for (Spectrum* m : {&stepped, &skipped}) {
      m->set_stop(0x0100);
      if (c.inner_stop) m->set_stop(c.inner_stop);
      while (m->run(5) == Spectrum::Stop::address) {
        if (m->pc() == 0x0100)
          m->skip_idle_rounds();
        else
          ++hits[i];
      }
      ++i;
    }
    EXPECT_EQ(skipped.idle_rounds_skipped() > 0, c.skips);
    EXPECT_EQ(hits[0], hits[1]);
    EXPECT_EQ(skipped.peek(0x8000), 5);
    expect_same_machine(stepped, skipped);
  }
}

// The rounds of the editor's key wait that skip_idle_rounds() passes over
// leave the machine exactly where stepping each of them leaves it: the
// loader's state, and each run to its end (every statement at the same
// T-state; R, FRAMES and the screen as the program reads them).
TEST(Spectrum, SkippedKeyWaitRoundsLeaveTheMachineAsSteppingThem) {
  for (const auto* rom : {&test_roms::opense(), &test_roms::rom48()}) {
    TAPELOOM_REQUIRE_ROM(*rom, "a");
    Spectrum stepped_boot(*rom);
    stepped_boot.set_idle_skipping(false);
    const LoaderState stepped_loader = prepare_loader(stepped_boot);
    Spectrum skipped_boot(*rom);
    const LoaderState skipped_loader = prepare_loader(skipped_boot);
    EXPECT_GT(skipped_boot.idle_rounds_skipped(), 0u);
    EXPECT_EQ(stepped_boot.idle_rounds_skipped(), 0u);
    EXPECT_EQ(stepped_loader.keyword_keys, skipped_loader.keyword_keys);
    expect_same_machine(stepped_boot, skipped_boot);

    // USR 30000 reads R (LD A,R: LD C,A: LD B,0: RET).
    const char* read_r = "1 POKE 30000,237: POKE 30001,95: POKE 30002,79: POKE 30003,6: POKE 30004,0: POKE 30005,201\n";
    struct Tape {
      std::string source;
      uint16_t autostart;
      std::string keys;
    };
    const Tape tapes[] = {
        {std::string(read_r) + "10 PRINT USR 30000, PEEK 23672, PEEK 23673\n", kNoAutostart, ""},
        {"10 RANDOMIZE: PRINT RND, PEEK 23672\n", kNoAutostart, ""},
        {std::string(read_r) + "10 INPUT a$: PRINT a$, USR 30000: INPUT b: PRINT b, USR 30000\n", kNoAutostart,
         "hi there\n12\n"},
        {"10 LET k$=INKEY$: IF k$=\"\" THEN GO TO 10\n20 PRINT k$;: PAUSE 0: GO TO 10\n", kNoAutostart, "abc"},
        {"10 PAUSE 0: INPUT LINE a$: PRINT a$\n", kNoAutostart, "x\nline\n"},
    };
    for (const Tape& t : tapes) {
      SCOPED_TRACE(t.source);
      const std::vector<uint8_t> tape = test_tapes::tape_of(t.source, t.autostart);
      RunOptions options;
      options.keys = t.keys;
      options.frames = 400;
      StatementLog stepped_log, skipped_log;
      Spectrum stepped(*rom);
      stepped.set_idle_skipping(false);
      options.watch = &stepped_log;
      const Outcome a = run_from_loader(stepped, stepped_loader, tape, options);
      Spectrum skipped(*rom);
      options.watch = &skipped_log;
      const Outcome b = run_from_loader(skipped, skipped_loader, tape, options);
      EXPECT_GT(skipped.idle_rounds_skipped(), 0u);
      EXPECT_EQ(a.ending, b.ending);
      EXPECT_EQ(a.report, b.report);
      EXPECT_EQ(a.line, b.line);
      EXPECT_EQ(a.statement, b.statement);
      EXPECT_EQ(a.frames, b.frames);
      EXPECT_EQ(stepped_log.log, skipped_log.log);
      EXPECT_GT(stepped_log.log.size(), 2u);
      expect_same_machine(stepped, skipped);
    }
  }
}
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
