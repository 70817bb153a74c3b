// The statement trace of tapeloom-run -t, proved against a second machine:
// SkoolKit's simulator (tests/skoolkit_trace.py) loads the same tape
// through the 48K ROM's own LOAD and lists the (line, statement) its PPC
// and SUBPPC hold at each statement start. The two lists must be equal,
// statement for statement, for the shipped examples and a table of
// programs with GO SUB, FOR/NEXT, IF ... THEN, error stops and INPUT.
//
// SkoolKit is found through TAPELOOM_SKOOLKIT (default ../shared/skoolkit
// beside the source tree) and run with python3; without either, or without
// the 48K ROM, the tests skip, except under CI=true.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_cli.h"

namespace tapeloom::run::cli {
namespace {

std::string skoolkit_dir() {
  const char* env = std::getenv("TAPELOOM_SKOOLKIT");
  const std::string dir = env != nullptr && *env != '\0' ? env : TAPELOOM_SKOOLKIT_DEFAULT;
  return std::filesystem::exists(dir + "/skoolkit/simulator.py") && std::filesystem::exists(TAPELOOM_PYTHON3)
             ? dir
             : "";
}

#define TAPELOOM_NEED_SKOOLKIT()                                                 \
  do {                                                                          \
    TAPELOOM_NEED_ROM(Rom::rom48);                                              \
    if (skoolkit_dir().empty()) {                                               \
      if (in_ci()) FAIL() << "SkoolKit or python3 missing (CI=true)";           \
      GTEST_SKIP() << "no SkoolKit: set TAPELOOM_SKOOLKIT";                     \
    }                                                                           \
  } while (0)

/// The "LINE:STATEMENT" of each trace line in tapeloom-run's output `out`
/// (the lines after the report line that have the trace's form).
std::vector<std::string> trace_of(const std::string& out) {
  std::vector<std::string> statements;
  const std::vector<std::string> lines = lines_of(out);
  for (size_t i = 1; i < lines.size(); ++i) {
    const size_t blank = lines[i].find(' ');
    if (blank == std::string::npos || blank == 0) break;
    if (lines[i].find_first_not_of("0123456789") != blank) break;
    statements.push_back(lines[i].substr(blank + 1));
  }
  return statements;
}

/// SkoolKit's list for `tap`, with `keys`, ending before line `until`
/// (-1: none) or after `frames` frames.
std::vector<std::string> reference_of(const std::string& tap, const std::string& keys, int until, int frames) {
  const proc::Outcome r = proc::run_program({TAPELOOM_PYTHON3, std::string(TAPELOOM_SOURCE_DIR) + "/tests/skoolkit_trace.py",
                                             skoolkit_dir(), rom_path(Rom::rom48), tap, "--keys", keys, "--until",
                                             std::to_string(until), "--frames", std::to_string(frames)});
  EXPECT_EQ(r.status, 0) << r.err;
  return lines_of(r.out);
}

struct TraceCase {
  const char* name;
  const char* source;
  std::vector<std::string> convert_options;  ///< the tape must start itself
  std::string keys;
  const char* report;  ///< tapeloom-run's first line
};

const std::vector<TraceCase> kCases = {
    {"gosub_return",
     "10 GO SUB 100: PRINT \"back\": GO SUB 200\n20 STOP\n100 PRINT \"one\": RETURN\n"
     "200 GO SUB 100: RETURN\n",
     {"-a", "10"}, "", "9 STOP statement, 20:1"},
    {"for_next",
     "10 FOR i=1 TO 3: FOR j=1 TO 2: NEXT j: NEXT i\n20 FOR k=3 TO 1 STEP -1\n30 PRINT k;\n40 NEXT k\n"
     "50 FOR n=1 TO 0: PRINT \"never\": NEXT n: PRINT \"after\"\n",
     {"-a", "10"}, "", "0 OK, 50:4"},
    {"if_then",
     "10 LET a=1\n20 IF a=1 THEN PRINT \"y\": LET a=2: GO TO 20\n30 IF a=2 THEN IF 1 THEN LET a=3: : PRINT a\n"
     "40 IF a=0 THEN STOP\n50 IF a THEN : : PRINT \"z\"\n",
     {"-a", "10"}, "", "0 OK, 50:4"},
    {"error_stops", "10 LET x=1: DIM a(3)\n20 PRINT x: LET a(x+3)=1\n", {"-a", "10"}, "",
     "3 Subscript wrong, 20:2"},
    {"error_in_a_subroutine", "10 GO SUB 30\n20 STOP\n30 PRINT \"in\": PRINT 1/0\n", {"-a", "10"}, "",
     "6 Number too big, 30:2"},
    {"variable_not_found", "10 GO TO 30: PRINT \"skipped\"\n30 PRINT y\n", {"-a", "10"}, "",
     "2 Variable not found, 30:1"},
    {"input", "10 INPUT \"n? \";n: INPUT a$\n20 PRINT n*2;a$\n30 INPUT LINE b$: PRINT b$\n", {"-a", "10"},
     "21\\nhi\\nend\\n", "0 OK, 30:2"},
};

TEST(Trace, EqualsSkoolKitsStatementsOnTheTable) {
  TAPELOOM_NEED_SKOOLKIT();
  proc::TempDir work;
  for (const TraceCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string tap = convert(work, c.name, c.source, c.convert_options);
    const proc::Outcome r = run_tool({"-R", rom_path(Rom::rom48), "-t", "-k", c.keys, tap});
    EXPECT_EQ(lines_of(r.out)[0], c.report) << r.err;
    const std::vector<std::string> trace = trace_of(r.out);
    EXPECT_GE(trace.size(), 2u);
    EXPECT_EQ(trace, reference_of(tap, c.keys, -1, 500));
  }
}

// Each shipped example, started by its header. graphics.bas is compared up
// to its keyboard loop at line 130, whose turns depend on when the key
// comes; the endless maze over a prefix of its first frames.
TEST(Trace, EqualsSkoolKitsStatementsOnTheExamples) {
  TAPELOOM_NEED_SKOOLKIT();
  struct Example {
    const char* file;
    std::vector<std::string> convert_options;
    std::string keys;
    int until;   ///< the line both stop before, or -1
    int frames;  ///< the frame limit of both, or 0 for a run to its end
  };
  const Example examples[] = {
      {"hello.bas", {"-a", "10"}, "", -1, 0},
      {"numbers.bas", {"-a", "10"}, "", -1, 0},
      {"streams.bas", {"-a", "10"}, "Ada\\nall\\n", -1, 0},
      {"graphics.bas", {"-a", "10"}, "x", 130, 0},
      {"maze.lbas", {"-l", "-a", "@start"}, "", -1, 300},
  };
  proc::TempDir work;
  for (const Example& e : examples) {
    SCOPED_TRACE(e.file);
    const std::string tap = convert_example(work, e.file, e.convert_options);
    const int frames = e.frames > 0 ? e.frames : 3000;
    const proc::Outcome r =
        run_tool({"-R", rom_path(Rom::rom48), "-t", "-k", e.keys, "-f", std::to_string(frames), tap});
    std::vector<std::string> trace = trace_of(r.out);
    if (e.until >= 0) {
      const std::string stop = std::to_string(e.until) + ":";
      for (size_t i = 0; i < trace.size(); ++i) {
        if (trace[i].starts_with(stop)) {
          trace.resize(i);
          break;
        }
      }
    }
    std::vector<std::string> reference = reference_of(tap, e.keys, e.until, frames);
    ASSERT_GE(trace.size(), 10u);
    if (e.frames > 0) {
      // The two machines' frames are not aligned: the shorter list must
      // begin the longer, and both must be long.
      ASSERT_GE(reference.size(), 1000u);
      const size_t n = std::min(trace.size(), reference.size());
      EXPECT_GE(n + 50, std::max(trace.size(), reference.size()));
      trace.resize(n);
      reference.resize(n);
    }
    EXPECT_EQ(trace, reference);
  }
}

}  // namespace
}  // namespace tapeloom::run::cli
