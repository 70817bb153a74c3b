/*
 * Runs renumber(), to_labels() and to_numbers() on small sources and compares whole output texts,
 * so a stray byte fails a case as surely as a wrong number. Warnings are gathered through the
 * callback and compared as an ordered list. Rows that share one shape go through a parameterized
 * test, while the other tests loop over local tables of inputs and expected texts or messages.
 */
#include "renum/renumber.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_case_name.h"

namespace tapeloom::renum {
namespace {

// One row of the table, filled by position, so the order of the fields matters to every entry of
// kCases.
struct Case {
  const char* name;
  RenumberSettings settings;
  const char* source;
  const char* result;
  std::vector<std::string> warnings;
};

class RenumberTable : public testing::TestWithParam<Case> {};

// The warnings are compared even when a row lists none, so an unexpected one fails the case too.
TEST_P(RenumberTable, ChangesOnlyNumbersAndTargets) {
  const Case& c = GetParam();
  std::vector<std::string> warnings;
  const std::string result = renumber(c.source, c.settings, [&](const std::string& w) { warnings.push_back(w); });
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(warnings, c.warnings);
}

// Leaving out the range means all lines. In by(kUnset, 5, 15) the start is unset and 15 names no
// line, so numbering begins at the first line in the range: 20 stays 20 and 30 becomes 25.
RenumberSettings by(int start, int step, int first = kUnset, int last = kUnset) { return {start, step, first, last}; }

const Case kCases[] = {
    {"defaults", {}, "1 GO TO 3\n3 GO SUB 1\n", "10 GO TO 20\n20 GO SUB 10\n", {}},
    {"everything else kept",
     by(100, 100),
     "\xEF\xBB\xBF# head\r\n  5\tPRINT \"GO TO 5\";\\\r\n  a:  go to   0005 : REM GO TO 5\r\n\n7  LiSt 5\r\n",
     "\xEF\xBB\xBF# head\r\n  100\tPRINT \"GO TO 5\";\\\r\n  a:  go to   100 : REM GO TO 5\r\n\n200  LiSt 100\r\n",
     {}},
    {"a target that names no line",
     by(50, 10),
     "10 GO TO 205\n200 PRINT\n210 PRINT\n",
     "50 GO TO 70\n60 PRINT\n70 PRINT\n",
     {"line 1: column 10: warning: GO TO 205 reaches line 210, now 70"}},
    {"literals as the ROM reads them", by(100, 10), "10 GO TO 1e1: GO TO 10.4: GO TO 9.5\n",
     "100 GO TO 100: GO TO 100: GO TO 100\n", {}},
    {"unchanged numbers are left as written", by(10, 10), "10 GO TO 010: RUN 1e1\n20 GO SUB 20.0\n",
     "10 GO TO 010: RUN 1e1\n20 GO SUB 20.0\n", {}},
    {"computed targets", by(100, 10), "10 GO TO n: GO SUB 10+x\n20 RESTORE VAL \"10\"\n",
     "100 GO TO n: GO SUB 10+x\n110 RESTORE VAL \"10\"\n",
     {"line 1: column 10: warning: computed GO TO target left as it is",
      "line 1: column 20: warning: computed GO SUB target left as it is",
      "line 2: column 12: warning: computed RESTORE target left as it is"}},
    {"past the end, still past", by(1, 1), "10 GO TO 500\n20 STOP\n", "1 GO TO 500\n2 STOP\n",
     {"line 1: column 10: warning: GO TO 500 is past the last line, left as it is"}},
    {"past the end, moved past", by(1000, 10), "10 GO TO 500\n20 STOP\n", "1000 GO TO 1011\n1010 STOP\n",
     {"line 1: column 10: warning: GO TO 500 is past the last line, now 1011"}},
    {"a range keeps the rest", by(kUnset, 1, 20, 30), "10 GO TO 30\n20 GO TO 40\n30 GO TO 20\n40 GO TO 10\n",
     "10 GO TO 21\n20 GO TO 40\n21 GO TO 20\n40 GO TO 10\n", {}},
    {"a range from a number that names no line", by(kUnset, 5, 15), "10 PRINT\n20 PRINT\n30 GO TO 20\n",
     "10 PRINT\n20 PRINT\n25 GO TO 20\n", {}},
    {"an empty range", by(100, 1, 11, 19), "10 GO TO 20\n20 GO TO 10\n", "10 GO TO 20\n20 GO TO 10\n", {}},
    {"save line and list to a stream", by(100, 10), "10 SAVE \"p\" LINE 20: LIST #2,20\n20 LLIST 10\n",
     "100 SAVE \"p\" LINE 110: LIST #2,110\n110 LLIST 100\n", {}},
};

// GoogleTest allows only letters, digits and underscores in these names, while the rows' names
// hold spaces, hence the name generator.
INSTANTIATE_TEST_SUITE_P(Renumber, RenumberTable, testing::ValuesIn(kCases), testutil::CaseName());

TEST(Renumber, RefusesNumbersThatDoNotFit) {
  struct Refusal {
    RenumberSettings settings;
    const char* message;
  };
  const char* source = "10 PRINT\n20 PRINT\n30 PRINT\n40 PRINT\n";
  const Refusal refusals[] = {
      {by(9990, 5), "renumbering lines 10 to 40 from 9990 in steps of 5 would pass 9999 (the last would be 10005)"},
      {by(5, 10, 20, 30), "the new numbers 5 to 15 do not fit between lines 10 and 40"},
      {by(35, 10, 20, 30), "the new numbers 35 to 45 do not fit between lines 10 and 40"},
      {by(25, 10, 0, 20), "the new numbers 25 to 35 do not fit before line 30"},
      {by(30, 1, 40), "the new numbers 30 to 30 do not fit after line 30"},
  };
  for (const Refusal& r : refusals) {
    try {
      // The source has no targets, so there is nothing to warn about and the callback can be null.
      renumber(source, r.settings, nullptr);
      // ADD_FAILURE does not end the test, so the remaining rows still run.
      ADD_FAILURE() << "accepted: " << r.message;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), r.message);
    }
  }
}

TEST(Renumber, GivesTheConvertersMessagesForBadSources) {
  const std::pair<const char*, const char*> cases[] = {
      {"PRINT\n", "line 1: missing line number"},
      {"20 PRINT\n10 PRINT\n", "line 2: line no. not greater than previous one"},
      {"10 PRINT\n99999 PRINT\n", "line 2: line no. out of range"},
  };
  for (const auto& [source, message] : cases) {
    try {
      renumber(source, {}, nullptr);
      ADD_FAILURE() << "accepted: " << source;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), message);
    }
  }
}

}  // namespace
}  // namespace tapeloom::renum

namespace tapeloom::renum {
namespace {

// Only lines that are reached get a label; the others are indented by two spaces. In the second
// source the gaps are 2 and 5, so the step falls back to 10. There the '@' inside the string gains
// a backslash, while the one already escaped and the one after REM stay.
TEST(ToLabels, LabelsEveryLineATargetReachesAndKeepsTheRest) {
  const std::pair<const char*, const char*> cases[] = {
      // Evenly numbered: the same start and step, so computed jumps still work.
      {"10 GO TO 30\n20 GO SUB n\n30 RUN 10\n",
       "# tapeloom -l -s 10 -i 10\n@l10: GO TO @l30\n  GO SUB n\n@l30: RUN @l10\n"},
      // Not evenly numbered: from the first line in steps of 10.
      {"\xEF\xBB\xBF" "5 PRINT \"a@b\";\\@: GO TO 7\n7 STOP: REM @x\n12 GO TO 5\n",
       "\xEF\xBB\xBF# tapeloom -l -s 5 -i 10\n@l5: PRINT \"a\\@b\";\\@: GO TO @l7\n@l7: STOP: REM @x\n  GO TO @l5\n"},
      // The options line keeps its name, auto-start (as a label) and -e.
      {"# tapeloom -n 'my game' -a 20 -e\n10 PRINT\n20 GO TO 10\n",
       "# tapeloom -l -s 10 -i 10 -n 'my game' -a @l20 -e\n@l10: PRINT\n@l20: GO TO @l10\n"},
  };
  // The first source has a computed target, so this also expects a warning with a null callback to
  // do no harm.
  for (const auto& [source, result] : cases) EXPECT_EQ(to_labels(source, nullptr), result) << source;
}

TEST(ToLabels, WarnsAsTheRenumbererDoes) {
  std::vector<std::string> warnings;
  EXPECT_EQ(to_labels("10 GO TO 15: GO TO 99\n20 GO TO n\n", [&](const std::string& w) { warnings.push_back(w); }),
            "# tapeloom -l -s 10 -i 10\n  GO TO @l20: GO TO 99\n@l20: GO TO n\n");
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "line 1: column 10: warning: GO TO 15 reaches line 20, now @l20",
                          "line 1: column 20: warning: GO TO 99 is past the last line, left as it is",
                          "line 2: column 10: warning: computed GO TO target left as it is",
                      }));
}

// A line holding only a definition uses up no number: the line after "@top:" is still 100.
// References are replaced inside strings but not after REM, and "\\@" is left alone.
TEST(ToNumbers, NumbersAsTheConverterWouldAndDropsTheDefinitions) {
  const std::pair<const char*, const char*> cases[] = {
      {"# tapeloom -l -s 100 -i 5\n@top:\n  PRINT \"at @top \": GO TO @top\n@end: REM @top\nGO TO @end\n",
       "\n100 PRINT \"at 100 \": GO TO 100\n105 REM @top\n110 GO TO 105\n"},
      {"# tapeloom -l -n game -a @go\n@go: PRINT \\@: RUN @go\n", "# tapeloom -n game -a 10\n10 PRINT \\@: RUN 10\n"},
  };
  for (const auto& [source, result] : cases) EXPECT_EQ(to_numbers(source, {}), result) << source;
  // Without the settings this source would be numbered from 10 in steps of 2.
  EXPECT_EQ(to_numbers("@a: GO TO @a\nSTOP\n", by(1, 1)), "1 GO TO 1\n2 STOP\n");
}

TEST(ToNumbers, TheLabelsModeTextComesBack) {
  // Without an '@', which comes back escaped ("\\@", the same character).
  for (const char* source : {"10 GO TO 30\n20 GO SUB 10\n30 RUN 20\n", "1 LIST 3\n3 LLIST 1: PRINT \"x\"\n"}) {
    EXPECT_EQ(to_numbers(to_labels(source, nullptr), {}), source);
  }
}

TEST(Renumber, RefusesALabelsModeSource) {
  EXPECT_THROW(renumber("# tapeloom -l\nPRINT\n", {}, nullptr), Error);
  EXPECT_THROW(to_labels("# tapeloom -l\nPRINT\n", nullptr), Error);
}

}  // namespace
}  // namespace tapeloom::renum
