// tapeloom -w proved on the Spectrum: each program of a table is converted
// with -w and run by tapeloom-run on the real 48K ROM. A program that stops
// with report 2, P, 1 or E, or ends early at a jump past its last line,
// gets a warning on the source line of the line the ROM stopped at, naming
// that very report; the shipped examples and programs that run clean (to
// 0 OK at their end, or STOP) get none.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "run_cli.h"

namespace tapeloom::run::cli {
namespace {

/// What a run on the 48K ROM ended with.
struct Report {
  std::string text;  ///< "2 Variable not found"
  int line = -1;     ///< the program line it names
};

/// Converts `source` with -w, runs it on the 48K ROM, and gives the report
/// and the warnings (without the information notes). A run that waits for
/// a key or goes on has no report: a failure unless `may_go_on`.
Report run_with_warnings(const std::string& name, const std::string& source, std::vector<std::string>& warnings,
                         bool may_go_on = false) {
  proc::TempDir work;
  const std::string bas = work.file(name + ".bas"), tap = work.file(name + ".tap");
  proc::write_file(bas, source);
  const proc::Outcome made = proc::run_program(proc::command(TAPELOOM_BINARY, {"-w", "-o", tap, bas}));
  EXPECT_EQ(made.status, 0) << made.err;
  warnings.clear();
  for (const std::string& line : lines_of(made.err)) {
    if (line.find(": warning: ") != std::string::npos) warnings.push_back(line);
  }
  const proc::Outcome ran = run_tool({"-R", rom_path(Rom::rom48), tap});
  const std::vector<std::string> out = lines_of(ran.out);
  static const std::regex kReport("^(.*), ([0-9]+):[0-9]+$");
  std::smatch match;
  Report report;
  if (!out.empty() && std::regex_match(out[0], match, kReport)) {
    report.text = match[1];
    report.line = std::stoi(match[2]);
  } else if (!may_go_on || out.empty() || !out[0].starts_with("(")) {
    ADD_FAILURE() << name << ": no report: " << ran.out << ran.err;
  }
  return report;
}

/// The physical source line of program line `number` in a source of one
/// line per program line with no comments.
int source_line_of(const std::string& source, int number) {
  int physical = 1;
  for (size_t start = 0; start < source.size(); ++physical) {
    if (std::stoi(source.substr(start)) == number) return physical;
    start = source.find('\n', start) + 1;
    if (start == 0) break;
  }
  return -1;
}

struct Stop {
  const char* name;
  const char* source;
  const char* report;  ///< the report the ROM gives
};

class StoppingProgram : public ::testing::TestWithParam<Stop> {};

TEST_P(StoppingProgram, IsWarnedOfAtTheLineTheRomStopsAt) {
  TAPELOOM_NEED_ROM(Rom::rom48);
  const Stop& stop = GetParam();
  std::vector<std::string> warnings;
  const Report report = run_with_warnings(stop.name, stop.source, warnings);
  ASSERT_EQ(report.text, stop.report) << stop.source;
  const std::string place = "line " + std::to_string(source_line_of(stop.source, report.line)) + ": ";
  bool found = false;
  for (const std::string& w : warnings) {
    found = found || (w.starts_with(place) && w.ends_with(" with " + report.text));
  }
  EXPECT_TRUE(found) << stop.source << "stopped with " << report.text << " at " << report.line
                     << "; the warnings:\n" << ::testing::PrintToString(warnings);
}

const Stop kStops[] = {
    {"variable", "10 LET a=1\n20 PRINT a+b\n", "2 Variable not found"},
    {"long_name", "10 LET my total=1\n20 PRINT mytotal\n30 PRINT my  count\n", "2 Variable not found"},
    {"string", "10 LET a$=\"x\"\n20 PRINT a$;b$\n", "2 Variable not found"},
    {"slice_of_nothing", "10 LET a$(2)=\"x\"\n", "2 Variable not found"},
    {"array_read", "10 DIM a(3)\n20 PRINT a(1)+b(2)\n", "2 Variable not found"},
    {"array_assigned", "10 LET a(1)=2\n", "2 Variable not found"},
    {"string_array", "10 PRINT 1\n20 PRINT s$(1)\n", "2 Variable not found"},
    {"array_is_no_variable", "10 DIM a(3)\n20 PRINT a\n", "2 Variable not found"},
    {"gosub_body", "10 GO SUB 100\n20 STOP\n100 PRINT q\n110 RETURN\n", "2 Variable not found"},
    {"fn_body", "10 DEF FN f(x)=x*k\n20 PRINT FN f(2)\n", "2 Variable not found"},
    {"fn_body_array", "10 DEF FN f(x)=x*a(1)\n20 PRINT 1\n30 PRINT FN f(2)\n", "2 Variable not found"},
    {"save_data", "10 SAVE \"x\" DATA z()\n", "2 Variable not found"},
    {"fn", "10 DEF FN f(x)=x\n20 PRINT FN f(1)\n30 PRINT FN g(1)\n", "P FN without DEF"},
    {"fn_string", "10 DEF FN f(x)=x\n20 PRINT FN f$(1)\n", "P FN without DEF"},
    {"next_assigned", "10 LET i=1\n20 NEXT i\n", "1 NEXT without FOR"},
    {"next_nothing", "10 FOR i=1 TO 2: NEXT i\n20 NEXT j\n", "2 Variable not found"},
    {"read", "10 PRINT 1\n20 READ a\n", "E Out of DATA"},
    {"go_to_past_end", "10 PRINT 1\n20 GO TO 100\n30 PRINT 2\n", "0 OK"},
    {"go_sub_past_end", "10 GO SUB 9999\n20 PRINT 2\n", "0 OK"},
    {"run_past_end", "10 IF PEEK 23635 THEN RUN 50\n20 PRINT 2\n", "0 OK"},
    {"far_past_end", "10 GO TO 61440\n20 PRINT 2\n", "B Integer out of range"},
};

INSTANTIATE_TEST_SUITE_P(RunWarnings, StoppingProgram, ::testing::ValuesIn(kStops),
                         [](const ::testing::TestParamInfo<Stop>& info) { return std::string(info.param.name); });

struct Clean {
  const char* name;
  const char* source;
};

class CleanProgram : public ::testing::TestWithParam<Clean> {};

TEST_P(CleanProgram, RunsToItsEndAndIsWarnedOfNothing) {
  TAPELOOM_NEED_ROM(Rom::rom48);
  std::vector<std::string> warnings;
  const Report report = run_with_warnings(GetParam().name, GetParam().source, warnings);
  EXPECT_TRUE(report.text == "0 OK" || report.text == "9 STOP statement") << report.text << " at " << report.line;
  EXPECT_EQ(warnings, std::vector<std::string>{}) << GetParam().source;
}

const Clean kClean[] = {
    // Assigned in a line after the one that reads it, reached first.
    {"assigned_later_in_the_text", "10 GO TO 100\n20 PRINT x: STOP\n100 LET x=1: GO TO 20\n"},
    {"arrays_and_strings",
     "10 DIM a(3): DIM b$(2,4): LET a$=\"hello\"\n20 LET a(2)=5: LET b$(1)=\"ab\": LET a$(1)=\"j\"\n"
     "30 PRINT a(2);a$(2 TO 3);b$(1,2);b$(2)\n"},
    {"a_and_a_array", "10 DIM a(2): LET a=1: PRINT a(1)+a\n"},
    {"functions", "10 DEF FN f(x,y)=x*y+k\n20 DEF FN u$(s$)=s$(1)\n30 LET k=1: PRINT FN f(2,3);FN u$(\"ab\")\n"
                  "40 DEF FN n(z)=z+undefined\n"},
    {"read_data", "10 DIM v(3)\n20 FOR i=1 TO 3: READ v(i): NEXT i\n30 RESTORE: READ w\n40 DATA 1,2,3\n"},
    {"loops_and_subroutines", "10 FOR i=1 TO 2: GO SUB 100: NEXT i\n20 STOP\n100 PRINT i: RETURN\n"},
    {"a_jump_that_reaches_the_next_line", "10 GO TO 15\n20 PRINT 1\n"},
    {"computed_jump", "10 LET n=2: GO TO n*10\n20 PRINT 1\n"},
    {"names_with_blanks_and_case", "10 LET Big Total=3: PRINT bigtotal; BIGTOTAL\n"},
    // Whole small programs, as people write them.
    {"bubble_sort",
     "10 REM bubble sort\n20 DIM n(8): RESTORE 200\n30 FOR i=1 TO 8: READ n(i): NEXT i\n40 LET swapped=0\n"
     "50 FOR i=1 TO 7\n60 IF n(i)>n(i+1) THEN LET t=n(i): LET n(i)=n(i+1): LET n(i+1)=t: LET swapped=1\n"
     "70 NEXT i\n80 IF swapped THEN GO TO 40\n90 FOR i=1 TO 8: PRINT n(i);\" \";: NEXT i\n100 STOP\n"
     "200 DATA 5,3,8,1,9,2,7,4\n"},
    {"words",
     "10 REM words\n20 LET s$=\"the quick brown fox\": LET w=0: LET start=1\n30 FOR i=1 TO LEN s$+1\n"
     "40 IF i>LEN s$ THEN GO SUB 100: GO TO 60\n50 IF s$(i)=\" \" THEN GO SUB 100\n60 NEXT i\n"
     "70 PRINT \"words: \";w\n80 STOP\n100 LET w=w+1: PRINT s$(start TO i-1): LET start=i+1: RETURN\n"},
    {"screen",
     "10 REM screen\n20 BORDER 1: PAPER 7: INK 0: CLS\n30 DEF FN r(n)=INT (RND*n)+1\n"
     "40 DIM c$(3,6): LET c$(1)=\"red\": LET c$(2)=\"green\": LET c$(3)=\"blue\"\n50 FOR k=1 TO 5\n"
     "60 LET x=FN r(28): LET y=FN r(20)\n70 PRINT AT y,x; INK FN r(6); c$(FN r(3))\n"
     "80 PLOT OVER 1; x*8,y: DRAW 10,10\n90 NEXT k\n100 BEEP .01,0: PRINT #0;\"done\"\n"},
};

INSTANTIATE_TEST_SUITE_P(RunWarnings, CleanProgram, ::testing::ValuesIn(kClean),
                         [](const ::testing::TestParamInfo<Clean>& info) { return std::string(info.param.name); });

TEST(RunWarningsExamples, TheShippedExamplesGetNone) {
  TAPELOOM_NEED_ROM(Rom::rom48);
  // Some wait for a key or draw for ever; the maze's options line makes it
  // a labels-mode source.
  int examples = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(TAPELOOM_SOURCE_DIR) + "/examples")) {
    const std::string file = entry.path().filename().string();
    if (!file.ends_with(".bas") && !file.ends_with(".lbas")) continue;
    std::vector<std::string> warnings;
    const std::string source = proc::read_file(entry.path().string());
    const std::string options_line = file.ends_with(".lbas") ? "# tapeloom -l -a @start\n" : "";
    run_with_warnings(entry.path().stem().string(), options_line + source, warnings, true);
    EXPECT_EQ(warnings, std::vector<std::string>{}) << file;
    ++examples;
  }
  EXPECT_GE(examples, 5);
}

}  // namespace
}  // namespace tapeloom::run::cli
