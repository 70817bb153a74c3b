// Tapes run through the ROM's own LOAD on both ROMs: how each run ends, the
// report with its line and statement, the keys a program is given, and what
// the ROM does with a damaged or incomplete tape.

#include "machine/session.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "cli/memory_io.h"
#include "machine/test_roms.h"
#include "machine/test_tapes.h"
#include "tape/tap_format.h"
#include "tapeloom.h"

namespace tapeloom::machine {
namespace {

using test_tapes::tape_of;

/// The ROMs every case runs on.
struct Rom {
  const char* name;
  const std::vector<uint8_t>& (*bytes)();
  bool is_48k;
};
const Rom kRoms[] = {{"OpenSE", test_roms::opense, false}, {"Rom48K", test_roms::rom48, true}};
void PrintTo(const Rom& rom, std::ostream* os) { *os << rom.name; }

class SessionTest : public ::testing::TestWithParam<Rom> {
 protected:
  void SetUp() override { TAPELOOM_REQUIRE_ROM(GetParam().bytes(), "the"); }
  Outcome run(const std::vector<uint8_t>& tape, const RunOptions& options = {}) {
    machine_ = std::make_unique<Spectrum>(GetParam().bytes());
    return run_program(*machine_, tape, options);
  }
  std::unique_ptr<Spectrum> machine_;
};

/// The 48K report index of report letter `c`.
constexpr int letter(char c) { return c - 'A' + 10; }

struct Case {
  const char* what;
  const char* source;
  uint16_t autostart;
  const char* keys;
  int frames;
  Ending ending;
  int report, line, statement;
};

const Case kCases[] = {
    {"RUN typed without auto-start", "10 PRINT 1\n20 PRINT \"hi\"\n", kNoAutostart, "", 500,
     Ending::report, 0, 20, 1},
    {"auto-start runs it", "10 PRINT 5: STOP\n", 10, "", 500, Ending::report, 9, 10, 2},
    {"error report", "10 PRINT 1/0\n", kNoAutostart, "", 500, Ending::report, 6, 10, 1},
    {"error report, auto-start", "5 REM x\n7 DIM a(2): LET a(3)=1\n", 5, "", 500, Ending::report,
     3, 7, 2},
    {"endless loop", "10 GO TO 10\n", kNoAutostart, "", 120, Ending::frame_limit, 0, 10, 1},
    {"INPUT without keys", "10 INPUT a\n", kNoAutostart, "", 500, Ending::waiting_for_key, 0, 10, 1},
    {"PAUSE 0 without keys", "10 PAUSE 0\n", 10, "", 500, Ending::waiting_for_key, 0, 10, 1},
    {"keys answer INPUT", "10 INPUT a: INPUT b$\n20 IF a=21 AND b$=\"Ok\" THEN STOP\n",
     kNoAutostart, "21\nOk\n", 500, Ending::report, 9, 20, 2},
    {"a key ends PAUSE 0", "10 PAUSE 0\n20 STOP\n", 10, "a", 500, Ending::report, 9, 20, 1},
    {"PAUSE with time runs out", "10 PAUSE 10: STOP\n", 10, "", 500, Ending::report, 9, 10, 2},
};

TEST_P(SessionTest, RunsEndAsTheRomDecides) {
  for (const Case& c : kCases) {
    RunOptions options;
    options.keys = c.keys;
    options.frames = c.frames;
    const Outcome o = run(tape_of(c.source, c.autostart), options);
    EXPECT_EQ(o.ending, c.ending) << c.what;
    EXPECT_EQ(o.report, c.report) << c.what;
    EXPECT_EQ(o.line, c.line) << c.what;
    EXPECT_EQ(o.statement, c.statement) << c.what;
    if (c.ending == Ending::frame_limit) {
      EXPECT_EQ(o.frames, static_cast<uint64_t>(c.frames)) << c.what;
    }
  }
}

// A key wait ends the run only where the ROM would wait for ever; each
// row as the ROM in question decides it.
TEST_P(SessionTest, KeyWaitsEndTheRunOnlyWhereTheRomWaitsForEver) {
  struct End {
    Ending ending;
    int report, line, statement;
  };
  struct WaitCase {
    const char* what;
    const char* source;
    const char* keys;
    End rom48, opense;
  };
  const WaitCase cases[] = {
      // INPUT from the printer's stream reaches the editor's key wait, whose
      // first call of the channel's input routine reports J.
      {"INPUT #3", "10 LET x=1\n20 INPUT #3;x\n", "", {Ending::report, letter('J'), 20, 1},
       {Ending::report, letter('J'), 20, 1}},
      // The key that ended the INKEY$ loop is still flagged new (FLAGS bit
      // 5) long after it went up: the 48K's PAUSE 0 ends at its first
      // interrupt. OpenSE's PAUSE takes the flag away before it waits.
      {"PAUSE 0 after INKEY$",
       "10 IF INKEY$=\"\" THEN GO TO 10\n20 FOR i=1 TO 300: NEXT i\n30 PAUSE 0\n40 STOP\n", "x",
       {Ending::report, 9, 40, 1}, {Ending::waiting_for_key, 0, 30, 1}},
      // PAUSE 1 takes the flag away on both: the PAUSE 0 after it waits.
      {"PAUSE 0 after PAUSE 1",
       "10 IF INKEY$=\"\" THEN GO TO 10\n20 FOR i=1 TO 300: NEXT i: PAUSE 1\n30 PAUSE 0\n40 STOP\n",
       "x", {Ending::waiting_for_key, 0, 30, 1}, {Ending::waiting_for_key, 0, 30, 1}},
      // INPUT opens the keyboard's channel, which takes the flag away too.
      {"INPUT after INKEY$",
       "10 IF INKEY$=\"\" THEN GO TO 10\n20 FOR i=1 TO 300: NEXT i\n30 INPUT a$\n40 STOP\n", "x",
       {Ending::waiting_for_key, 0, 30, 1}, {Ending::waiting_for_key, 0, 30, 1}},
  };
  for (const WaitCase& c : cases) {
    RunOptions options;
    options.keys = c.keys;
    const Outcome o = run(tape_of(c.source, 10), options);
    const End& want = GetParam().is_48k ? c.rom48 : c.opense;
    EXPECT_EQ(o.ending, want.ending) << c.what;
    EXPECT_EQ(o.report, want.report) << c.what;
    EXPECT_EQ(o.line, want.line) << c.what;
    EXPECT_EQ(o.statement, want.statement) << c.what;
  }
}

TEST_P(SessionTest, ProgramReadsTypedKeysByInkeyAndIn) {
  // Each loop waits for the key; the POKEs keep what the program saw.
  const char* source =
      "10 LET k$=INKEY$: IF k$=\"\" THEN GO TO 10\n"
      "20 POKE 40000,CODE k$\n"
      "30 IF INKEY$<>\"\" THEN GO TO 30\n"
      "40 LET i=IN 254: IF i=191 THEN GO TO 40\n"
      "50 POKE 40001,i: POKE 40002,IN 65278: POKE 40003,IN 32766\n";
  RunOptions options;
  options.keys = "xZ";
  const Outcome o = run(tape_of(source, 10), options);
  EXPECT_EQ(o.ending, Ending::report);
  EXPECT_EQ(o.report, 0);
  EXPECT_EQ(machine_->peek(40000), 'x');
  // Z with Caps Shift: bits 1 and 0 of the half-row at A8, none at A15.
  EXPECT_EQ(machine_->peek(40001), 0xBC);
  EXPECT_EQ(machine_->peek(40002), 0xBC);
  EXPECT_EQ(machine_->peek(40003), 0xBF);
}

TEST_P(SessionTest, EveryCharacterWithAKeyReachesInput) {
  // Printable ASCII (the pound sign is 0x60 and the up arrow 0x5E on the
  // Spectrum), the copyright sign (Extended mode on the 48K, Symbol Shift
  // and I on OpenSE) and the 16 block graphics (Graphics mode), typed into
  // INPUT LINE; the program POKEs what the ROM put into the string. Digits
  // and letters after them show that no mode was left behind.
  std::string typed;
  for (int c = 0x20; c <= 0x8F; ++c) typed += static_cast<char>(c);
  typed += "09aZ";
  RunOptions options;
  options.keys = typed + "\n";
  options.frames = 3000;
  const Outcome o = run(tape_of("10 INPUT LINE a$\n"
                                "20 FOR i=1 TO LEN a$: POKE 39999+i,CODE a$(i): NEXT i: POKE 60000,LEN a$\n",
                                10),
                        options);
  ASSERT_EQ(o.ending, Ending::report) << o.frames;
  EXPECT_EQ(o.report, 0);
  ASSERT_EQ(machine_->peek(60000), typed.size());
  std::string got;
  for (size_t i = 0; i < typed.size(); ++i) got += static_cast<char>(machine_->peek(static_cast<uint16_t>(40000 + i)));
  EXPECT_EQ(got, typed);
}

TEST_P(SessionTest, PauseCountsFrameInterrupts) {
  // PAUSE n waits for n interrupts: the machine's frame clock and its
  // HALT skipping agree with the ROM's count.
  const Outcome o = run(tape_of("10 PAUSE 50: STOP\n", 10));
  EXPECT_EQ(o.report, 9);
  EXPECT_GE(o.frames, 50u);
  EXPECT_LE(o.frames, 52u);
}

TEST_P(SessionTest, BadChecksumOrShortBlockGivesTapeLoadingError) {
  std::vector<uint8_t> tape = tape_of("10 PRINT 1\n", 10);
  tape.back() ^= 0x01;  // the data block's parity byte
  Outcome o = run(tape);
  EXPECT_EQ(o.ending, Ending::report);
  EXPECT_EQ(o.report, letter('R'));

  // A data block one byte shorter than its header says, its own length
  // and parity right: the loader runs out of signal.
  tape = tape_of("10 PRINT 1\n", 10);
  const size_t data = 2 + 19;  // offset of the data block's length field
  tape[data] = static_cast<uint8_t>(tape[data] - 1);
  const uint8_t dropped = tape[tape.size() - 2];
  tape.erase(tape.end() - 2);
  tape.back() ^= dropped;
  o = run(tape);
  EXPECT_EQ(o.ending, Ending::report);
  EXPECT_EQ(o.report, letter('R'));
}

TEST_P(SessionTest, OtherFilesAreSkippedAndAnEmptyTapeWaits) {
  // A CODE file first: LOAD "" passes over it as the ROM does.
  std::vector<uint8_t> code_header(17, ' ');
  code_header[0] = 3;
  code_header[11] = 2;  // 2 bytes
  code_header[12] = 0;
  code_header[13] = 0x00;
  code_header[14] = 0x80;
  code_header[15] = code_header[16] = 0;
  MemorySink blocks;
  write_block(blocks, kHeaderFlag, code_header);
  const uint8_t code[] = {1, 2};
  write_block(blocks, kDataFlag, code);
  std::vector<uint8_t> tape = blocks.bytes();

  EXPECT_EQ(run(tape).ending, Ending::waiting_for_tape);

  const std::vector<uint8_t> program = tape_of("10 STOP\n", 10);
  tape.insert(tape.end(), program.begin(), program.end());
  const Outcome o = run(tape);
  EXPECT_EQ(o.ending, Ending::report);
  EXPECT_EQ(o.report, 9);
}

TEST_P(SessionTest, RawImageRunsFromItsProgramTape) {
  // 10 STOP as a line record, as tapeloom -r writes it.
  const std::vector<uint8_t> image = {0x00, 0x0A, 0x02, 0x00, 0xE2, 0x0D};
  const Outcome o = run(program_tape(image, "raw"));
  EXPECT_EQ(o.ending, Ending::report);
  EXPECT_EQ(o.report, 9);
  EXPECT_EQ(o.line, 10);
}

TEST_P(SessionTest, TruncatedTapeIsAnError) {
  std::vector<uint8_t> tape = tape_of("10 PRINT 1\n");
  tape.pop_back();
  EXPECT_THROW(run(tape), Error);
}

INSTANTIATE_TEST_SUITE_P(Roms, SessionTest, ::testing::ValuesIn(kRoms),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tapeloom::machine
