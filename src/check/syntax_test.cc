// The syntax check on typed lines. Every verdict and position in these
// tables was first seen on the ROM itself (the 48K's editor, or the 128's
// ROM 0, given the same line); tests/rom/ repeats such comparisons on the
// machine.

#include "check/syntax.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "check/typed_line.h"
#include "translate/keywords.h"

namespace tapeloom::check {
namespace {

/// A typed line from readable text: "{print}" stands for the keyword code,
/// every other character for itself.
std::vector<uint8_t> typed(std::string_view text) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{') {
      const size_t close = text.find('}', i);
      const std::string_view word = text.substr(i + 1, close - i - 1);
      uint8_t code = 0;
      for (const Keyword& k : tokens) {
        if (k.text == word) code = k.code;
      }
      EXPECT_NE(code, 0) << word;
      bytes.push_back(code);
      i = close;
    } else {
      bytes.push_back(static_cast<uint8_t>(text[i]));
    }
  }
  bytes.push_back(kLineEnd);
  return bytes;
}

Verdict check(std::string_view text, Basic basic = Basic::spectrum48) {
  const std::vector<uint8_t> bytes = typed(text);
  TypedLine line;
  make_typed_line(bytes, line);
  return check_syntax(line.bytes.data(), basic);
}

struct Case {
  std::string_view text;
  int offset;  ///< -1: accepted
  Fault fault = Fault::none;
};

void expect_cases(const std::vector<Case>& cases, Basic basic = Basic::spectrum48) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    const Verdict v = check(c.text, basic);
    EXPECT_EQ(v.accepted, c.offset < 0);
    if (c.offset >= 0) {
      EXPECT_EQ(v.offset, static_cast<size_t>(c.offset));
      EXPECT_EQ(v.fault, c.fault);
    }
  }
}

TEST(CheckSyntax, TheIssuesExamples) {
  expect_cases({
      {"{let}=5", 1, Fault::variable_needed},
      {"{print}\"hello", 7, Fault::string_unclosed},
      {"{if}a{then}100", 4, Fault::not_a_command},
      {"{for}i=1 10", 5, Fault::expected_byte},
      {"DEFFNa(x)=x*x", 1, Fault::not_a_command},
      {"\x90;\x91", 1, Fault::not_a_command},
      {"{print}\x90;\x91", 1, Fault::operand_needed},
      {"{let}\xA4=1", 1, Fault::variable_needed},
  });
}

// As the 128's ROM 0 checks the same lines: SPECTRUM and PLAY are commands
// there, the RAM disk's '!' goes before a tape command's name, and CAT,
// ERASE and FORMAT take other operands than on the 48K.
TEST(CheckSyntax, The128sOwnRules) {
  expect_cases(
      {
          {"{play}\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\",\"h\"", -1},
          {"{play}\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\",\"h\",\"i\"", 36, Fault::too_many_strings},
          {"{play}1", 2, Fault::string_needed},
          {"{play}", 1, Fault::operand_needed},
          {"{play}\"a\";\"b\"", 4, Fault::statement_end},
          {"{spectrum}", -1},
          {"{spectrum}1", 1, Fault::statement_end},
          {"{if}1{then}{spectrum}:{play}\"a\"", -1},
          {"{let}{play}=1", 1, Fault::variable_needed},
          {"{cat}!", -1},
          {"{cat}", 1, Fault::expected_byte},
          {"{cat}1", 1, Fault::expected_byte},
          {"{save}!\"x\"{code}16384,6912", -1},
          {"{load}!\"x\"{data}b$()", -1},
          {"{merge}!\"x\"{code}", 5, Fault::merge_only_program},
          {"{save}!!\"x\"", 2, Fault::operand_needed},
          {"{erase}!\"x\"", -1},
          {"{erase}\"x\"", 1, Fault::expected_byte},
          {"{erase}!1", 3, Fault::string_needed},
          {"{format}\"p\";9600", -1},
          {"{format}\"p\"", 4, Fault::expected_byte},
          {"{format}1;1", 2, Fault::string_needed},
          {"{move}\"a\",\"b\"", -1},
      },
      Basic::spectrum128);
  // The same lines on the 48K: PLAY and SPECTRUM are graphics characters,
  // '!' no part of a tape command, and CAT, ERASE and FORMAT those of the
  // Interface 1's syntax.
  expect_cases({
      {"{play}\"a\"", 1, Fault::not_a_command},
      {"{spectrum}", 1, Fault::not_a_command},
      {"{save}!\"x\"", 1, Fault::operand_needed},
      {"{cat}", -1},
      {"{cat}!", 1, Fault::statement_end},
      {"{erase}\"x\"", -1},
      {"{format}\"p\"", -1},
  });
}

TEST(CheckSyntax, StatementsAndThen) {
  expect_cases({
      {"", -1},
      {"{print}1", -1},
      {"{print}1:{print}2:", -1},
      {"::{cls}", -1},
      {"{if}a{then}", -1},  // the 48K takes an empty statement after THEN
      {"{if}a{then}{print}1:{cls}", -1},
      {"{print}1;2 x", 5, Fault::statement_end},
      {"{rem}anything \" at all", -1},
      {"{cls}1", 1, Fault::statement_end},
  });
}

TEST(CheckSyntax, Expressions) {
  expect_cases({
      {"{print}-{sin}1+2*3^4=5{or}6{and}7", -1},
      {"{print}\"a\"-\"b\"", 4, Fault::string_operator},
      {"{print}\"a\"{and}1", -1},
      {"{print}1{and}\"a\"", 6, Fault::number_needed},
      {"{print}{len}1", 3, Fault::string_needed},
      {"{print}{usr}\"a\"", -1},
      {"{print}{inkey$}1", 2, Fault::statement_end},
      {"{print}{inkey$}#1", -1},
      {"{print}\"a\"\"b\"", -1},
      {"{print}(1", 3, Fault::expected_byte},
      {"{print}{fn}a(1,\"x\")+{code}{fn}b$()", -1},
      {"{print}{fn}a(1,\"x\")+{fn}b$()", 16, Fault::number_needed},
      {"{print}{fn}ab(1)", 3, Fault::expected_byte},
      {"{print}{screen$}(1,2)+{str$}{attr}(1,2)", -1},
  });
}

TEST(CheckSyntax, NumericValueBeforeABracket) {
  // The 48K reads a bracket after a long name or an array element as an
  // operator that wants a string.
  expect_cases({
      {"{print}ab(\"x\"", -1},
      {"{print}ab(\"x\")", 7, Fault::statement_end},
      {"{print}a(1)(\"x\"", -1},
      {"{print}a(1)(2)", 7, Fault::string_needed},
  });
}

TEST(CheckSyntax, NumberLiterals) {
  expect_cases({
      {"{print}1e200", 6, Fault::number_too_big},
      {"{print}0e200", 6, Fault::number_too_big},
      {"{print}0e64", 5, Fault::number_too_big},
      {"{print}0e63", -1},
      {"{print}1.5e-3+.5+1.", -1},
      {"{print}1e", 3, Fault::digit_needed},
      {"{print}.x", 2, Fault::digit_needed},
      {"{print}{bin}101", -1},
  });
}

TEST(CheckSyntax, Commands) {
  expect_cases({
      {"{for}i=1{to}10{step}2", -1},
      {"{print}a$(1,2{to}3)", -1},
      {"{print}{at}x,y;{tab}z;{ink}2;\"x\"", -1},
      {"{input}\"a\";b;{line}c$", -1},
      {"{save}\"x\"{code}1,2", -1},
      {"{save}\"x\"{code}1", 6, Fault::save_code_needs_both},
      {"{merge}\"x\"{screen$}", 4, Fault::merge_only_program},
      {"{def fn}a(x,y)=x*y:{print}q", -1},
  });
}

TEST(CheckSyntax, Reasons) {
  EXPECT_EQ(fault_text(check("{let}=5")), "a variable must follow LET");
  EXPECT_EQ(fault_text(check("{print}(1")), "')' expected");
  EXPECT_EQ(fault_text(check("{print}1{and}\"a\"")), "a number is needed here, not a string");
  EXPECT_EQ(fault_text(check("{for}i=1 10")), "'TO' expected");
}

TEST(TypedLine, DropsHiddenFormsAndKeepsOffsets) {
  // PRINT 1 (with its form) ; 2 (with its form), then 0x0D.
  const std::vector<uint8_t> stored = {0xF5, '1', 0x0E, 0, 0, 1, 0, 0, ';', '2', 0x0E, 0, 0, 2, 0, 0, 0x0D};
  TypedLine line;
  make_typed_line(stored, line);
  ASSERT_EQ(line.length, 4u);
  EXPECT_EQ(line.bytes[3], '2');
  EXPECT_EQ(line.bytes[4], kLineEnd);
  EXPECT_EQ(stored_offset(stored, 0), 0u);
  EXPECT_EQ(stored_offset(stored, 2), 8u);
  EXPECT_EQ(stored_offset(stored, 3), 9u);
  EXPECT_EQ(stored_offset(stored, 4), 16u);  // the closing 0x0D
  EXPECT_EQ(stored_offset(stored, 9), 16u);
  // A marker too near the end for a form, in a string, after REM or as an
  // INK code's operand is a byte of its own.
  for (const std::vector<uint8_t>& kept : {std::vector<uint8_t>{0xF5, 0x0E, 1, 2, 0x0D},
                                           std::vector<uint8_t>{0xF5, '"', 0x0E, 1, 2, 3, 4, 5, '"', 0x0D},
                                           std::vector<uint8_t>{0xEA, 0x0E, 1, 2, 3, 4, 5, 0x0D},
                                           std::vector<uint8_t>{0xF5, 0x10, 0x0E, '1', 0, 0, 1, 0, 0, 0x0D}}) {
    make_typed_line(kept, line);
    EXPECT_EQ(line.length, kept.size() - 1);
  }
}

}  // namespace
}  // namespace tapeloom::check
