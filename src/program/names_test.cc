/*
 * Runs short BASIC programs through read_references and compares the names and keywords it reports
 * with expected lists, so the scan of the tokenised line, the mapping back to source positions and
 * the marking of string arrays are tested together. The table cases flatten each name to one
 * string and compare whole lists, so a missing, extra or reordered name fails as well as a wrong
 * one. The tests after the table read the result's fields directly for what those strings leave
 * out: line index, statement number and keywords.
 */
#include "program/names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/references.h"
#include "test_case_name.h"

namespace tapeloom::program {
namespace {

/// Each name of `source` as "role name" with the kind shown on the name
/// ("a()" an array, "FN f" a function, "x*" a bound parameter), then
/// "[text] @line:column".
std::vector<std::string> names_of(std::string_view source, bool labels = false) {
  Settings settings;
  settings.use_labels = labels;
  // String arrays are settled only after the whole program is read, so the kinds seen here are
  // final: with `DIM b$(5,3)` in the source, a later `b$(1)` counts as an array.
  const ProgramReferences refs = read_references(source, settings);
  std::vector<std::string> out;
  for (const NameOccurrence& n : refs.names) {
    std::string s = std::string(role_name(n.role)) + " ";
    if (n.kind == NameKind::function) s += "FN ";
    s += n.name;
    // The suffix tells the kind, not whether a '(' follows: the slice `a$(2 TO 3)` of a plain
    // string still shows as `a$`.
    if (n.kind == NameKind::number_array || n.kind == NameKind::string_array) s += "()";
    if (n.bound) s += "*";
    // The text is cut from the source by its offset, so a wrong span shows up even where the name
    // is right. The line is the physical one, counted from 1, not the BASIC line number.
    s += " [" + std::string(source.substr(n.text.offset, n.text.length)) + "] @" + std::to_string(n.srcline) +
         ":" + std::to_string(n.column);
    out.push_back(s);
  }
  return out;
}

// One program and the strings names_of must give for it, left to right, with a repeated name
// listed at each place it stands.
struct Case {
  const char* name;
  const char* source;
  std::vector<std::string> names;
};

class NameTable : public testing::TestWithParam<Case> {};

TEST_P(NameTable, FindsEveryNameWithWhatItsStatementDoes) {
  EXPECT_EQ(names_of(GetParam().source), GetParam().names) << GetParam().source;
}

// Columns count from 1 and include the line number: in `10 DIM a(3,n)` the `a` is at 8 and the `n`
// at 12. In the tape case `s$()` is an array though nothing dimensions it, because SAVE ... DATA
// names one.
const Case kCases[] = {
    {"let, long names with blanks, any case", "10 LET My Total = a + B1: LET a$=b$\n",
     {"assigned mytotal [My Total] @1:8", "read a [a] @1:19", "read b1 [B1] @1:23", "assigned a$ [a$] @1:31",
      "read b$ [b$] @1:34"}},
    {"for, next, subscripts read",
     "10 DIM a(3,n): FOR i=1 TO n STEP s: LET a(i,1)=i: NEXT i\n",
     {"dimensioned a() [a] @1:8", "read n [n] @1:12", "for_control i [i] @1:20", "read n [n] @1:27",
      "read s [s] @1:34", "assigned a() [a] @1:41", "read i [i] @1:43", "read i [i] @1:48",
      "next_control i [i] @1:56"}},
    {"input items, prompts, AT and colours",
     "10 INPUT \"n\";n;(p);AT r,c;x$,LINE l$,INK k;y,#s\n",
     {"assigned n [n] @1:14", "read p [p] @1:17", "read r [r] @1:23", "read c [c] @1:25",
      "assigned x$ [x$] @1:27", "assigned l$ [l$] @1:35", "read k [k] @1:42", "assigned y [y] @1:44",
      "read s [s] @1:47"}},
    {"read, data", "10 READ a,b$,c(i): DATA x,2\n",
     {"assigned a [a] @1:9", "assigned b$ [b$] @1:11", "assigned c() [c] @1:14", "read i [i] @1:16",
      "read x [x] @1:25"}},
    {"def fn and fn", "10 DEF FN f(x,a$)=x*y+LEN a$(x TO ): PRINT FN f(x,\"s\")\n",
     {"defined FN f [f] @1:11", "parameter x [x] @1:13", "parameter a$ [a$] @1:15", "read x* [x] @1:19",
      "read y [y] @1:21", "read a$* [a$] @1:27", "read x* [x] @1:30", "called FN f [f] @1:47",
      "read x [x] @1:49"}},
    {"string arrays only where dimensioned", "10 DIM b$(5,3): LET a$=\"abc\": PRINT a$(2 TO 3),b$(1)\n",
     {"dimensioned b$() [b$] @1:8", "assigned a$ [a$] @1:21", "read a$ [a$] @1:37",
      "read b$() [b$] @1:48"}},
    {"tape data", "10 LOAD \"x\" DATA a(): SAVE \"y\" DATA s$(): VERIFY \"\" CODE: LOAD \"\" DATA t$()\n",
     {"dimensioned a() [a] @1:18", "read s$() [s$] @1:37", "dimensioned t$() [t$] @1:72"}},
    {"numbers, BIN, strings, REM and escapes hold no names",
     "10 PRINT 1e5;2.5E-3;BIN 0101;BIN 0xFF;\"abc\";\\a;\\{65};e: REM x\n", {"read e [e] @1:54"}},
    {"keywords end names, THEN starts a statement", "10 IF a THEN LET b=c: PRINT x AND y\n",
     {"read a [a] @1:7", "assigned b [b] @1:18", "read c [c] @1:20", "read x [x] @1:29", "read y [y] @1:35"}},
    {"a name across a continuation", "10 LET ab\\\ncd=1\n", {"assigned abcd [ab\\\ncd] @1:8"}},
};

INSTANTIATE_TEST_SUITE_P(Names, NameTable, testing::ValuesIn(kCases), testutil::CaseName());

TEST(Names, LabelReferencesAreNoNames) {
  // Labels mode must be on here, as the label table is handed to the name scan only then.
  EXPECT_EQ(names_of("@top: LET n=1\nGO TO @top: PRINT n\n", true),
            (std::vector<std::string>{"assigned n [n] @1:11", "read n [n] @2:19"}));
}

TEST(Names, GiveTheirLineAndStatement) {
  const ProgramReferences refs = read_references("10 PRINT\n20 LET a=1: IF a THEN PRINT a\n", Settings{});
  // Stops the test here if the count is wrong, since the lines below index the list.
  ASSERT_EQ(refs.names.size(), 3u);
  EXPECT_EQ(refs.names[1].line, 1u);
  EXPECT_EQ(refs.names[1].statement, 2);
  EXPECT_EQ(refs.names[2].statement, 3);
  EXPECT_EQ(refs.lines[refs.names[1].line].number, 20);
}

TEST(ProgramKeywords, StandWhereTheConverterStoresThemWithTheirStatements) {
  const std::string source = "10 print a: IF a THEN GoTo 10: LET b=BIN 1: PRINT \"GO TO\": REM GO TO\n";
  const ProgramReferences refs = read_references(source, Settings{});
  std::vector<std::string> seen;
  for (const KeywordOccurrence& k : refs.keywords) {
    // The slice keeps the spelling as typed (`GoTo`), without the blanks after it.
    seen.push_back(source.substr(k.text.offset, k.text.length) + " " + std::to_string(k.statement) +
                   (k.command ? " command" : "") + " @" + std::to_string(k.srcline) + ":" + std::to_string(k.column));
  }
  // What follows THEN is a statement of its own, as the ROM counts them.
  EXPECT_EQ(seen, (std::vector<std::string>{"print 1 command @1:4", "IF 2 command @1:13", "THEN 2 @1:18",
                                            "GoTo 3 command @1:23", "LET 4 command @1:32", "BIN 4 @1:38",
                                            "PRINT 5 command @1:45", "REM 6 command @1:60"}));
}

}  // namespace
}  // namespace tapeloom::program
