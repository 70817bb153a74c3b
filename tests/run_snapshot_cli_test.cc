// Snapshots from tapeloom-run -z and runs that start from one: going on
// from a snapshot taken at a break gives what the run that never stopped
// gives (report, screen, variables), over the examples on both ROMs; Fuse's
// listbasic and SkoolKit's snapinfo.py read a snapshot at a break; a file
// that is no 48K snapshot is refused.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "run_cli.h"

namespace tapeloom::run::cli {
namespace {

#ifdef TAPELOOM_SNAPSHOTS

class Snapshots : public ::testing::TestWithParam<Rom> {};

/// The frame count of a first line "(... after N frames)", or -1.
long frames_of(const std::string& line) {
  const size_t after = line.rfind(" after ");
  if (line.empty() || line[0] != '(' || after == std::string::npos) return -1;
  return std::stol(line.substr(after + 7));
}

/// `line` with its frame count made `frames`.
std::string with_frames(const std::string& line, long frames) {
  return line.substr(0, line.rfind(" after ") + 7) + std::to_string(frames) + " frames)";
}

TEST_P(Snapshots, GoingOnFromABreakEqualsTheRunThatNeverStopped) {
  TAPELOOM_NEED_ROM(GetParam());
  struct Example {
    const char* file;
    std::vector<std::string> convert_options;
    std::vector<std::string> breaks;  ///< -b and --break-count
    std::string keys;                 ///< all of them wanted after the break
    int frames;
    const char* snapshot;  ///< the file's name, its format
  };
  const Example examples[] = {
      {"hello.bas", {"-a", "10"}, {"-b", "40", "--break-count", "5"}, "", 500, "hello.z80"},
      {"graphics.bas", {}, {"-b", "100"}, "x", 1000, "graphics.szx"},
      // A .sna holds no T-states: a program that ends with a report.
      {"numbers.bas", {}, {"-b", "100"}, "", 500, "numbers.sna"},
      {"streams.bas", {}, {"-b", "20:2"}, "", 500, "streams.z80"},
      {"maze.lbas", {"-l", "-a", "@start"}, {"-b", "26", "--break-count", "100"}, "", 3000, "maze.szx"},
  };
  const std::string rom = rom_path(GetParam());
  proc::TempDir work;
  for (const Example& e : examples) {
    SCOPED_TRACE(e.file);
    const std::string tap = convert_example(work, e.file, e.convert_options);
    const std::string frames = std::to_string(e.frames);
    const proc::Outcome whole = run_tool({"-R", rom, "-v", "-k", e.keys, "-f", frames, tap});
    std::vector<std::string> args = {"-R", rom, "-v", "-f", frames, "-z", work.file(e.snapshot)};
    args.insert(args.end(), e.breaks.begin(), e.breaks.end());
    args.push_back(tap);
    const proc::Outcome stopped = run_tool(args);
    ASSERT_EQ(stopped.status, 3) << stopped.err;
    const long before = frames_of(lines_of(stopped.out)[0]);
    ASSERT_TRUE(lines_of(stopped.out)[0].starts_with("(break at ")) << stopped.out;
    const proc::Outcome on =
        run_tool({"-R", rom, "-v", "-k", e.keys, "-f", std::to_string(e.frames - before), work.file(e.snapshot)});
    EXPECT_EQ(on.status, whole.status) << on.err;
    std::vector<std::string> expected = lines_of(whole.out);
    const long total = frames_of(expected[0]);
    if (total >= 0) expected[0] = with_frames(expected[0], total - before);
    EXPECT_EQ(lines_of(on.out), expected);
    // And the screen at the break is not yet the end's.
    EXPECT_NE(lines_of(stopped.out), lines_of(whole.out));
  }
}

INSTANTIATE_TEST_SUITE_P(Roms, Snapshots, ::testing::Values(Rom::opense, Rom::rom48),
                         [](const ::testing::TestParamInfo<Rom>& info) {
                           return info.param == Rom::rom48 ? std::string("Rom48") : std::string("OpenSE");
                         });

/// The lines of `text` without their leading blanks.
std::vector<std::string> trimmed_lines(const std::string& text) {
  std::vector<std::string> lines;
  for (const std::string& l : lines_of(text)) {
    const size_t start = l.find_first_not_of(' ');
    if (start != std::string::npos) lines.push_back(l.substr(start));
  }
  return lines;
}

/// A variable line of snapinfo.py -v ("a(2)=[0, 3]", "i=6 (limit=5, step=1,
/// line=20, statement=2)") in the form of tapeloom-run -v; numbers are
/// rounded as PRINT shows them by comparing the values in `ours`.
bool same_variable(const std::string& theirs, const std::string& ours) {
  const size_t eq = theirs.find('=');
  if (eq == std::string::npos || ours.substr(0, eq) != theirs.substr(0, eq) || ours.compare(eq, 3, " = ") != 0) {
    return false;
  }
  std::string value = theirs.substr(eq + 1);
  const std::string mine = ours.substr(eq + 3);
  if (value.starts_with("[")) {
    value = value.substr(1, value.size() - 2);
    for (char& c : value) {
      if (c == '\'') c = '"';
    }
    return value == mine;
  }
  if (value.starts_with("\"")) return value == mine;
  const size_t paren = value.find(" (limit=");
  if (paren != std::string::npos) {
    int limit = 0, step = 0, line = 0, statement = 0;
    std::sscanf(value.c_str() + paren, " (limit=%d, step=%d, line=%d, statement=%d)", &limit, &step, &line, &statement);
    const std::string loop = " (FOR, TO " + std::to_string(limit) + " STEP " + std::to_string(step) + ", loop at " +
                             std::to_string(line) + ":" + std::to_string(statement) + ")";
    if (!mine.ends_with(loop)) return false;
    value = value.substr(0, paren);
    return same_variable(theirs.substr(0, eq + 1) + value, ours.substr(0, ours.size() - loop.size()));
  }
  const double a = std::stod(value), b = std::stod(mine);
  return std::fabs(a - b) <= 1e-7 * std::fmax(1.0, std::fabs(a));
}

TEST(SnapshotReaders, FuseAndSkoolKitReadASnapshotAtABreak) {
  TAPELOOM_NEED_ROM(Rom::rom48);
  const std::string skoolkit = [] {
    const char* env = std::getenv("TAPELOOM_SKOOLKIT");
    return std::string(env != nullptr && *env != '\0' ? env : TAPELOOM_SKOOLKIT_DEFAULT);
  }();
  std::string listbasic = proc::run_program({"/bin/sh", "-c", "command -v listbasic"}).out;
  if (!listbasic.empty() && listbasic.back() == '\n') listbasic.pop_back();
  const bool have_listbasic = !listbasic.empty();
  const bool have_snapinfo = std::filesystem::exists(skoolkit + "/snapinfo.py") && std::filesystem::exists(TAPELOOM_PYTHON3);
  if (!have_listbasic || !have_snapinfo) {
    if (in_ci()) FAIL() << "listbasic or SkoolKit missing (CI=true)";
    GTEST_SKIP() << "listbasic (fuse-emulator-utils) or SkoolKit missing";
  }
  proc::TempDir work;
  const std::string tap = convert(work, "vars",
                                  "10 LET n=7: LET s$=\"hi\": DIM a(2): LET a(2)=3: DIM b$(2,2): LET x=-1.5e-3\n"
                                  "20 FOR i=1 TO 5: NEXT i: LET y=1/3\n"
                                  "30 PRINT n;s$: STOP\n");
  const std::string basic = proc::run_program({listbasic, tap}).out;
  ASSERT_EQ(trimmed_lines(basic).size(), 3u) << basic;
  std::vector<std::string> first_registers;
  for (const char* name : {"b.z80", "b.szx", "b.sna"}) {
    SCOPED_TRACE(name);
    const std::string snap = work.file(name);
    const proc::Outcome r = run_tool({"-R", rom_path(Rom::rom48), "-v", "-b", "30", "-z", snap, tap});
    ASSERT_EQ(r.status, 3) << r.err;
    const std::vector<std::string> all = lines_of(r.out);
    ASSERT_EQ(all.size(), 25u + 7u) << r.out;
    const std::vector<std::string> ours(all.begin() + 25, all.end());

    EXPECT_EQ(trimmed_lines(proc::run_program({listbasic, snap}).out), trimmed_lines(basic));
    const proc::Outcome info = proc::run_program({TAPELOOM_PYTHON3, skoolkit + "/snapinfo.py", snap});
    // Each format names the machine its own way; the PC is the statement
    // loop's (a .sna's taken off its stack).
    EXPECT_NE(info.out.find("48K"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("PC   6973 1B3D"), std::string::npos) << info.out;
    // A BASIC program runs with interrupts on, in mode 1, IY at ERR_NR.
    EXPECT_NE(info.out.find("Interrupts: enabled"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Interrupt mode: 1"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("IY  23610 5C3A"), std::string::npos) << info.out;
    // Every register the same in each format (the .sna's SP below the PC
    // it keeps on the stack).
    std::vector<std::string> registers;
    for (const std::string& l : trimmed_lines(info.out)) {
      const size_t sp = l.find("SP  ");
      if (l.starts_with("PC ") && sp != std::string::npos) {
        registers.push_back(l.substr(0, sp));
      } else if (l.size() > 2 && std::string("IBCDEHLAF").find(l[0]) != std::string::npos && l[1] == ' ') {
        registers.push_back(l);
      } else if (l.size() > 3 && l[2] == ' ' &&
                 (l.starts_with("IX") || l.starts_with("BC") || l.starts_with("DE") || l.starts_with("HL"))) {
        registers.push_back(l);
      }
    }
    EXPECT_EQ(registers.size(), 14u) << info.out;
    if (first_registers.empty()) first_registers = registers;
    EXPECT_EQ(registers, first_registers);
    EXPECT_EQ(trimmed_lines(proc::run_program({TAPELOOM_PYTHON3, skoolkit + "/snapinfo.py", "-b", snap}).out),
              trimmed_lines(basic));
    const std::vector<std::string> theirs =
        lines_of(proc::run_program({TAPELOOM_PYTHON3, skoolkit + "/snapinfo.py", "-v", snap}).out);
    ASSERT_EQ(theirs.size(), ours.size());
    for (size_t i = 0; i < ours.size(); ++i) EXPECT_TRUE(same_variable(theirs[i], ours[i])) << theirs[i] << " vs " << ours[i];
  }
}

// From a snapshot taken at a break, the same breakpoint stops at its next
// hit: the statement the snapshot stands at runs first.
TEST(SnapshotReaders, FromABreakTheSameBreakpointStopsAtItsNextHit) {
  proc::TempDir work;
  const std::string tap = convert(work, "p", "10 FOR i=1 TO 3\n20 PRINT i\n30 NEXT i\n");
  const std::string rom = rom_path(Rom::opense);
  std::string snap = work.file("s0.szx");
  ASSERT_EQ(run_tool({"-R", rom, "-b", "20", "-z", snap, tap}).status, 3);
  for (const char* i : {"2", "3"}) {
    const std::string next = work.file(std::string("s") + i + ".szx");
    const proc::Outcome r = run_tool({"-R", rom, "-v", "-t", "-b", "20", "-z", next, snap});
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_GE(lines.size(), 4u) << r.err;
    EXPECT_TRUE(lines[0].starts_with("(break at 20:1 after ")) << lines[0];
    // The trace: 20:1 and 30:1 ran, the next 20:1 did not.
    EXPECT_EQ(lines[1].substr(lines[1].find(' ')), " 20:1");
    EXPECT_EQ(lines[2].substr(lines[2].find(' ')), " 30:1");
    EXPECT_EQ(lines.back(), std::string("i = ") + i + " (FOR, TO 3 STEP 1, loop at 10:2)");
    snap = next;
  }
}

TEST(SnapshotReaders, WhatIsNoSnapshotIsRefused) {
  proc::TempDir work;
  const std::string tap = convert(work, "p", "10 PRINT 1\n");
  const std::string good = work.file("good.z80");
  ASSERT_EQ(run_tool({"-R", rom_path(Rom::opense), "-z", good, tap}).status, 0);
  const std::string bytes = proc::read_file(good);
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {{"junk.z80", "not a snapshot"}, {"cut.z80", bytes.substr(0, 20)}, {"empty.szx", ""},
                        {"junk.szx", std::string(200, 'x')}, {"junk.sna", "abc"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    proc::write_file(work.file(c.name), c.bytes);
    const proc::Outcome r = run_tool({"-R", rom_path(Rom::opense), work.file(c.name)});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, work.file(c.name) + ": not a snapshot that libspectrum reads\n");
  }
  const proc::Outcome bad_name = run_tool({"-R", rom_path(Rom::opense), "-z", work.file("s.bin"), tap});
  EXPECT_EQ(bad_name.status, 1);
  EXPECT_EQ(bad_name.err, "The snapshot file `" + work.file("s.bin") + "' must be named .z80, .szx or .sna.\n");
  // A 128K snapshot, as SkoolKit's bin2sna.py makes one.
  const char* env = std::getenv("TAPELOOM_SKOOLKIT");
  const std::string skoolkit = env != nullptr && *env != '\0' ? env : TAPELOOM_SKOOLKIT_DEFAULT;
  if (std::filesystem::exists(skoolkit + "/bin2sna.py") && std::filesystem::exists(TAPELOOM_PYTHON3)) {
    proc::write_file(work.file("code.bin"), "\x18\xFE");
    const std::string big = work.file("big.z80");
    ASSERT_EQ(proc::run_program({TAPELOOM_PYTHON3, skoolkit + "/bin2sna.py", "--page", "3", "-o", "32768",
                                 work.file("code.bin"), big})
                  .status,
              0);
    const proc::Outcome r = run_tool({"-R", rom_path(Rom::opense), big});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, big + ": a snapshot of a 128K Spectrum: run it with -m 128.\n");
    if (!rom128_args().empty()) {
      // On the 128 it runs on: the JR $ in bank 3 spins to the frame limit.
      const proc::Outcome on = run_tool(on_128({"-f", "5", big}));
      EXPECT_EQ(on.status, 3) << on.err;
      EXPECT_EQ(lines_of(on.out).at(0), "(still running after 5 frames)");
      const proc::Outcome small = run_tool(on_128({good}));
      EXPECT_EQ(small.status, 1);
      EXPECT_EQ(small.err, good + ": a snapshot of a 48K Spectrum: run it without -m 128.\n");
    }
  } else if (in_ci()) {
    ADD_FAILURE() << "SkoolKit missing (CI=true)";
  }
  // No output may be an input: a snapshot written over the one it goes on
  // from, a trace written over the tape.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"-z", good, good},
                                               std::vector<std::string>{"--trace-file", tap, tap}}) {
    std::vector<std::string> all = {"-R", rom_path(Rom::opense)};
    all.insert(all.end(), args.begin(), args.end());
    const proc::Outcome r = run_tool(all);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Output file is the input file.\n");
  }
  EXPECT_EQ(proc::read_file(good), bytes);
  // The snapshot of a finished run goes on to the same report.
  const proc::Outcome again = run_tool({"-R", rom_path(Rom::opense), good});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(lines_of(again.out)[0], "0 OK, 10:1");
}

#else

TEST(Snapshots, NeedLibspectrum) { GTEST_SKIP() << "built without libspectrum"; }

#endif

}  // namespace
}  // namespace tapeloom::run::cli
