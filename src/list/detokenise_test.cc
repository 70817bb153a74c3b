// Line bodies to source text: each byte class, each keyword, the blank rule
// at keyword boundaries, the texts that must be broken so the tokeniser does
// not find a keyword in them, literals, DEF FN slots, and what no text can
// give. Every case is also converted back by the converter: a body comes
// back identical exactly when the lister names no problem.

#include "list/detokenise.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "list/byte_text.h"
#include "list/round_trip.h"
#include "list/test_bytes.h"
#include "translate/keywords.h"

namespace tapeloom::list {
namespace {

using namespace test_bytes;

/// A listed body and what the converter makes of it.
struct Listed {
  std::string text;
  std::vector<std::string> problems;
  std::string difference;  ///< empty when the body converts back identically
};

class Detokenise : public ::testing::Test {
 protected:
  Listed list(const Bytes& body, size_t room = kMaxLineText - 3, bool utf8 = false) {
    const ListedBody listed = list_body(body, *scratch_, room, false, utf8);
    const std::string source = "10" + (listed.text.empty() ? "" : " " + listed.text) + "\n";
    return {listed.text, listed.problems, compare_line(reconverter_, source, record(10, body))};
  }

  /// Lists `body`, expects `text`, and expects it to come back identical.
  void exact(const Bytes& body, const std::string& text) {
    const Listed listed = list(body);
    EXPECT_EQ(listed.text, text);
    EXPECT_TRUE(listed.problems.empty()) << text << ": " << listed.problems.front();
    EXPECT_EQ(listed.difference, "") << text;
  }

  /// Lists `body`, expects `text` and a problem holding `why`, and expects
  /// the converter to give other bytes.
  void inexact(const Bytes& body, const std::string& text, const std::string& why) {
    const Listed listed = list(body);
    EXPECT_EQ(listed.text, text);
    ASSERT_FALSE(listed.problems.empty()) << text;
    EXPECT_NE(listed.problems.front().find(why), std::string::npos) << listed.problems.front();
    EXPECT_NE(listed.difference, "") << text;
  }

  /// Lists `body`, expects `text`, written with byte escapes \{n}, and
  /// expects the converter to read it back to the very same bytes, with no
  /// problem named (so the lister keeps this listing).
  void escaped(const Bytes& body, const std::string& text) { exact(body, text); }

  std::unique_ptr<tapeloom::LineBuffers> scratch_ = std::make_unique<tapeloom::LineBuffers>();
  Reconverter reconverter_;
};

TEST_F(Detokenise, PrintableBytesOutsideStrings) {
  // Letters and signs other than digits, '"' and '\' are written as
  // themselves; each after PRINT, and each between two letters.
  for (int c = 0x21; c <= 0x7E; ++c) {
    if (c == '"' || c == '\\' || is_digit(static_cast<uint8_t>(c))) continue;
    const std::string ch(1, static_cast<char>(c));
    SCOPED_TRACE(ch);
    const Listed alone = list(cat({k("print"), b(ch)}));
    EXPECT_NE(alone.text.find(ch), std::string::npos);
    EXPECT_TRUE(alone.problems.empty());
    EXPECT_EQ(alone.difference, "");
    const Listed between = list(b("x" + ch + "y"));
    EXPECT_TRUE(between.problems.empty());
    EXPECT_EQ(between.difference, "");
  }
}

TEST_F(Detokenise, PrintableBytesInStringsAndComments) {
  std::string all;
  for (int c = 0x20; c <= 0x7E; ++c) {
    if (c != '"') all += static_cast<char>(c);
  }
  std::string in_string;
  for (const char c : all) in_string += c == '\\' ? "\\\\" : std::string(1, c);
  exact(cat({k("print"), b("\"" + all + "\"")}), "PRINT \"" + in_string + "\"");
  // In the comment nothing is decoded: one backslash stays one.
  exact(cat({k("rem"), b(all + "\"")}), "REM " + all + "\"");
}

TEST_F(Detokenise, BackslashesAndGraphicsAsEscapes) {
  struct Case {
    uint8_t byte;
    std::string escape;
  };
  std::vector<Case> cases = {{'\\', "\\\\"}, {0x7F, "\\*"}};
  const char* blocks[] = {"  ", " '", "' ", "''", " .", " :", "'.", "':",
                          ". ", ".'", ": ", ":'", "..", ".:", ":.", "::"};
  for (int i = 0; i < 16; ++i) cases.push_back({static_cast<uint8_t>(0x80 + i), std::string("\\") + blocks[i]});
  for (int i = 0; i < 21; ++i) cases.push_back({static_cast<uint8_t>(0x90 + i), std::string("\\") + char('a' + i)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.escape);
    EXPECT_EQ(graphic_escape(c.byte), c.byte == '\\' ? "" : c.escape);
    exact(cat({k("print"), b("\""), Bytes{c.byte}, b("\"")}), "PRINT \"" + c.escape + "\"");
    const std::string tab = c.escape.back() == '\\' ? "\t" : "";  // no joining with the next line
    if (c.byte < 0xA3) exact(cat({k("print"), Bytes{c.byte}}), "PRINT " + c.escape + tab);
    if (c.byte < 0xA3) exact(cat({k("print"), b(":"), Bytes{c.byte}, b(":")}), "PRINT:" + c.escape + ":");
  }
  // 0xA3 and 0xA4 are keyword codes outside strings, graphics \t and \u in them.
  exact(cat({k("print"), k("spectrum"), k("play")}), "PRINT SPECTRUM PLAY");
  exact(cat({b("\""), Bytes{0xA3, 0xA4}, b("\"")}), "\"\\t\\u\"");
}

TEST_F(Detokenise, EveryKeyword) {
  for (const Keyword& keyword : tokens) {
    const std::string text = keyword_text(keyword.code);
    SCOPED_TRACE(text);
    std::string upper(keyword.text);
    for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    EXPECT_EQ(text, upper);
    if (keyword.code == kRemCode) continue;  // the comment: below
    const Bytes code = {keyword.code};
    if (keyword.code == kDefFnCode) {
      exact(code, text);
      continue;
    }
    // A bare BIN code: typed BIN, it would take a form of 0 with it.
    exact(code, keyword.code == kBinCode ? "\\{196}" : text);
    // Between letters, between digits and between other keywords it must
    // still be found, and its neighbours must not change.
    for (const Bytes& body : {cat({b("a"), code, b("b")}), cat({lit("1", 1), code, lit("2", 2)}),
                              cat({k("print"), code, k("to")}), cat({b("a$"), code, b("$b")})}) {
      const Listed listed = list(body);
      EXPECT_TRUE(listed.problems.empty()) << listed.text;
      EXPECT_EQ(listed.difference, "") << listed.text;
    }
  }
  exact(cat({k("rem"), b("x")}), "REM x");
  exact(k("rem"), "REM");
}

TEST_F(Detokenise, BlankRuleAtKeywordBoundaries) {
  const struct {
    Bytes body;
    std::string text;
  } cases[] = {
      {cat({k("print"), b("a")}), "PRINT a"},
      {cat({k("go to"), lit("10", 10)}), "GO TO 10"},
      {cat({b("a"), k("and"), b("b")}), "a AND b"},
      {cat({b("a"), k(">="), b("b")}), "a>=b"},
      {cat({b("a"), k("<>"), b("b")}), "a<>b"},
      {cat({b("a"), k("<="), lit("1", 1)}), "a<=1"},
      {cat({k("print"), k("at"), lit("1", 1), b(","), lit("2", 2), b(";\"x\"")}), "PRINT AT 1,2;\"x\""},
      {cat({k("let"), b("x="), k("int"), b("("), k("rnd"), b("*"), lit("6", 6), b(")")}), "LET x=INT (RND*6)"},
      {cat({k("if"), k("inkey$"), b("=\"\""), k("then"), k("go to"), lit("5", 5)}), "IF INKEY$=\"\" THEN GO TO 5"},
      {cat({k("print"), k("chr$"), b("c")}), "PRINT CHR$ c"},
      {cat({k("open #"), lit("4", 4), b(",\"s\"")}), "OPEN #4,\"s\""},
      {cat({k("close #"), b("s")}), "CLOSE #s"},
      {cat({k("print"), b("a:"), k("print"), b("b")}), "PRINT a: PRINT b"},
      {cat({k("for"), b("i="), lit("1", 1), k("to"), lit("10", 10), k("step"), lit("2", 2)}), "FOR i=1 TO 10 STEP 2"},
  };
  for (const auto& c : cases) exact(c.body, c.text);
}

TEST_F(Detokenise, TextsTheTokeniserWouldTakeAreBroken) {
  const struct {
    const char* what;
    Bytes body;
    std::string text;
  } cases[] = {
      {"a variable named at", cat({k("let"), b("at="), lit("5", 5)}), "LET a t=5"},
      {"GO before the keyword TO", cat({b("GO"), k("to"), lit("10", 10)}), "GO  TO 10"},
      {"DEF before the keyword FN", cat({b("def"), k("fn"), b("f(")}), "def  FN f("},
      {"goto inside a name after a digit", cat({k("let"), b("a1goto="), lit("1", 1)}), "LET a1g oto=1"},
      {"< and > typed apart", cat({k("print"), b("a<>b")}), "PRINT a< >b"},
      {"< before the keyword >=", cat({b("a<"), k(">="), b("b")}), "a< >=b"},
      {"the keyword VAL before $", cat({k("val"), b("$a")}), "VAL $a"},
      {"close# in letters", b("close#4"), "c lose#\\4"},
      {"a graphic's letter and t", cat({k("print"), Bytes{0x90}, b("t")}), "PRINT \\a t"},
      {"rem before the REM", cat({k("let"), b("rem1="), lit("1", 1), b(":"), k("rem"), b("x")}),
       "LET r em1=1: REM x"},
      {"premium before the REM", cat({k("let"), b("premium="), lit("1", 1), b(":"), k("rem"), b("print")}),
       "LET pr emium=1: REM print"},
      {"a lone rem that would cut", cat({k("print"), b("rem")}), "PRINT r em"},
      {"exp after a literal's e", cat({k("print"), lit("2e", 2), b("xp")}), "PRINT 2e xp"},
      {"bin in letters, whose code would move", cat({b("x=bin"), b("05")}), "x=bi n05"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    exact(c.body, c.text);
  }
}

TEST_F(Detokenise, LiteralsAndBareDigits) {
  const struct {
    const char* what;
    Bytes body;
    std::string text;
  } cases[] = {
      {"name digits", cat({k("let"), b("a12="), lit("3", 3)}), "LET a12=3"},
      // No blank parts a name from the digits after it: its last
      // character's byte escape does.
      {"a name digit, then digits", b("a1 2"), "a1\\{32}\\2"},
      {"a literal after a name", cat({b("a"), lit("12", 12)}), "\\{97}12"},
      {"a name digit, then a literal", cat({b("a1"), lit("2", 2)}), "a\\12"},
      {"a keyword, a name, a literal", cat({k("print"), b("ab"), lit("1", 1)}), "PRINT a\\{98}1"},
      {"a point after a letter", cat({b("x."), lit("5", 5)}), "x.5"},
      {"a point before a literal", cat({b(":."), lit("5", 5)}), ":\\{46}5"},
      {"a point literal after a letter", cat({b("x"), lit(".5", 0.5)}), "x .5"},
      {"signs stay in the text", cat({b("a-"), lit("1", 1), b("+"), lit("-.5", 0.5)}), "a-1+-.5"},
      {"two literals", cat({lit("1", 1), lit("000", 0)}), "1\\000"},
      {"a second point", cat({lit("1.2", 1.2), lit(".3", 0.3)}), "1.2.3"},
      {"an e after a literal", cat({lit("1", 1), b("e"), lit("5", 5)}), "1\\{101}5"},
      {"an exponent", cat({lit("1e5", 1e5), b(":"), lit("2e", 2), b(":"), lit("2e+", 2), b(":"), lit("1.7e38", 1.7e38)}),
       "1e5:2e:2e+:1.7e38"},
      {"BIN", cat({k("bin"), lit("101", 5)}), "BIN 101"},
      {"BIN then a decimal", cat({k("bin"), lit("1", 1), lit("2", 2)}), "BIN 12"},
      {"BIN hexadecimal", cat({k("bin"), lit("0x1F", 31), b(":"), k("bin"), lit("1X1f", 31)}), "BIN 0x1F: BIN 1X1f"},
      {"BIN at the end", cat({k("bin"), lit("0x", 0)}), "BIN 0x"},
      {"BIN before a decimal literal", cat({k("bin"), lit("2", 2), b(":"), k("bin"), lit("101", 101)}),
       "\\{196}2:\\{196}101"},
      {"a digit with no number", cat({k("print"), b("5")}), "PRINT \\5"},
      {"digits with no number", b("1.2"), "\\1.\\2"},
      {"a digit after a graphic", cat({Bytes{0x90}, b("5"), Bytes{0x91}, lit("5", 5)}), "\\a5\\{145}5"},
      {"a digit after a block graphic", cat({Bytes{0x8F}, lit("5", 5), Bytes{0x8F}, b("5")}), "\\::5\\::\\5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    exact(c.body, c.text);
  }
}

// The converter reads a number across blanks and stores a BIN with no
// digits as BIN and the form of 0: the readable listing gives these back,
// with byte escapes where no blank parts them any more.
TEST_F(Detokenise, NumbersReadAcrossBlanksAndBinWithoutDigits) {
  const struct {
    const char* what;
    Bytes body;
    std::string text;
  } cases[] = {
      {"BIN with no digits", cat({k("print"), k("bin"), slot()}), "PRINT BIN"},
      {"BIN with no digits before a colon", cat({k("bin"), slot(), b(":"), k("print")}), "BIN: PRINT"},
      {"BIN with no digits before a literal", cat({k("bin"), slot(), lit("5", 5)}),
       "\\{196}\\{14}\\{0}\\{0}\\{0}\\{0}\\{0}5"},
      {"a BIN code before another form", cat({k("bin"), form(5)}), "\\{196}\\{14}\\{0}\\{0}\\{5}\\{0}\\{0}"},
      {"a BIN code before a decimal literal", cat({k("bin"), lit("10", 10)}), "\\{196}10"},
      {"a BIN literal before an x", cat({k("bin"), lit("0", 0), b("x")}), "BIN 0\\{120}"},
      {"a point after a literal ending in one, before a literal", cat({lit("1.", 1), b("."), lit("2", 2)}),
       "1.\\{46}2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    exact(c.body, c.text);
  }
  // What only the exact listing parts is named, so that the lister takes it.
  inexact(cat({lit("1", 1), lit("2", 2)}), "12", "would be read on into it");
}

TEST_F(Detokenise, DefFnSlotsAreDropped) {
  exact(cat({k("def fn"), b("a(x"), slot(), b(")=x")}), "DEF FN a(x)=x");
  exact(cat({k("def fn"), b("a$(x$"), slot(), b(","), b("n"), slot(), b(")=x$(n)")}), "DEF FN a$(x$,n)=x$(n)");
  exact(cat({k("def fn"), b("a()="), lit("1", 1)}), "DEF FN a()=1");
  // A head of another shape gets no slots where it departs from the shape.
  exact(cat({k("def fn"), b("a(xy)")}), "DEF FN a(xy)");
  exact(cat({k("def fn"), b("a(1)")}), "DEF FN a(\\1)");
}

TEST_F(Detokenise, WhatNoTextCanGive) {
  const struct {
    const char* what;
    Bytes body;
    std::string text;
    std::string why;
  } cases[] = {
      {"a keyword code in the comment", cat({k("rem"), b("x"), k("print"), b("y")}), "REM xPRINTy",
       "keyword code 245 (PRINT) in the REM comment"},
      {"a graphic in the comment", cat({k("rem"), Bytes{0x8F}}), "REM \\::", "graphic 143 (\\::) in the REM comment"},
      {"a control code in the comment", cat({k("rem"), Bytes{0x0D}}), "REM \\{13}", "control code 13 in the REM comment"},
      {"a hidden number other than the text's", cat({k("print"), b("0"), form(23760)}), "PRINT 0",
       "the number \"0\" hides the value 23760 (00 00 D0 5C 00), but its text gives 0 (00 00 00 00 00)"},
      {"a hidden number from a real Spectrum", cat({b("0.1"), Bytes{0x0E, 0x7D, 0x4C, 0xCC, 0xCC, 0xCC}}), "0.1",
       "hides the value 0.09999999998 (7D 4C CC CC CC), but its text gives 0.1 (7D 4C CC CC CD)"},
      {"a number beyond the converter's range", cat({b("1e99"), form(1)}), "1e99", "beyond the converter's range"},
      {"a DEF FN parameter without its slot", cat({k("def fn"), b("f(x)=x")}), "DEF FN f(x)=x",
       "DEF FN parameter x has no value slot"},
      {"a DEF FN string parameter without its slot", cat({k("def fn"), b("f(x$)=x$")}), "DEF FN f(x$)=x$",
       "DEF FN parameter x$ has no value slot"},
      {"a DEF FN slot that holds a value", cat({k("def fn"), b("f(x"), form(3), b(")=x")}), "DEF FN f(x)=x",
       "the value slot of DEF FN parameter x holds 3 (00 00 03 00 00)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    inexact(c.body, c.text, c.why);
  }
}

TEST_F(Detokenise, ByteEscapesComeBack) {
  // Bytes no other text gives are listed as \{n}, which the converter reads.
  escaped(cat({k("print"), b("\""), Bytes{0x10, 0x02}, b("red\"")}), "PRINT \"\\{16}\\{2}red\"");
  escaped(cat({b("a"), Bytes{0x06}}), "a\\{6}");
  escaped(cat({k("randomize"), k("usr"), form(23760)}), "RANDOMIZE USR \\{14}\\{0}\\{0}\\{208}\\{92}\\{0}");
  escaped(cat({b("a"), Bytes{0x0E, 0}}), "a\\{14}\\{0}");
  // A blank outside strings, which the converter would drop.
  exact(cat({k("print"), b(" a = "), lit("1", 1)}), "PRINT \\{32}a\\{32}=\\{32}1");
  // A keyword code in a string, whose text a string keeps as letters.
  exact(cat({b("\""), k("print"), b("\"")}), "\"\\{245}\"");
  exact(cat({k("print"), b("\""), Bytes{0x10, 0x02}, b("red"), Bytes{0x11, 0x07}, b("\"")}),
        "PRINT \"\\{16}\\{2}red\\{17}\\{7}\"");
}

TEST_F(Detokenise, EveryControlCode) {
  for (int c = 0; c < 0x20; ++c) {
    const auto code = static_cast<uint8_t>(c);
    const std::string n = std::to_string(c);
    SCOPED_TRACE(n);
    escaped(cat({b("\""), Bytes{code}, b("\"")}), "\"\\{" + n + "}\"");
    inexact(cat({k("rem"), Bytes{code}}), "REM \\{" + n + "}", "control code " + n + " in the REM comment");
    if (code != 0x0E) escaped(cat({b("a"), Bytes{code}}), "a\\{" + n + "}");
  }
}

TEST_F(Detokenise, TheCharactersUnicodeHasWithAndWithoutUtf8) {
  // Each code as it is listed by default and with -u, in a string, in the
  // comment and outside strings; each listing converts back to the code.
  const struct {
    uint8_t code;
    std::string ascii;  ///< in a string, by default
    std::string utf8;   ///< with -u, everywhere
  } cases[] = {
      {0x5E, "^", "↑"},       {0x60, "`", "£"},       {0x7F, "\\*", "©"},   {0x80, "\\  ", "\\  "},
      {0x81, "\\ '", "▝"},  {0x82, "\\' ", "▘"},  {0x83, "\\''", "▀"},  {0x84, "\\ .", "▗"},
      {0x85, "\\ :", "▐"},  {0x86, "\\'.", "▚"},  {0x87, "\\':", "▜"},  {0x88, "\\. ", "▖"},
      {0x89, "\\.'", "▞"},  {0x8A, "\\: ", "▌"},  {0x8B, "\\:'", "▛"},  {0x8C, "\\..", "▄"},
      {0x8D, "\\.:", "▟"},  {0x8E, "\\:.", "▙"},  {0x8F, "\\::", "█"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const Bytes code{c.code};
    const Bytes in_string = cat({k("print"), b("\"x"), code, b("y\"")});
    const Bytes outside = cat({k("print"), b("x"), code, b("y")});
    const Bytes in_comment = cat({k("rem"), b("x"), code, b("y")});
    exact(in_string, "PRINT \"x" + c.ascii + "y\"");
    exact(outside, "PRINT x" + c.ascii + "y");
    for (const Bytes& body : {in_string, outside, in_comment}) {
      const Listed listed = list(body, kMaxLineText - 3, true);
      EXPECT_NE(listed.text.find("x" + c.utf8 + "y"), std::string::npos) << listed.text;
      // Only the empty cell in a comment, where its escape is not decoded,
      // has no text there.
      const bool has_text = !(c.code == 0x80 && body == in_comment);
      EXPECT_EQ(listed.difference.empty(), has_text) << listed.text;
      EXPECT_EQ(listed.problems.empty(), has_text) << listed.text;
    }
    // By default a graphic in the comment has no text there (the exact
    // listing gives it as its raw byte); ^ and ` are themselves.
    const Listed plain = list(in_comment);
    EXPECT_EQ(plain.problems.empty(), c.code < 0x7F) << plain.text;
  }
}

TEST_F(Detokenise, UTF8CharactersCountOnceAgainstTheLineLimit) {
  // 400 full blocks are 1200 bytes in UTF-8, but 400 characters for the
  // converter: the line fits, with the reader's blanks.
  const Bytes body = cat({k("print"), b("\""), Bytes(400, 0x8F), b("\":"), k("go to"), lit("10", 10)});
  const Listed listed = list(body, kMaxLineText - 3, true);
  EXPECT_GT(listed.text.size(), kMaxLineText);
  EXPECT_EQ(listed.text.rfind("PRINT \"██", 0), 0u) << listed.text;
  EXPECT_NE(listed.text.find("\": GO TO 10"), std::string::npos) << listed.text;
  EXPECT_TRUE(listed.problems.empty());
  EXPECT_EQ(listed.difference, "");
}

TEST_F(Detokenise, ProblemsAreCountedOnce) {
  const Listed listed = list(cat({k("rem"), Bytes{0x0D, 0x0D}}));
  ASSERT_EQ(listed.problems.size(), 1u);
  EXPECT_EQ(listed.problems[0], "control code 13 in the REM comment: no source text can produce it (2 times)");
}

TEST_F(Detokenise, ATrailingBackslashGetsATab) {
  exact(cat({k("rem"), b("ends in \\")}), "REM ends in \\\t");
  exact(cat({k("print"), b("\"a\\")}), "PRINT \"a\\\\\t");
  exact(cat({k("print"), b("\\")}), "PRINT \\\\\t");
}

TEST_F(Detokenise, LongLinesLoseTheReadersBlanks) {
  Bytes body;
  for (int i = 0; i < 40; ++i) body = cat({body, k("print"), b("a:")});
  const Listed roomy = list(body);
  EXPECT_NE(roomy.text.find("PRINT a: PRINT"), std::string::npos);
  const Listed tight = list(body, roomy.text.size() - 1);
  EXPECT_LT(tight.text.size(), roomy.text.size());
  EXPECT_NE(tight.text.find("PRINT a:PRINT"), std::string::npos);
  EXPECT_TRUE(tight.problems.empty());
  const Listed too_long = list(body, 20);
  ASSERT_EQ(too_long.problems.size(), 1u);
  EXPECT_NE(too_long.problems[0].find("the 20 the converter reads"), std::string::npos);
}

}  // namespace
}  // namespace tapeloom::list
