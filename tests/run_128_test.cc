// tapeloom-run -m 128 on the 128's own ROMs: programs of 128 BASIC (PLAY,
// SPECTRUM, the RAM disk) end with the report, screen and variables the
// 128 gives them, every shipped example runs as on the 48K but where the
// 128 itself differs, and the ROM files are checked.
//
// The expected values were read off the machine and checked against what
// the 128 is documented to do: its own reports 'a' to 'o', PLAY's tempo
// of 60 to 240, the catalogue of the RAM disk, SPECTRUM ending in 48 BASIC.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "run_cli.h"

namespace tapeloom::run::cli {
namespace {

/// The screen rows of an output (after its first line) that are not blank.
std::vector<std::string> shown_rows(const std::vector<std::string>& lines) {
  std::vector<std::string> rows;
  for (size_t i = 1; i < lines.size() && i <= 24; ++i)
    if (lines[i].find_first_not_of(' ') != std::string::npos) rows.push_back(lines[i]);
  return rows;
}

/// The lines of -v after the 24 screen rows.
std::vector<std::string> variable_lines(const std::vector<std::string>& lines) {
  return lines.size() > 25 ? std::vector<std::string>(lines.begin() + 25, lines.end()) : std::vector<std::string>{};
}

/// The Tape Loader's banner and hint, as the screen text shows them.
constexpr const char* kBanner = "Tape Loader               \\?\\?\\?\\?\\?";
constexpr const char* kHint = "To cancel - press BREAK twice";

struct Program128 {
  const char* name;
  const char* source;
  std::vector<std::string> convert_options;
  std::vector<std::string> run_options;
  const char* report;
  std::vector<std::string> rows;  ///< the screen rows that are not blank
  std::vector<std::string> vars;  ///< the lines of -v
  int status;
};

const std::vector<Program128>& programs() {
  static const std::vector<Program128> cases = {
      {"play_one", "10 PLAY \"cdefg\"\n20 PRINT \"played\"\n", {}, {}, "0 OK, 20:1", {"played"}, {}, 0},
      {"play_eight",
       "10 PLAY \"c\",\"e\",\"g\",\"c\",\"e\",\"g\",\"c\",\"e\": PRINT \"eight\"\n",
       {},
       {},
       "0 OK, 10:2",
       {"eight"},
       {},
       0},
      // Nine strings: the ROM's error code for it points past its own
      // reports, at the copyright message that follows them.
      {"play_nine",
       "10 PLAY \"c\",\"e\",\"g\",\"c\",\"e\",\"g\",\"c\",\"e\",\"g\"\n",
       {},
       {},
       "p \\* 1986 Sinclair Research Ltd, 10:1",
       {},
       {},
       2},
      {"play_nine_utf8",
       "10 PLAY \"c\",\"e\",\"g\",\"c\",\"e\",\"g\",\"c\",\"e\",\"g\"\n",
       {},
       {"-u"},
       "p \xC2\xA9 1986 Sinclair Research Ltd, 10:1",
       {},
       {},
       2},
      {"play_bad_note", "10 PLAY \"cx\"\n", {}, {}, "k Invalid note name, 10:1", {}, {}, 2},
      // The tempo runs from 60 to 240.
      {"play_tempo", "10 PLAY \"T60c\": PLAY \"T240c\"\n20 PLAY \"T59c\"\n", {}, {}, "n Out of range, 20:1", {}, {}, 2},
      {"play_octave", "10 PLAY \"O8c\"\n20 PLAY \"O9c\"\n", {}, {}, "n Out of range, 20:1", {}, {}, 2},
      {"play_brackets", "10 PLAY \"((((((((((c))))))))))\"\n", {}, {}, "d Too many brackets, 10:1", {}, {}, 2},
      {"play_string_variable",
       "10 LET t$=\"cde\": PLAY t$: PLAY u$\n",
       {},
       {},
       "2 Variable not found, 10:3",
       {},
       {"t$ = \"cde\""},
       2},
      // SPECTRUM leaves 128 BASIC: the program ends there with 0 OK.
      {"spectrum", "10 LET a=1: SPECTRUM: LET a=2\n20 LET a=3\n", {}, {}, "0 OK, 10:2", {}, {"a = 1"}, 0},
      // A program and its variables saved to the RAM disk with a start
      // line, and loaded back: it runs from that line with a = 7 again.
      {"ram_disk_program",
       "10 LET a=7: SAVE! \"p\" LINE 40\n20 LET a=0: LOAD! \"p\"\n30 PRINT \"not here\"\n40 PRINT a: STOP\n",
       {},
       {},
       "9 STOP statement, 40:2",
       {"7"},
       {"a = 7"},
       0},
      // CODE saved and loaded back, catalogued, erased: then it is gone.
      {"ram_disk_code",
       "10 POKE 40000,42: SAVE! \"b\" CODE 40000,1\n20 POKE 40000,0: LOAD! \"b\" CODE\n"
       "30 PRINT PEEK 40000: CAT!\n40 ERASE! \"b\": LOAD! \"b\" CODE\n",
       {},
       {},
       "h File does not exist, 40:2",
       {"42", "b"},
       {},
       2},
      {"ram_disk_twice", "10 SAVE! \"a\": SAVE! \"a\"\n", {}, {}, "e File already exists, 10:2", {}, {}, 2},
      {"input_keys", "10 INPUT a\n20 PRINT a*2\n", {}, {"-k", "21\\n"}, "0 OK, 20:1", {"42"}, {"a = 21"}, 0},
      {"input_waits", "10 INPUT a\n", {}, {}, "(waiting for a key after 8 frames)", {"L"}, {}, 3},
      // A key for an INKEY$ loop after a PAUSE that a key would end early.
      {"inkey_after_pause",
       "10 PAUSE 40\n20 IF INKEY$=\"\" THEN GO TO 20\n30 PRINT \"key\"\n",
       {},
       {"-k", "x"},
       "0 OK, 30:1",
       {"key"},
       {},
       0},
      // A key held for 50 frames (\h50) is still down for the second INKEY$.
      {"held_key", "10 IF INKEY$=\"\" THEN GO TO 10\n20 PAUSE 10: PRINT INKEY$\n", {}, {"-k", "\\h50x"}, "0 OK, 20:2",
       {"x"}, {}, 0},
      // Started by its header, without RUN's CLS: the Tape Loader's banner
      // and hint stay on the screen.
      {"frame_limit",
       "10 PLAY \"cdefgab\": GO TO 10\n",
       {"-a", "10"},
       {"-f", "300"},
       "(still running after 300 frames)",
       {"Program:", kBanner, kHint},
       {},
       3},
  };
  return cases;
}

TEST(Run128, ProgramsEndAsOnThe128) {
  TAPELOOM_NEED_ROM128();
  proc::TempDir work;
  for (const Program128& c : programs()) {
    SCOPED_TRACE(c.name);
    const std::string tap = convert(work, c.name, c.source, c.convert_options);
    std::vector<std::string> args = c.run_options;
    args.push_back("-v");
    args.push_back(tap);
    const proc::Outcome r = run_tool(on_128(args));
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_GE(lines.size(), 25u) << r.out << r.err;
    EXPECT_EQ(lines[0], c.report);
    EXPECT_EQ(shown_rows(lines), c.rows) << r.out;
    EXPECT_EQ(variable_lines(lines), c.vars) << r.out;
    EXPECT_EQ(r.status, c.status) << r.err;
  }
}

TEST(Run128, PlayTakesItsNotesTime) {
  TAPELOOM_NEED_ROM128();
  proc::TempDir work;
  // Five crotchets at the default tempo of 120 a minute: 2.5 seconds, 125
  // frames, before line 20 starts.
  const std::string tap = convert(work, "tune", "10 PLAY \"cdefg\"\n20 STOP\n");
  const proc::Outcome r = run_tool(on_128({"-t", tap}));
  const std::vector<std::string> lines = lines_of(r.out);
  ASSERT_GE(lines.size(), 4u) << r.out << r.err;
  EXPECT_EQ(lines[0], "9 STOP statement, 20:1");
  EXPECT_EQ(lines[1], "0 0:1");  // the typed RUN
  const int frames_10 = std::stoi(lines[2]);
  const int frames_20 = std::stoi(lines[3]);
  EXPECT_EQ(lines[2].substr(lines[2].find(' ')), " 10:1");
  EXPECT_EQ(lines[3].substr(lines[3].find(' ')), " 20:1");
  EXPECT_GE(frames_20 - frames_10, 120);
  EXPECT_LE(frames_20 - frames_10, 130);
}

TEST(Run128, LoadOfA48KProgramFromThe128) {
  TAPELOOM_NEED_ROM128();
  proc::TempDir work;
  // A loader that prints and loads the next program on the tape, a 48K
  // BASIC program with an auto-start line.
  const std::string loader =
      convert(work, "loader", "10 PRINT \"loader\"\n20 LOAD \"\"\n", {"-a", "10", "-n", "loader"});
  const std::string second =
      convert(work, "second", "10 LET b=2\n20 PRINT \"second \";b\n", {"-a", "10", "-n", "second"});
  const std::string both = work.file("both.tap");
  proc::write_file(both, proc::read_file(loader) + proc::read_file(second));
  for (const bool is128 : {false, true}) {
    SCOPED_TRACE(is128 ? "128" : "48K");
    std::vector<std::string> args = {"-v", both};
    if (!is128) {
      TAPELOOM_NEED_ROM(Rom::rom48);
      args.insert(args.begin(), {"-R", rom_path(Rom::rom48)});
    }
    const proc::Outcome r = run_tool(is128 ? on_128(args) : args);
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_GE(lines.size(), 25u) << r.out << r.err;
    EXPECT_EQ(lines[0], "0 OK, 20:1");
    std::vector<std::string> rows = {"Program: loader", "loader", "Program: second", "second 2"};
    // The Tape Loader's banner and hint stay where the program prints
    // nothing: the 128 does not clear them after loading.
    if (is128) rows.insert(rows.end(), {kBanner, kHint});
    EXPECT_EQ(shown_rows(lines), rows) << r.out;
    EXPECT_EQ(variable_lines(lines), std::vector<std::string>{"b = 2"});
    EXPECT_EQ(r.status, 0);
  }
}

TEST(Run128, DebuggingAndSnapshotsWork) {
  TAPELOOM_NEED_ROM128();
  proc::TempDir work;
  const std::string tap = convert(work, "pause", "10 PAUSE 50\n20 PLAY \"c\"\n30 STOP\n");
  // PAUSE 50 takes 50 of the 128's frames of 70908 T-states, less the part
  // of the first before the interrupt ends it.
  const proc::Outcome profile = run_tool(on_128({"--profile", tap}));
  const std::vector<std::string> lines = lines_of(profile.out);
  ASSERT_GE(lines.size(), 28u) << profile.err;
  EXPECT_EQ(lines[0], "9 STOP statement, 30:1");
  EXPECT_EQ(lines[25], "profile: 4 statements, " + lines[25].substr(23));
  const std::string row = lines[27];  // line 10, the most T-states
  ASSERT_EQ(row.substr(0, 5), "   10") << profile.out;
  const long tstates = std::stol(row.substr(17, 14));
  EXPECT_GE(tstates, 49L * 70908 + 70908 / 2);
  EXPECT_LE(tstates, 50L * 70908);

  const proc::Outcome at20 = run_tool(on_128({"-b", "20", tap}));
  EXPECT_EQ(lines_of(at20.out).at(0), "(break at 20:1 after 52 frames)");
  EXPECT_EQ(at20.status, 3);

#ifdef TAPELOOM_SNAPSHOTS
  // A 128 saved while PAUSE 0 waits goes on from the snapshot: PLAY still
  // runs in 128 BASIC and the variable is kept.
  const std::string wait = convert(work, "wait", "10 LET a=1\n20 PAUSE 0\n30 LET a=a+1: PLAY \"c\": PRINT a\n");
  for (const char* name : {"at.z80", "at.szx", "at.sna"}) {
    SCOPED_TRACE(name);
    const std::string snap = work.file(name);
    const proc::Outcome saved = run_tool(on_128({"-z", snap, wait}));
    EXPECT_EQ(lines_of(saved.out).at(0), "(waiting for a key after 8 frames)") << saved.err;
    const proc::Outcome on = run_tool(on_128({"-k", "x", "-v", snap}));
    const std::vector<std::string> out = lines_of(on.out);
    ASSERT_GE(out.size(), 26u) << on.err;
    EXPECT_EQ(out[0], "0 OK, 30:3");
    EXPECT_EQ(out[1], "2");
    EXPECT_EQ(out[25], "a = 2");
  }
#endif
}

/// A shipped example, its options, and where the 128 shows it otherwise
/// than the 48K does.
struct Example128 {
  const char* file;
  std::vector<std::string> convert_options;
  std::vector<std::string> run_options;
  /// Screen rows (0 to 23) the 128 shows otherwise, and what it shows.
  std::vector<std::pair<size_t, std::string>> rows_128;
  /// The 128's first line when it is not the 48K's, or empty.
  const char* ending_128;
};

TEST(Run128, EveryExampleRunsAsOnThe48K) {
  TAPELOOM_NEED_ROM128();
  TAPELOOM_NEED_ROM(Rom::rom48);
  const std::vector<Example128> examples = {
      {"hello.bas", {"-a", "10"}, {}, {}, nullptr},
      // UDGs T and U are the codes of SPECTRUM and PLAY, which 128 BASIC
      // prints as its keywords.
      {"graphics.bas", {}, {"-k", "x", "-f", "1000"}, {{2, "\\aBS SPECTRUM PLAY"}}, nullptr},
      {"numbers.bas", {}, {}, {}, nullptr},
      // The 128's printer is its RS232 port: with nothing attached to it,
      // PRINT #3 at line 30 waits for the printer to be ready, for ever.
      {"streams.bas", {}, {}, {{24, ""}}, "(still running after 500 frames)"},
      {"maze.lbas", {"-l", "-a", "@start"}, {"-f", "3000"}, {}, nullptr},
      {"screen.bas", {}, {}, {}, nullptr},
  };
  const std::string dir = std::string(TAPELOOM_SOURCE_DIR) + "/examples";
  std::set<std::string> shipped, tabled;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string ext = entry.path().extension().string();
    if (ext == ".bas" || ext == ".lbas") shipped.insert(entry.path().filename().string());
  }
  for (const Example128& e : examples) tabled.insert(e.file);
  EXPECT_EQ(shipped, tabled) << "every example needs a row here";

  proc::TempDir work;
  for (const Example128& e : examples) {
    SCOPED_TRACE(e.file);
    const std::string tap = convert_example(work, e.file, e.convert_options);
    std::vector<std::string> args = e.run_options;
    args.push_back("-v");
    args.push_back(tap);
    // The pictures too, where the screens are the same.
    const bool same_screen = e.rows_128.empty() && e.ending_128 == nullptr;
    const std::string png48 = work.file("48.png"), png128 = work.file("128.png");
    std::vector<std::string> args48 = {"-R", rom_path(Rom::rom48)};
    if (same_screen) args48.insert(args48.end(), {"-p", png48});
    args48.insert(args48.end(), args.begin(), args.end());
    std::vector<std::string> args128 = args;
    if (same_screen) args128.insert(args128.begin(), {"-p", png128});
    const proc::Outcome r48 = run_tool(args48);
    const proc::Outcome r128 = run_tool(on_128(args128));
    if (same_screen) {
      EXPECT_EQ(proc::read_file(png128), proc::read_file(png48));
    }
    const std::vector<std::string> lines48 = lines_of(r48.out);
    const std::vector<std::string> lines128 = lines_of(r128.out);
    ASSERT_GE(lines48.size(), 25u) << r48.err;
    ASSERT_GE(lines128.size(), 25u) << r128.err;
    if (e.ending_128 != nullptr) {
      EXPECT_EQ(lines128[0], e.ending_128);
      EXPECT_EQ(r128.status, 3);
      // Stopped before it printed anything; its variable s is set.
      EXPECT_EQ(shown_rows(lines128), std::vector<std::string>{});
      EXPECT_EQ(variable_lines(lines128), std::vector<std::string>{"s = 3"});
      continue;
    }
    // The same ending: the report, or the same kind of wait (the 128's
    // BASIC takes other times, so the frames may differ).
    EXPECT_EQ(lines128[0].substr(0, lines128[0].find(" after ")), lines48[0].substr(0, lines48[0].find(" after ")));
    EXPECT_EQ(r128.status, r48.status);
    std::vector<std::string> expected(lines48.begin(), lines48.end());
    for (const auto& [row, text] : e.rows_128) expected[1 + row] = text;
    for (size_t i = 1; i < expected.size(); ++i) EXPECT_EQ(lines128.at(i), expected[i]) << "line " << i;
    EXPECT_EQ(lines128.size(), expected.size());
  }
}

TEST(Run128, RomFilesAreChecked) {
  TAPELOOM_NEED_ROM128();
  proc::TempDir work;
  const std::vector<std::string> roms = rom128_args();
  const std::string& rom0 = roms[3];
  const std::string& rom1 = roms[5];
  const std::string tap = convert(work, "ok", "10 PRINT \"ok\"\n");
  // Both ROMs in one file, ROM 0 first, run as the two files do.
  const std::string pair = work.file("pair.rom");
  proc::write_file(pair, proc::read_file(rom0) + proc::read_file(rom1));
  const proc::Outcome two = run_tool(on_128({tap}));
  const proc::Outcome one = run_tool({"-m", "128", "-R", pair, tap});
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.out, two.out);
  EXPECT_EQ(lines_of(one.out).at(0), "0 OK, 10:1");
  // Without -R the ROMs come from the environment (the tests' own setting
  // of the same names, set here for the child, then unset for the
  // refusals).
  setenv("TAPELOOM_ROM128_0", rom0.c_str(), 1);
  setenv("TAPELOOM_ROM128_1", rom1.c_str(), 1);
  const proc::Outcome by_env = run_tool({"--machine=128", tap});
  EXPECT_EQ(by_env.out, two.out) << by_env.err;
  unsetenv("TAPELOOM_ROM128_0");
  unsetenv("TAPELOOM_ROM128_1");
  struct Restore {
    std::string rom0, rom1;
    ~Restore() {
      setenv("TAPELOOM_ROM128_0", rom0.c_str(), 1);
      setenv("TAPELOOM_ROM128_1", rom1.c_str(), 1);
    }
  } restore{rom0, rom1};

  const std::string short_rom = work.file("short.rom");
  proc::write_file(short_rom, std::string(1000, '\0'));
  const std::string rom48 = rom_path(Rom::opense);
  struct Refusal {
    std::vector<std::string> args;
    std::string message;
  };
  std::vector<Refusal> refusals = {
      {{"-m", "128", tap},
       "The 128 needs its two ROMs: name ROM 0 and ROM 1 with -R twice (or one 32768-byte file holding both), or set "
       "TAPELOOM_ROM128_0 and TAPELOOM_ROM128_1."},
      {{"-m", "64", tap}, "The machine (-m) is 48 or 128."},
      {{"-m", "128", "-R", rom0, tap},
       "The ROM file `" + rom0 +
           "' is one ROM; the 128 needs two: ROM 0 and ROM 1 (-R twice, or one 32768-byte file)."},
      {{"-m", "128", "-R", short_rom, tap},
       "The ROM 0 file `" + short_rom +
           "' holds 1000 bytes; each of the 128's ROMs has 16384 (or 32768 for both in one file)."},
      {{"-m", "128", "-R", rom0, "-R", pair, tap},
       "The ROM 1 file `" + pair + "' holds 32768 bytes; each of the 128's ROMs has 16384."},
      {{"-m", "128", "-R", rom48, "-R", rom1, tap},
       "The ROM file `" + rom48 + "' is a 48K BASIC where the 128's ROM 0 belongs: give ROM 0, then ROM 1."},
      {{"-m", "128", "-R", rom1, "-R", rom0, tap},
       "The ROM file `" + rom1 + "' is a 48K BASIC where the 128's ROM 0 belongs: give ROM 0, then ROM 1."},
      {{"-m", "128", "-R", rom0, "-R", rom0, tap},
       "The ROM file `" + rom0 + "' holds no Spectrum BASIC where the 128's ROM 1 belongs."},
      {{"-R", rom0, "-R", rom1, tap}, "Two ROMs (-R twice) are the 128's: run them with -m 128."},
      {{"-m", "128", "-R", rom0, "-R", rom1, "-R", rom1, tap},
       "At most two ROMs (-R): the 128's ROM 0, then its ROM 1."},
      {{"-R", pair, tap}, "The ROM file `" + pair + "' holds 32768 bytes, the 128's two ROMs: run it with -m 128."},
  };
  // ROMs of the right sizes and kinds that are no 128: a ROM 0 spinning
  // at its start (DI; JR $), and one of NOPs, which passes the menu's
  // address but has no Tape Loader.
  const std::string spin = work.file("spin.rom");
  proc::write_file(spin, std::string("\xF3\x18\xFE", 3) + std::string(16381, '\0'));
  const std::string nops = work.file("nops.rom");
  proc::write_file(nops, std::string(16384, '\0'));
  refusals.push_back({{"-m", "128", "-R", spin, "-R", rom1, tap},
                      spin + ", " + rom1 + ": the ROMs do not boot: they never reach the 128's menu"});
  refusals.push_back({{"-m", "128", "-R", nops, "-R", rom1, tap},
                      nops + ", " + rom1 + ": the 128's Tape Loader does not reach the ROM's loader"});
  for (const Refusal& f : refusals) {
    SCOPED_TRACE(f.message);
    const proc::Outcome r = run_tool(f.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, f.message + "\n");
  }
}

}  // namespace
}  // namespace tapeloom::run::cli
