// What the analysis takes from the converter: keywords where it stores
// keyword codes, the stored forms of numbers, and the faults of every line.

#include "lsp/analysis.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tapeloom::lsp {
namespace {

/// The texts of the tokens of `type` in `text`.
std::vector<std::string> texts_of(std::string_view text, const Analysis& analysis, TokenType type) {
  std::vector<std::string> texts;
  for (const Token& token : analysis.tokens) {
    if (token.type == type) texts.emplace_back(text.substr(token.offset, token.length));
  }
  return texts;
}

TEST(Analysis, KeywordsAreWhereTheTokeniserStoresThem) {
  const std::string text =
      "10 PRINTER: goto 20: GO  TO 10: DEFFN a(x)=x: LET printer=1\n"
      "20 PRINT \"GO TO \\a\";FN a(2): REM GO TO \\b\n";
  const Analysis a = analyse(text, {});
  // PRINTER is a name; GO with two blanks before TO is none either, TO is.
  // The 48K's editor then refuses the line.
  ASSERT_EQ(a.faults.size(), 1u);
  EXPECT_EQ(a.faults[0].kind, LineFault::Kind::refusal);
  EXPECT_EQ(texts_of(text, a, TokenType::keyword),
            (std::vector<std::string>{"goto", "TO", "DEFFN", "LET", "PRINT", "FN", "REM"}));
  EXPECT_EQ(texts_of(text, a, TokenType::string), (std::vector<std::string>{"\"GO TO \\a\""}));
  // A REM keeps its escapes as typed.
  EXPECT_EQ(texts_of(text, a, TokenType::escape), (std::vector<std::string>{"\\a"}));
  EXPECT_EQ(texts_of(text, a, TokenType::rem_text), (std::vector<std::string>{"GO TO \\b"}));
  EXPECT_EQ(texts_of(text, a, TokenType::line_number), (std::vector<std::string>{"10", "20"}));
  EXPECT_EQ(texts_of(text, a, TokenType::number), (std::vector<std::string>{"20", "10", "1", "2"}));
  ASSERT_EQ(a.def_fns.size(), 1u);
  EXPECT_EQ(a.def_fns[0].name, "a");
  ASSERT_EQ(a.fn_uses.size(), 1u);
  EXPECT_EQ(text.substr(a.fn_uses[0].offset, 1), "a");
}

TEST(Analysis, NumbersKeepTheFormTheConverterStored) {
  const std::string text = "10 PRINT 0.1, 1 0, BIN 101\n";
  const Analysis a = analyse(text, {});
  ASSERT_EQ(a.numbers.size(), 3u);
  EXPECT_EQ(text.substr(a.numbers[0].offset, a.numbers[0].length), "0.1");
  EXPECT_EQ(a.numbers[0].form, (NumberForm{0x7D, 0x4C, 0xCC, 0xCC, 0xCD}));
  EXPECT_EQ(text.substr(a.numbers[1].offset, a.numbers[1].length), "1 0");
  EXPECT_EQ(a.numbers[1].form, (NumberForm{0, 0, 10, 0, 0}));
  EXPECT_TRUE(a.numbers[2].binary);
  EXPECT_EQ(a.numbers[2].form, (NumberForm{0, 0, 5, 0, 0}));
}

TEST(Analysis, ALineLeftOutNamesNothing) {
  // Line 10 is refused once its names were read: nothing assigns x then,
  // and a run stops at line 20.
  const std::string text = "10 LET x=1e999: GO TO 20\n20 PRINT x\n";
  const Analysis a = analyse(text, {});
  ASSERT_EQ(a.faults.size(), 1u);
  EXPECT_TRUE(a.refs.targets.empty());
  ASSERT_EQ(a.refs.names.size(), 1u);
  EXPECT_EQ(a.refs.names[0].text.offset, text.rfind('x'));
  ASSERT_EQ(a.findings.size(), 1u);
  EXPECT_EQ(a.findings[0].text.offset, text.rfind('x'));
}

TEST(Analysis, LabelsModeComesFromTheOptionsLine) {
  const std::string text = "# tapeloom -l\n@top: PRINT\n  @two:\nGO TO @top\n";
  const Analysis a = analyse(text, {});
  EXPECT_TRUE(a.faults.empty());
  EXPECT_EQ(texts_of(text, a, TokenType::label), (std::vector<std::string>{"@top:", "@two:", "@top"}));
  EXPECT_EQ(texts_of(text, a, TokenType::comment), (std::vector<std::string>{"# tapeloom -l"}));
  EXPECT_EQ(texts_of(text, a, TokenType::number), (std::vector<std::string>{}));
}

}  // namespace
}  // namespace tapeloom::lsp
