// tapeloom-run's debugging options on both ROMs: where a breakpoint stops
// and what the run then shows, the trace's place in the output and its
// file, a profile whose counts are the trace's, and a long trace that
// costs no memory and, when it cannot be written, leaves nothing behind.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "run_cli.h"

namespace tapeloom::run::cli {
namespace {

class Debugging : public ::testing::TestWithParam<Rom> {};

constexpr const char* kLoops =
    "10 LET t=0: FOR i=1 TO 3: LET t=t+i: NEXT i\n"
    "20 GO SUB 100: PRINT \"t=\";t\n"
    "30 STOP\n"
    "100 LET t=t*10: RETURN\n";

TEST_P(Debugging, BreakpointsStopBeforeTheirStatement) {
  TAPELOOM_NEED_ROM(GetParam());
  proc::TempDir work;
  const std::string tap = convert(work, "loops", kLoops);
  struct Case {
    std::vector<std::string> options;
    const char* first_line;  ///< the report line, or how a break's begins
    const char* variable;  ///< a line -v must show, or ""
  };
  const Case cases[] = {
      // The run comes into line 10 once; NEXT's jump back to 10:3 is a
      // second coming into it.
      {{"-b", "10"}, "(break at 10:1 after ", ""},
      {{"-b", "10", "--break-count", "2"}, "(break at 10:3 after ", "i = 2 (FOR, TO 3 STEP 1, loop at 10:3)"},
      {{"-b", "10:4", "--break-count", "3"}, "(break at 10:4 after ", "t = 6"},
      {{"-b", "100"}, "(break at 100:1 after ", "t = 6"},
      {{"-b", "100:2"}, "(break at 100:2 after ", "t = 60"},
      // The K-th hit of any of them.
      {{"--break", "20:2", "-b", "100", "--break-count", "2"}, "(break at 20:2 after ", "t = 60"},
      // Hit fewer times than the count: the run ends as without them.
      {{"-b", "30", "--break-count", "2"}, "9 STOP statement, 30:1", "t = 60"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options[1]);
    std::vector<std::string> args = {"-R", rom_path(GetParam()), "-v"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(tap);
    const proc::Outcome r = run_tool(args);
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_GE(lines.size(), 25u) << r.err;
    EXPECT_TRUE(lines[0].starts_with(c.first_line)) << lines[0];
    if (lines[0][0] == '(') {
      EXPECT_TRUE(lines[0].ends_with(" frames)")) << lines[0];
    }
    EXPECT_EQ(r.status, lines[0][0] == '(' ? 3 : 0);
    EXPECT_EQ(r.err, "");
    if (*c.variable) {
      EXPECT_NE(std::find(lines.begin() + 25, lines.end(), c.variable), lines.end()) << r.out;
    }
  }
  // Stopped at 20:2, the screen is still empty; at the end it is not.
  EXPECT_EQ(lines_of(run_tool({"-R", rom_path(GetParam()), "-b", "20:2", tap}).out)[1], "");
  EXPECT_EQ(lines_of(run_tool({"-R", rom_path(GetParam()), tap}).out)[1], "t=60");
}

TEST_P(Debugging, BreakpointOnAMissingLineWarnsAndIsNeverHit) {
  TAPELOOM_NEED_ROM(GetParam());
  proc::TempDir work;
  const std::string tap = convert(work, "loops", kLoops);
  const proc::Outcome r = run_tool({"-R", rom_path(GetParam()), "-b", "40", "-b", "100:9", tap});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(lines_of(r.out)[0], "9 STOP statement, 30:1");
  EXPECT_EQ(r.err, "Warning: the program has no line 40: the breakpoint is never hit.\n");
  const proc::Outcome bad = run_tool({"-R", rom_path(GetParam()), "-b", "ten", tap});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err, "Bad breakpoint `ten': give a line number 0 to 9999, or LINE:STATEMENT with a statement 1 to 127.\n");
}

// The trace stands between the report line and the screen, or in its file;
// the profile follows the screen and counts what the trace lists.
TEST_P(Debugging, TraceAndProfile) {
  TAPELOOM_NEED_ROM(GetParam());
  proc::TempDir work;
  const std::string tap = convert(work, "loops", kLoops);
  const std::string rom = rom_path(GetParam());
  const proc::Outcome plain = run_tool({"-R", rom, tap});
  const proc::Outcome traced = run_tool({"-R", rom, "-t", tap});
  // RUN first, the edit line's statement.
  const std::vector<std::string> statements = {"0:1",  "10:1",  "10:2",  "10:3", "10:4", "10:3", "10:4",
                                               "10:3", "10:4",  "20:1",  "100:1", "100:2", "20:2", "30:1"};
  const std::vector<std::string> lines = lines_of(traced.out);
  ASSERT_EQ(lines.size(), 1 + statements.size() + 24) << traced.err;
  std::vector<std::string> expected_trace;
  unsigned long frame = 0;
  for (size_t i = 0; i < statements.size(); ++i) {
    const std::string& l = lines[1 + i];
    const size_t blank = l.find(' ');
    ASSERT_NE(blank, std::string::npos) << l;
    EXPECT_EQ(l.substr(blank + 1), statements[i]);
    const unsigned long f = std::stoul(l.substr(0, blank));
    EXPECT_GE(f, frame) << "frames never go back";
    frame = f;
    expected_trace.push_back(l);
  }
  EXPECT_LE(frame, 10u);
  std::vector<std::string> without = lines;
  without.erase(without.begin() + 1, without.begin() + 1 + expected_trace.size());
  EXPECT_EQ(without, lines_of(plain.out));

  const std::string file = work.file("trace.txt");
  const proc::Outcome to_file = run_tool({"-R", rom, "--trace-file", file, tap});
  EXPECT_EQ(to_file.out, plain.out);
  std::string trace_text;
  for (const std::string& l : expected_trace) trace_text += l + "\n";
  EXPECT_EQ(proc::read_file(file), trace_text);

  const proc::Outcome profiled = run_tool({"-R", rom, "--profile", tap});
  ASSERT_EQ(profiled.out.substr(0, plain.out.size()), plain.out);
  const std::vector<std::string> rows = lines_of(profiled.out.substr(plain.out.size()));
  ASSERT_EQ(rows.size(), 2u + 5u) << profiled.out;  // lines 0 (RUN), 10, 20, 30, 100
  unsigned long total_statements = 0, total_tstates = 0;
  ASSERT_EQ(std::sscanf(rows[0].c_str(), "profile: %lu statements, %lu T-states", &total_statements, &total_tstates), 2);
  EXPECT_EQ(total_statements, expected_trace.size());
  unsigned long counted = 0, tstates = 0, previous = ~0ul;
  double share = 0;
  for (size_t i = 2; i < rows.size(); ++i) {
    int line = 0;
    unsigned long s = 0, t = 0;
    double p = 0;
    ASSERT_EQ(std::sscanf(rows[i].c_str(), "%d %lu %lu %lf%%", &line, &s, &t, &p), 4) << rows[i];
    if (line == 10) {
      EXPECT_EQ(s, 8u);
    }
    EXPECT_LE(t, previous) << "heaviest first";
    previous = t;
    counted += s;
    tstates += t;
    share += p;
  }
  EXPECT_EQ(counted, total_statements);
  EXPECT_EQ(tstates, total_tstates);
  EXPECT_NEAR(share, 100.0, 0.3);
}

/// Runs tapeloom-run with `args` as `how` says, its cache as run_tool's.
proc::Outcome run_tool_as(const std::vector<std::string>& args, const proc::Launch& how) {
  setenv("TAPELOOM_CACHE_DIR", TAPELOOM_TEST_CACHE_DIR, 0);
  return proc::run_program(proc::command(TAPELOOM_RUN_BINARY, args), how);
}

/// The names in `dir`.
std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The trace goes out as it grows, into its file or, for standard output,
// into a temporary file: a run of over two megabytes of trace peaks at the
// memory of a run of ten frames (in memory the trace would cost it twice
// over), and prints what it printed before: the report line, the trace,
// the screen.
TEST(LongTrace, KeepsTheMemoryOfAShortRun) {
  proc::TempDir work;
  const std::string tap = convert(work, "goto", "10 GO TO 10\n");
  const std::string file = work.file("trace.txt");
  // Standard output into files, read only after the runs, so that this
  // process, whose copy the peak counts, stays as small as it was.
  proc::Launch how;
  const auto into = [&how, &work](const std::string& name) {
    how.stdout_path = work.file(name);
    proc::write_file(how.stdout_path, "");
    return how;
  };
  const proc::Outcome short_run = run_tool_as({"-t", "-f", "10", tap}, into("short.txt"));
  const proc::Outcome long_run = run_tool_as({"-t", "-f", "16000", tap}, into("long.txt"));
  const proc::Outcome long_to_file = run_tool_as({"--trace-file", file, "-f", "16000", tap}, into("file.txt"));
  const std::string long_out = proc::read_file(work.file("long.txt"));
  const std::string file_out = proc::read_file(work.file("file.txt"));
  ASSERT_EQ(short_run.status, 3) << short_run.err;
  ASSERT_EQ(long_run.status, 3) << long_run.err;
  ASSERT_EQ(long_to_file.status, 3) << long_to_file.err;

  const std::string trace = proc::read_file(file);
  EXPECT_GT(trace.size(), 2000000u);
  const std::vector<std::string> lines = lines_of(trace);
  EXPECT_EQ(lines.front().substr(lines.front().find(' ')), " 0:1");  // RUN
  EXPECT_EQ(lines.back(), "16000 10:1");
  const size_t first = file_out.find('\n') + 1;
  EXPECT_EQ(file_out.substr(0, first), "(still running after 16000 frames)\n");
  EXPECT_TRUE(long_out == file_out.substr(0, first) + trace + file_out.substr(first));

  constexpr long kAllowedGrowthKb = 1024;
  for (const proc::Outcome* r : {&long_run, &long_to_file}) {
    EXPECT_LT(r->max_rss_kb - short_run.max_rss_kb, kAllowedGrowthKb)
        << "peak " << r->max_rss_kb << " kB against " << short_run.max_rss_kb << " kB for ten frames";
  }
}

// A trace that cannot be written (the file-size limit) ends the run with
// exit status 1 and its message; an existing trace file stays as it was,
// standard output gets nothing, and no temporary file is left.
TEST(LongTrace, ATraceThatCannotBeWrittenLeavesNothingHalfWritten) {
  proc::TempDir work;
  const std::string tap = convert(work, "goto", "10 GO TO 10\n");
  const std::string file = work.file("trace.txt");
  const std::string temp_dir = work.file("tmp");
  std::filesystem::create_directory(temp_dir);
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* temp_dir;  ///< TMPDIR
    rlim_t file_size;
    const char* message;
  };
  const Case cases[] = {
      {"the trace file", {"--trace-file", file}, "", 100000, "Couldn't write output file."},
      {"the temporary file of standard output's trace", {"-t"}, "tmp", 100000,
       "Couldn't keep the trace in a temporary file."},
      {"no folder for the temporary file", {"-t"}, "missing", RLIM_INFINITY,
       "Couldn't keep the trace in a temporary file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    proc::write_file(file, "the trace before\n");
    const std::vector<std::string> before = names_in(work.path());
    proc::Launch how;
    how.file_size = c.file_size;
    // TMPDIR for tapeloom-run alone: this process makes its own temporary
    // files to run it.
    std::vector<std::string> args = {"/usr/bin/env", "TMPDIR=" + work.file(c.temp_dir), TAPELOOM_RUN_BINARY};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"-f", "3000", tap});
    setenv("TAPELOOM_CACHE_DIR", TAPELOOM_TEST_CACHE_DIR, 0);
    const proc::Outcome r = proc::run_program(args, how);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string(c.message) + "\n");
    EXPECT_TRUE(r.out.empty()) << r.out.size() << " bytes on standard output";
    EXPECT_EQ(proc::read_file(file), "the trace before\n");
    EXPECT_EQ(names_in(work.path()), before);
    EXPECT_TRUE(names_in(temp_dir).empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Roms, Debugging, ::testing::Values(Rom::opense, Rom::rom48),
                         [](const ::testing::TestParamInfo<Rom>& info) {
                           return info.param == Rom::rom48 ? std::string("Rom48") : std::string("OpenSE");
                         });

}  // namespace
}  // namespace tapeloom::run::cli
