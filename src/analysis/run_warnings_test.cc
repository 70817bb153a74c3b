/*
 * Runs the finder on BASIC sources and compares the complete, ordered list of findings, rendered
 * as text. findings_of() joins reading, checking and formatting, and adds the source text under
 * each span, so one string pins the line, column, severity, message and span together. Most cases
 * are rows of a table run in numbered mode for the 48K; separate tests cover the 128, labels mode
 * and the example programs.
 */
#include "analysis/run_warnings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_case_name.h"

namespace tapeloom::analysis {
namespace {

/// The findings for `source` as the command line writes them, each with
/// the source text it is about in brackets.
std::vector<std::string> findings_of(const std::string& source, bool labels = false, bool machine_128 = false) {
  // Labels mode affects how the source is read, while `machine_128` goes only to the checks.
  Settings settings;
  settings.use_labels = labels;
  const program::ProgramReferences refs = program::read_references(source, settings);
  std::vector<std::string> out;
  for (const Finding& f : run_warnings(refs, machine_128)) {
    // The bracketed slice is cut by offset, independently of the printed column, so a span that
    // disagrees with its column shows up. An offset past the end of the source makes substr throw.
    out.push_back(finding_message(f) + " [" + source.substr(f.text.offset, f.text.length) + "]");
  }
  return out;
}

// `findings` is the full expected list, not a selection: an extra finding fails the row, and an
// empty list asserts that there are none.
struct Case {
  const char* name;
  const char* source;
  std::vector<std::string> findings;
};

// Adds no set-up of its own; it only carries the row as the test parameter.
class FindingTable : public testing::TestWithParam<Case> {};

TEST_P(FindingTable, FindsWhatARunWouldStopAt) {
  // Leaves both flags at their defaults, so PLAY and SPECTRUM are findings in every row. The
  // source is printed on failure.
  EXPECT_EQ(findings_of(GetParam().source), GetParam().findings) << GetParam().source;
}

const Case kCases[] = {
    {"jumps past the last line", "10 GO TO 100\n20 GO SUB 20: RUN 9999: GO TO 32768: GO TO 61440\n",
     {"line 1: column 10: warning: GO TO 100 is past the last line: the program ends here with 0 OK [100]",
      "line 2: column 19: warning: RUN 9999 is past the last line: the program ends here with 0 OK [9999]",
      "line 2: column 31: warning: GO TO 32768 is past every line: the Spectrum stops here with N Statement lost "
      "[32768]",
      "line 2: column 44: warning: GO TO 61440 is out of range: the Spectrum stops here with B Integer out of range "
      "[61440]"}},
    {"a jump that reaches a later line", "10 GO TO 15\n20 GO SUB 1e1: RESTORE 15: GO TO x\n",
     {"line 1: column 10: note: GO TO 15 reaches line 20 [15]",
      "line 2: column 34: warning: the variable x is assigned nowhere: the Spectrum stops here with 2 Variable not "
      "found [x]"}},
    {"FN without DEF FN", "10 DEF FN f(x)=x\n20 PRINT FN f(1),FN g(2),FN f$(3)\n",
     {"line 2: column 21: warning: FN g without DEF FN g: the Spectrum stops here with P FN without DEF [g]",
      "line 2: column 29: warning: FN f$ without DEF FN f$: the Spectrum stops here with P FN without DEF [f$]"}},
    {"arrays never DIMmed", "10 DIM a(3): LET a(1)=2: LET b(1)=a(1): PRINT c(2)\n",
     {"line 1: column 30: warning: the array b() is DIMmed nowhere: the Spectrum stops here with 2 Variable not "
      "found [b]",
      "line 1: column 47: warning: the array c() is DIMmed nowhere: the Spectrum stops here with 2 Variable not "
      "found [c]"}},
    {"an array is no variable of the same name", "10 DIM a(3): PRINT a\n",
     {"line 1: column 20: warning: the variable a is assigned nowhere: the Spectrum stops here with 2 Variable not "
      "found [a]"}},
    {"variables assigned nowhere", "10 LET x=y: INPUT n: READ r: FOR i=1 TO n: NEXT i: PRINT Total Sum,a$,b$(2)\n20 DATA 1\n",
     {"line 1: column 10: warning: the variable y is assigned nowhere: the Spectrum stops here with 2 Variable not "
      "found [y]",
      "line 1: column 58: warning: the variable totalsum is assigned nowhere: the Spectrum stops here with 2 Variable "
      "not found [Total Sum]",
      "line 1: column 68: warning: the string a$ is assigned nowhere: the Spectrum stops here with 2 Variable not "
      "found [a$]",
      "line 1: column 71: warning: the string b$ is assigned nowhere: the Spectrum stops here with 2 Variable not "
      "found [b$]"}},
    {"strings made every way", "10 LET a$=\"x\": DIM b$(3): LOAD \"\" DATA c$(): INPUT LINE d$\n"
                               "20 PRINT a$(1),b$,b$(2),c$(1),d$: LET a$(1)=\"y\"\n", {}},
    {"a slice assigned to a string that is not there", "10 LET a$(2)=\"x\"\n",
     {"line 1: column 8: warning: the string a$ is assigned nowhere: the Spectrum stops here with 2 Variable not "
      "found [a$]"}},
    {"NEXT without FOR", "10 LET i=1: NEXT i: NEXT j\n",
     {"line 1: column 18: warning: NEXT i with no FOR i: the Spectrum stops here with 1 NEXT without FOR [i]",
      "line 1: column 26: warning: NEXT j with no FOR j: the Spectrum stops here with 2 Variable not found [j]"}},
    {"READ with no DATA", "10 READ a: READ b\n",
     {"line 1: column 4: warning: READ with no DATA in the program: the Spectrum stops here with E Out of DATA [READ]",
      "line 1: column 12: warning: READ with no DATA in the program: the Spectrum stops here with E Out of DATA "
      "[READ]"}},
    {"128 keywords on the 48K", "10 PLAY \"a\": SPECTRUM\n",
     {"line 1: column 4: warning: PLAY is a 128 keyword: the 48K stops here with C Nonsense in BASIC [PLAY]",
      "line 1: column 14: warning: SPECTRUM is a 128 keyword: the 48K stops here with C Nonsense in BASIC "
      "[SPECTRUM]"}},
    {"DEF FN: parameters are bound, a body counts where it is called",
     "10 DEF FN f(x,s$)=x+y+LEN s$(2 TO )\n20 DEF FN g(z)=z*w+FN h(z)\n30 PRINT FN f(1,\"ab\")\n",
     {"line 3: column 13: warning: FN f: the variable y is assigned nowhere: the Spectrum stops here with 2 "
      "Variable not found [f]"}},
    {"DATA items are read by READ, not looked at", "10 READ a\n20 DATA q, 2\n", {}},
    {"MERGE can bring anything", "10 MERGE \"more\"\n20 PRINT x: GO TO 1000: PLAY \"a\"\n",
     {"line 2: column 25: warning: PLAY is a 128 keyword: the 48K stops here with C Nonsense in BASIC [PLAY]"}},
    {"strings, REM and computed targets", "10 PRINT \"x\";y$: REM PRINT z\n15 LET y$=\"\": GO TO 10*n\n",
     {"line 2: column 24: warning: the variable n is assigned nowhere: the Spectrum stops here with 2 Variable not "
      "found [n]"}},
};

// Makes one test of each row. gtest needs the generated names to be unique within the suite, so
// give each new row a name of its own.
INSTANTIATE_TEST_SUITE_P(RunWarnings, FindingTable, testing::ValuesIn(kCases), testutil::CaseName());

TEST(RunWarnings, The128HasPlayAndSpectrum) {
  // The arguments are labels off, 128 on. The same source gives two warnings in the table, so the
  // flag alone makes the difference.
  EXPECT_TRUE(findings_of("10 PLAY \"a\": SPECTRUM\n", false, true).empty());
}

TEST(RunWarnings, LabelsModeTargetsAndNames) {
  // The jump to @top gives no finding, while the numeric 9000 is still judged in labels mode.
  // Columns count the text as written, label included: n stands at column 13 of the first line.
  EXPECT_EQ(findings_of("@top: PRINT n\nGO TO @top: GO TO 9000\n", true),
            (std::vector<std::string>{
                "line 1: column 13: warning: the variable n is assigned nowhere: the Spectrum stops here with 2 "
                "Variable not found [n]",
                "line 2: column 19: warning: GO TO 9000 is past the last line: the program ends here with 0 OK [9000]"}));
}

// Guards against false alarms on whole programs. Only files directly in the directory are read,
// not those in subdirectories.
TEST(RunWarnings, TheShippedExamplesGetNone) {
  int examples = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(TAPELOOM_SOURCE_DIR) + "/examples")) {
    const std::string name = entry.path().filename().string();
    // Both endings are needed: a name in ".lbas" does not end with ".bas", because the dot comes
    // before the l.
    if (!name.ends_with(".bas") && !name.ends_with(".lbas")) continue;
    // Binary mode keeps the bytes as stored, so no line-end translation changes the text before it
    // is read.
    std::ifstream file(entry.path(), std::ios::binary);
    ASSERT_TRUE(file) << name;
    std::stringstream text;
    text << file.rdbuf();
    // The extension chooses labels mode. The machine stays the 48K, so an example that uses PLAY
    // or SPECTRUM would fail here.
    EXPECT_EQ(findings_of(text.str(), name.ends_with(".lbas")), std::vector<std::string>{}) << name;
    ++examples;
  }
  // Without a minimum count, a directory with no matching files would let the test pass with
  // nothing checked.
  EXPECT_GE(examples, 5);
}

}  // namespace
}  // namespace tapeloom::analysis
