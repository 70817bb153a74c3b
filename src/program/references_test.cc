/*
 * Checks read_references from the source text to the targets it gives back. Most cases go through
 * one table: targets_of reads a source, turns each target into a short string, and the
 * parameterised test compares the list with the row's expected strings, order included. Separate
 * tests cover what those strings do not show: line number spans, `first_target`, offsets in a long
 * source, and sources that must be refused with Error.
 */
#include "program/references.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_case_name.h"

namespace tapeloom::program {
namespace {

/// Each target of `source` as "KIND [text] value->line @line:column", the
/// value and line left out for a computed target ("?"), the line "end" past
/// the last one.
std::vector<std::string> targets_of(std::string_view source, bool labels = false) {
  Settings settings;
  settings.use_labels = labels;
  const ProgramReferences refs = read_references(source, settings);
  std::vector<std::string> out;
  for (const Target& t : refs.targets) {
    std::string s = std::string(kind_name(t.kind)) + " [";
    // The text is cut out of the original source by the target's byte offset and length, so a
    // wrong span fails a case even when its value and line are right.
    s += std::string(source.substr(t.text.offset, t.text.length)) + "] ";
    if (!t.literal) {
      s += "?";
    } else {
      s += std::to_string(t.value) + "->" +
           (t.reached == kNoLine ? std::string("end") : std::to_string(refs.lines[t.reached].number));
    }
    s += " @" + std::to_string(t.srcline) + ":" + std::to_string(t.column);
    out.push_back(s);
  }
  return out;
}

struct Case {
  const char* name;
  const char* source;
  std::vector<std::string> targets;
};

class TargetTable : public testing::TestWithParam<Case> {};

TEST_P(TargetTable, FindsEveryTargetWhereTheConverterStoresTheKeyword) {
  EXPECT_EQ(targets_of(GetParam().source), GetParam().targets) << GetParam().source;
}

const Case kCases[] = {
    {"spellings (\"go  sub\" is no keyword)", "10 GO TO 20\n20 goto 10: GoSub 30: go  sub 30\n30 GOTO 20\n",
     {"GO TO [20] 20->20 @1:10", "GO TO [10] 10->10 @2:9", "GO SUB [30] 30->30 @2:19", "GO TO [20] 20->20 @3:9"}},
    {"every statement", "10 RUN 20: RESTORE 30: LIST 10: LLIST 20\n20 SAVE \"x\" LINE 10: INPUT LINE a$\n30 DATA 1\n",
     {"RUN [20] 20->20 @1:8", "RESTORE [30] 30->30 @1:20", "LIST [10] 10->10 @1:29",
      "LLIST [20] 20->20 @1:39", "LINE [10] 10->10 @2:18"}},
    {"no argument, no target", "10 RUN: RESTORE : LIST\n", {}},
    {"list to a stream", "10 LIST #3, 10: LIST #3\n", {"LIST [10] 10->10 @1:13"}},
    {"then", "10 IF a THEN GO TO 10\n", {"GO TO [10] 10->10 @1:20"}},
    {"blanks and leading zeros", "10 GO TO   0010   : STOP\n", {"GO TO [0010] 10->10 @1:12"}},
    {"the ROM's value", "10 GO TO 1e1: GO TO 10.4: GO TO 9.5: GO TO 11: GO TO 99999\n",
     {"GO TO [1e1] 10->10 @1:10", "GO TO [10.4] 10->10 @1:21", "GO TO [9.5] 10->10 @1:33",
      "GO TO [11] 11->end @1:44", "GO TO [99999] 65536->end @1:54"}},
    {"reaches the next line", "10 GO TO 15\n20 GO SUB 0\n",
     {"GO TO [15] 15->20 @1:10", "GO SUB [0] 0->10 @2:11"}},
    {"computed", "10 GO TO 10+x: GO TO n: GO TO VAL \"10\": GO TO -10: GO TO (10)\n",
     {"GO TO [10+x] ? @1:10", "GO TO [n] ? @1:22", "GO TO [VAL \"10\"] ? @1:31", "GO TO [-10] ? @1:47",
      "GO TO [(10)] ? @1:58"}},
    {"strings and REM", "10 PRINT \"GO TO 20\": GO TO 10: REM GO TO 30\n20 PRINT \"a:GO TO\";: GO TO 20\n",
     {"GO TO [10] 10->10 @1:28", "GO TO [20] 20->20 @2:28"}},
    {"not the keyword", "10 LET agoto=1: LET gotox=2: GO TO 10\n", {"GO TO [10] 10->10 @1:36"}},
    {"continuation lines and comment lines",
     "# a comment\n10 PRINT 1: \\\n  GO TO \\\n20\n\n# another\n20 GO \\\nTO 10\n",
     {"GO TO [20] 20->20 @4:1", "GO TO [10] 10->10 @8:4"}},
    {"UTF-8 counts once", "10 PRINT \"£é\": GO TO 10\n", {"GO TO [10] 10->10 @1:22"}},
    {"carriage returns", "10 GO TO 20\r\n20 GO TO 10\r\n", {"GO TO [20] 20->20 @1:10", "GO TO [10] 10->10 @2:10"}},
    {"escapes", "10 PRINT \"\\{65}\": GO TO 10\n", {"GO TO [10] 10->10 @1:25"}},
};

INSTANTIATE_TEST_SUITE_P(References, TargetTable, testing::ValuesIn(kCases), testutil::CaseName());

TEST(References, GivesEachLineItsNumberAndTheSpanOfItsDigits) {
  // A byte-order mark and two blanks stand before the first number, and the second has a leading
  // zero and a tab after it. The span must hold "020" as written, although the number is 20. The
  // comment line counts as a physical line, hence srcline 3.
  const std::string source = "\xEF\xBB\xBF  10 PRINT\n#x\n 020\tGO TO 10\n";
  const ProgramReferences refs = read_references(source, Settings{});
  ASSERT_EQ(refs.lines.size(), 2u);
  EXPECT_EQ(refs.lines[0].number, 10);
  EXPECT_EQ(source.substr(refs.lines[0].number_text.offset, refs.lines[0].number_text.length), "10");
  EXPECT_EQ(refs.lines[1].number, 20);
  EXPECT_EQ(source.substr(refs.lines[1].number_text.offset, refs.lines[1].number_text.length), "020");
  EXPECT_EQ(refs.lines[1].srcline, 3);
  EXPECT_EQ(refs.first_target, (std::vector<size_t>{0, 0}));
}

TEST(References, LongSourcesKeepTheirOffsetsAcrossReads) {
  // Far beyond the reader's 4096 bytes of read-ahead.
  std::string source;
  // Every line names itself, so both its number and its target are known from n. The 900 lines
  // make 12384 bytes, about three times the read-ahead.
  for (int n = 1; n <= 900; ++n) source += std::to_string(n) + " GO TO " + std::to_string(n) + "\n";
  const ProgramReferences refs = read_references(source, Settings{});
  ASSERT_EQ(refs.targets.size(), 900u);
  for (int n = 1; n <= 900; ++n) {
    // With one target a line and numbers from 1, the target of line n is at index n - 1.
    const Target& t = refs.targets[n - 1];
    ASSERT_EQ(source.substr(t.text.offset, t.text.length), std::to_string(n));
    ASSERT_EQ(refs.lines[t.reached].number, n);
  }
}

TEST(References, RefusesWhatTheConverterRefuses) {
  // In turn: a line without a number, numbers that go down, and an escape whose code is too large
  // for a byte.
  for (const char* source : {"PRINT\n", "20 PRINT\n10 PRINT\n", "10 PRINT \"\\{999}\"\n"}) {
    EXPECT_THROW(read_references(source, Settings{}), Error) << source;
  }
}

}  // namespace
}  // namespace tapeloom::program
