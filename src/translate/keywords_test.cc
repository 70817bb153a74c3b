// The keyword table: its size, its codes, its order and its texts.

#include "translate/keywords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>

namespace tapeloom {
namespace {

// Tallies the rows by code. With 93 rows and 93 codes from 0xA3 to 0xFF, a doubled code shows up
// twice: as a count of 2 for itself and a count of 0 for the code it displaced.
TEST(Keywords, NinetyThreeRowsOneForEachCode) {
  ASSERT_EQ(tokens.size(), 93u);
  // One counter for each value a uint8_t can hold, so a row's code cannot index past the end.
  std::array<int, 256> seen{};
  for (const Keyword& k : tokens) ++seen[k.code];
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(seen[code], code >= 0xA3 ? 1 : 0) << "code " << code;
  }
}

// Ties a sample of the enumerators to the table through keyword_for_code, so a constant and a row
// that disagree about a code are caught even when the table is consistent in itself.
TEST(Keywords, NamedCodesAreTheirKeywords) {
  const std::pair<uint8_t, std::string_view> named[] = {
      {kSpectrumCode, "spectrum"}, {kPlayCode, "play"},    {kRndCode, "rnd"},         {kScreenCode, "screen$"},
      {kValStrCode, "val$"},       {kCodeCode, "code"},    {kNotCode, "not"},         {kBinCode, "bin"},
      {kLessEqualCode, "<="},      {kNotEqualCode, "<>"},  {kDefFnCode, "def fn"},    {kCircleCode, "circle"},
      {kOverCode, "over"},         {kRemCode, "rem"},      {kInputCode, "input"},     {kLoadCode, "load"},
      {kSaveCode, "save"},         {kIfCode, "if"},        {kClearCode, "clear"},     {kCopyCode, "copy"},
  };
  for (const auto& [code, text] : named) {
    // A null row ends the test here, because the next line dereferences the result.
    ASSERT_NE(keyword_for_code(code), nullptr);
    EXPECT_EQ(keyword_for_code(code)->text, text);
  }
}

TEST(Keywords, DescendingOrderExceptValDollar) {
  // The order of processing is the codes from 0xFF down, with 0xAE (val$)
  // moved between 0xB1 (len) and 0xB0 (val).
  std::array<uint8_t, 93> expected{};
  size_t n = 0;
  // 0xFF goes to row 0 and 0xB1 to row 78. At 0xB0 two codes are written, 0xAE in row 79 and 0xB0
  // in row 80; 0xAF takes row 81, 0xAE is passed over, and 0xAD takes row 82, back in step with
  // 0xFF minus the code.
  for (int code = 0xFF; code >= 0xA3; --code) {
    if (code == 0xAE) continue;
    if (code == 0xB0) expected[n++] = 0xAE;
    expected[n++] = static_cast<uint8_t>(code);
  }
  // One code skipped and one inserted leaves 0xFF - 0xA3 + 1 = 93 writes, which fill `expected`
  // exactly; with fewer, the comparison would run against leftover zeros.
  ASSERT_EQ(n, 93u);
  for (size_t i = 0; i < tokens.size(); ++i) {
    EXPECT_EQ(tokens[i].code, expected[i]) << "row " << i << " \"" << tokens[i].text << "\"";
  }
  // The row of a main text, alternatives not considered. A text that is not in the table gives
  // tokens.size().
  const auto at = [](std::string_view text) {
    return std::find_if(tokens.begin(), tokens.end(), [&](const Keyword& k) { return k.text == text; }) -
           tokens.begin();
  };
  // The neighbours are checked by text as well, so rows with the right codes but swapped texts
  // would still fail.
  EXPECT_EQ(at("val$"), at("len") + 1);
  EXPECT_EQ(at("val"), at("val$") + 1);
}

// `texts` is in ascending code order, the reverse of the table's, and is indexed by the code less
// 0xA3: 0xB0 gives 13, which is "val".
TEST(Keywords, EveryCodeHasItsText) {
  // The ZX Spectrum character set from 0xA3 up.
  static const char* const texts[93] = {
      "spectrum", "play",   "rnd",    "inkey$", "pi",      "fn",     "point",   "screen$", "attr",
      "at",       "tab",    "val$",   "code",   "val",     "len",    "sin",     "cos",     "tan",
      "asn",      "acs",    "atn",    "ln",     "exp",     "int",    "sqr",     "sgn",     "abs",
      "peek",     "in",     "usr",    "str$",   "chr$",    "not",    "bin",     "or",      "and",
      "<=",       ">=",     "<>",     "line",   "then",    "to",     "step",    "def fn",  "cat",
      "format",   "move",   "erase",  "open #", "close #", "merge",  "verify",  "beep",    "circle",
      "ink",      "paper",  "flash",  "bright", "inverse", "over",   "out",     "lprint",  "llist",
      "stop",     "read",   "data",   "restore", "new",    "border", "continue", "dim",    "rem",
      "for",      "go to",  "go sub", "input",  "load",    "list",   "let",     "pause",   "next",
      "poke",     "print",  "plot",   "run",    "save",    "randomize", "if",   "cls",     "draw",
      "clear",    "return", "copy",
  };
  // `code` is an int because a uint8_t can never exceed 0xFF, and the loop would not end.
  for (int code = 0xA3; code <= 0xFF; ++code) {
    const Keyword* k = keyword_for_code(static_cast<uint8_t>(code));
    ASSERT_NE(k, nullptr) << code;
    EXPECT_EQ(k->code, code);
    EXPECT_EQ(k->text, texts[code - 0xA3]) << "code " << code;
  }
  // 0xA2 is the last value below the keyword codes, the boundary the lookup has to refuse.
  EXPECT_EQ(keyword_for_code(0xA2), nullptr);
  EXPECT_EQ(keyword_for_code(0x00), nullptr);
}

TEST(Keywords, SixAlternatives) {
  struct Case {
    uint8_t code;
    std::string_view text;
    std::string_view alternative;
  };
  const Case cases[] = {
      {0xF9, "randomize", "randomise"}, {0xED, "go sub", "gosub"}, {0xEC, "go to", "goto"},
      {0xD4, "close #", "close#"},      {0xD3, "open #", "open#"}, {0xCE, "def fn", "deffn"},
  };
  std::set<uint8_t> with_alternative;
  for (const Keyword& k : tokens) {
    if (!k.alternative.empty()) with_alternative.insert(k.code);
  }
  // Six codes in the set, together with the six distinct cases each found in it below, mean that
  // no other row carries an alternative.
  EXPECT_EQ(with_alternative.size(), 6u);
  for (const Case& c : cases) {
    const Keyword* k = keyword_for_code(c.code);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->text, c.text);
    EXPECT_EQ(k->alternative, c.alternative);
    EXPECT_TRUE(with_alternative.count(c.code)) << c.text;
  }
}

TEST(Keywords, TextShapes) {
  // Lower-case ASCII, 2 to 9 characters, at most one blank inside, '#' or
  // '$' only at the end, and operator signs only in "<>", ">=" and "<=".
  std::set<std::string_view> all;
  for (const Keyword& k : tokens) {
    for (std::string_view text : {k.text, k.alternative}) {
      // An empty alternative is passed over, since front() and back() are undefined on an empty
      // view.
      if (text.empty()) continue;
      SCOPED_TRACE(std::string(text));
      // One set takes both columns, so an alternative that equals another row's text counts as a
      // duplicate too.
      EXPECT_TRUE(all.insert(text).second) << "text twice";
      EXPECT_GE(text.size(), 2u);
      EXPECT_LE(text.size(), 9u);
      EXPECT_NE(text.front(), ' ');
      EXPECT_NE(text.back(), ' ');
      EXPECT_LE(std::count(text.begin(), text.end(), ' '), 1);
      // An operator text is accepted whole; in any other text its signs fail the character test
      // below.
      const bool operator_text = text == "<>" || text == ">=" || text == "<=";
      for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool ok = (c >= 'a' && c <= 'z') || c == ' ' ||
                        ((c == '#' || c == '$') && i == text.size() - 1) || operator_text;
        EXPECT_TRUE(ok) << "character " << i;
      }
    }
  }
  // 93 main texts and 6 alternatives.
  EXPECT_EQ(all.size(), 99u);
}

TEST(Keywords, LetterRuleAndTheTextsALetterMayFollow) {
  std::set<std::string_view> exempt, may_follow;
  for (const Keyword& k : tokens) {
    for (std::string_view text : {k.text, k.alternative}) {
      // Both helpers read a character of the text, so they need one that is not empty.
      if (text.empty()) continue;
      if (!letter_rule_applies(text)) exempt.insert(text);
      if (letter_may_follow(text)) may_follow.insert(text);
    }
  }
  // Comparing whole sets catches a text wrongly let in as well as one left out. "<>" and "<=" are
  // exempt by their first character, ">=" by its second.
  EXPECT_EQ(exempt, (std::set<std::string_view>{"<>", ">=", "<="}));
  // Nothing can extend a text past its '#' or '$'.
  EXPECT_EQ(may_follow, (std::set<std::string_view>{"open #", "open#", "close #", "close#", "chr$",
                                                     "str$", "val$", "screen$", "inkey$"}));
}

TEST(Keywords, LongerTextsThatHoldAcceptableShorterOnesComeFirst) {
  // "go to" holds "to", "def fn" holds "fn", "val$" holds "val": the longer
  // text must be searched for first.
  const auto row = [](std::string_view text) {
    // Either spelling finds the row. A text in neither column gives tokens.size(), so losing one
    // of the longer texts makes its check below fail.
    for (size_t i = 0; i < tokens.size(); ++i) {
      if (tokens[i].text == text || tokens[i].alternative == text) return i;
    }
    return tokens.size();
  };
  EXPECT_LT(row("go to"), row("to"));
  EXPECT_LT(row("def fn"), row("fn"));
  EXPECT_LT(row("val$"), row("val"));
}

}  // namespace
}  // namespace tapeloom
