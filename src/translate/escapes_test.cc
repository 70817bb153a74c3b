// Backslash escapes: every form, the sixteen block patterns, the
// warning and the block-graphics error.

#include "translate/escapes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "translate/test_util.h"

namespace tapeloom {
namespace {

struct Decoded {
  int byte = -1;
  size_t length = 0;
  std::string error;
  std::vector<std::string> warnings;
};

/// Decodes the escape at the start of `text` (whose first byte is the
/// backslash), with `srcline` set.
Decoded decode(std::string_view text, int srcline = 1) {
  Decoded d;
  auto conv = testutil::make_conversion(&d.warnings);
  conv->lines.srcline = srcline;
  const size_t pos = load_line(conv->lines, text);
  try {
    const Escape e = decode_escape(conv->lines.line_view(), pos, conv->warn);
    d.byte = e.byte;
    d.length = e.length;
  } catch (const Error& e) {
    d.error = e.what();
  }
  return d;
}

TEST(DecodeEscape, UserDefinedGraphics) {
  for (char c = 'a'; c <= 'u'; ++c) {
    for (char letter : {c, static_cast<char>(c - 32)}) {
      SCOPED_TRACE(letter);
      const Decoded d = decode(std::string("\\") + letter + "x");
      EXPECT_EQ(d.byte, 144 + (c - 'a'));
      EXPECT_EQ(d.length, 2u);
      EXPECT_TRUE(d.warnings.empty());
    }
  }
  EXPECT_EQ(decode("\\a").byte, 0x90);
  EXPECT_EQ(decode("\\A").byte, 0x90);
  EXPECT_EQ(decode("\\u").byte, 0xA4);
  EXPECT_EQ(decode("\\U").byte, 0xA4);
}

TEST(DecodeEscape, OtherNamedForms) {
  struct Case {
    std::string text;
    int byte;
  };
  const Case cases[] = {
      {"\\\\", 0x5C},
      {"\\@", 0x40},
      {"\\*", 0x7F},
      {"\\\\a", 0x5C},  // the second backslash is consumed, the a stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Decoded d = decode(c.text);
    EXPECT_EQ(d.byte, c.byte);
    EXPECT_EQ(d.length, 2u);
    EXPECT_TRUE(d.warnings.empty());
    EXPECT_EQ(d.error, "");
  }
}

TEST(DecodeEscape, AllSixteenBlockPatterns) {
  // The code is 128 + right upper + 2 left upper + 4 right lower + 8 left
  // lower; ' is the upper quarter, . the lower, : both, blank neither.
  const auto quarters = [](char c) { return c == '\'' ? 1 : c == '.' ? 2 : c == ':' ? 3 : 0; };
  const char drawn[] = {' ', '\'', '.', ':'};
  int seen = 0;
  for (char left : drawn) {
    for (char right : drawn) {
      const int l = quarters(left), r = quarters(right);
      const int code = 128 + (r & 1) + 2 * (l & 1) + 4 * (r >> 1) + 8 * (l >> 1);
      SCOPED_TRACE(std::string("pattern [") + left + right + "]");
      const Decoded d = decode(std::string("\\") + left + right + "z");
      EXPECT_EQ(d.byte, code);
      EXPECT_EQ(d.length, 3u);
      EXPECT_TRUE(d.warnings.empty());
      auto conv = testutil::make_conversion();
      load_line(conv->lines, std::string("\\") + left + right);
      EXPECT_EQ(grok_block(conv->lines.line_view(), 1), code);
      EXPECT_EQ(block_patterns[code - 128], std::string() + left + right);
      ++seen;
    }
  }
  EXPECT_EQ(seen, 16);
}

TEST(DecodeEscape, BlockPatternTable) {
  const char* const table[16] = {"  ", " '", "' ", "''", " .", " :", "'.", "':",
                                 ". ", ".'", ": ", ":'", "..", ".:", ":.", "::"};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(block_patterns[i], table[i]) << i;
  EXPECT_EQ(decode("\\  ").byte, 0x80);
  EXPECT_EQ(decode("\\::").byte, 0x8F);
  EXPECT_EQ(decode("\\.'").byte, 0x89);
}

TEST(DecodeEscape, InvalidBlockGraphics) {
  const std::string cases[] = {
      "\\ x", "\\'", "\\.", "\\:", "\\ ", "\\'a", "\\:\"", "\\.\\",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    const Decoded d = decode(text, 12);
    EXPECT_EQ(d.error, "line 12: invalid block graphics escape");
    EXPECT_TRUE(d.warnings.empty());
  }
}

TEST(DecodeEscape, UnknownEscapesWarnAndInsertTheByte) {
  const std::string cases[] = {
      "\\v", "\\w", "\\x", "\\y", "\\z", "\\V", "\\W", "\\X", "\\Y", "\\Z", "\\7", "\\0",
      "\\\"", "\\#", "\\$", "\\(", "\\-", "\\\t", "\\\xF5", "\\\x01", "\\\xC4", "\\\x80",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(::testing::PrintToString(text));
    const Decoded d = decode(text, 4);
    EXPECT_EQ(d.byte, static_cast<uint8_t>(text[1]));
    EXPECT_EQ(d.length, 2u);
    EXPECT_EQ(d.error, "");
    ASSERT_EQ(d.warnings.size(), 1u);
    EXPECT_EQ(d.warnings[0], "line 4: warning: unknown escape `" + text.substr(1, 1) + "', inserting literally");
  }
  EXPECT_EQ(decode("\\v", 9).warnings.at(0), "line 9: warning: unknown escape `v', inserting literally");
}

TEST(DecodeEscape, BackslashEndingTheBodyReadsNoFurther) {
  // Left to the implementer: it stays a backslash and takes only itself.
  const Decoded d = decode("\\");
  EXPECT_EQ(d.byte, '\\');
  EXPECT_EQ(d.length, 1u);
  EXPECT_EQ(d.error, "");
}

TEST(DecodeEscape, ByteEscapes) {
  struct Case {
    std::string text;
    int byte;
    size_t length;
  };
  const Case cases[] = {
      {"\\{0}", 0, 4},       {"\\{16}", 16, 5},      {"\\{255}", 255, 6},   {"\\{007}", 7, 6},
      {"\\{0x10}", 16, 7},   {"\\{0X1f}", 31, 7},    {"\\{0xFF}", 255, 7},  {"\\{0x0}", 0, 6},
      {"\\{0x00ff}", 255, 9}, {"\\{34}\"", 34, 5},   {"\\{1}2", 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Decoded d = decode(c.text);
    EXPECT_EQ(d.error, "");
    EXPECT_EQ(d.byte, c.byte);
    EXPECT_EQ(d.length, c.length);
    EXPECT_TRUE(d.warnings.empty());
  }
}

/// The error of converting the numbered line `line`.
std::string error_of(std::string_view line, bool labels = false) {
  return testutil::convert_source(std::string(line) + "\n", labels).error;
}

TEST(CheckByteEscapes, MalformedOnesAreErrorsWithTheirColumn) {
  struct Case {
    const char* line;
    const char* error;
  };
  const Case cases[] = {
      {"10 PRINT \"\\{\"", "line 1: column 11: bad byte escape `\\{': `\\{' must be followed by a decimal number "
                          "or 0x and hexadecimal digits"},
      {"10 PRINT \\{", "line 1: column 10: bad byte escape `\\{': `\\{' must be followed by a decimal number or "
                      "0x and hexadecimal digits"},
      {"10 PRINT \"\\{}\"", "line 1: column 11: bad byte escape `\\{}': no number between the braces"},
      {"10 PRINT \"\\{x}\"", "line 1: column 11: bad byte escape `\\{x': `\\{' must be followed by a decimal "
                            "number or 0x and hexadecimal digits"},
      {"10 PRINT \"\\{-1}\"", "line 1: column 11: bad byte escape `\\{-': `\\{' must be followed by a decimal "
                             "number or 0x and hexadecimal digits"},
      {"10 PRINT \"\\{256}\"", "line 1: column 11: bad byte escape `\\{256}': a byte is 0 to 255"},
      {"10 PRINT \"\\{99999999999999999999}\"",
       "line 1: column 11: bad byte escape `\\{99999999999999999999}': a byte is 0 to 255"},
      {"10 PRINT \"\\{0x100}\"", "line 1: column 11: bad byte escape `\\{0x100}': a byte is 0 to 255"},
      {"10 PRINT \"\\{0x}\"", "line 1: column 11: bad byte escape `\\{0x}': 0x must be followed by hexadecimal "
                             "digits"},
      {"10 PRINT \"\\{0xg}\"", "line 1: column 11: bad byte escape `\\{0xg': 0x must be followed by "
                              "hexadecimal digits"},
      {"10 PRINT \"\\{12\"", "line 1: column 11: bad byte escape `\\{12': `}' must follow the number"},
      {"10 PRINT \"\\{12 }\"", "line 1: column 11: bad byte escape `\\{12': `}' must follow the number"},
      {"10 PRINT \\{12", "line 1: column 10: bad byte escape `\\{12': `}' must follow the number"},
      {"10 PRINT \"\\{1.5}\"", "line 1: column 11: bad byte escape `\\{1.': `}' must follow the number"},
      // The column counts characters: decoded ones and kept ones once.
      {"10 PRINT \"£é\\{x}\"", "line 1: column 13: bad byte escape `\\{x': `\\{' must be followed by a decimal "
                               "number or 0x and hexadecimal digits"},
      // The first malformed escape of the line is named, also behind good ones.
      {"10 PRINT \"\\{1}\\{2}\\{}\\{x}\"", "line 1: column 19: bad byte escape `\\{}': no number between the "
                                          "braces"},
      // A keyword inside a malformed escape does not hide it.
      {"10 PRINT \\{ PI}", "line 1: column 10: bad byte escape `\\{': `\\{' must be followed by a decimal number "
                          "or 0x and hexadecimal digits"},
      {"10 PRINT \\{1 REM }", "line 1: column 10: bad byte escape `\\{1': `}' must follow the number"},
      // An escaped REM code starts no comment: the escapes behind it count.
      {"1 PRINT \\REM \\{300}", "line 1: column 14: bad byte escape `\\{300}': a byte is 0 to 255"},
      {"1 PRINT \\rem\\{x}", "line 1: column 13: bad byte escape `\\{x': `\\{' must be followed by a decimal "
                              "number or 0x and hexadecimal digits"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(error_of(c.line), c.error);
  }
}

TEST(CheckByteEscapes, WhereNoEscapeIsRead) {
  // After REM nothing is decoded, and an escaped backslash starts none.
  for (const char* line : {"10 REM \\{x", "10 PRINT 1: REM \\{", "10 PRINT \"\\\\{x}\"", "10 PRINT \\\\{",
                           "10 PRINT \\\\REM \\{x"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(error_of(line), "");
  }
  EXPECT_EQ(testutil::hex_of(testutil::encode_body("REM \\{16}").image), testutil::hex_norm("EA 5C 7B 31 36 7D 0D"));
}

TEST(CheckByteEscapes, LabelsModeColumnsAreThoseOfTheSource) {
  // The references before the escape are replaced by shorter numbers later;
  // the column is still that of the line as written.
  EXPECT_EQ(error_of("@loop:\nGO TO @loop: PRINT \"\\{x}\"", true),
            "line 2: column 21: bad byte escape `\\{x': `\\{' must be followed by a decimal number or 0x and "
            "hexadecimal digits");
}

TEST(ByteEscapes, StoreTheirByteAndChangeNothingElse) {
  struct Case {
    const char* what;
    const char* body;
    const char* stored;  ///< hexadecimal, the closing 0x0D included
  };
  const Case cases[] = {
      {"colour codes and their parameters in a string", "PRINT \"\\{16}\\{2}red\\{0x11}\\{6}\"",
       "F5 22 10 02 72 65 64 11 06 22 0D"},
      {"AT and TAB with two bytes each", "PRINT \"\\{22}\\{1}\\{2}x\\{23}\\{8}\\{0}\"",
       "F5 22 16 01 02 78 17 08 00 22 0D"},
      // A quote as a byte escape neither closes the string nor opens one:
      // the keyword and the number after the string are read as usual.
      {"an escaped quote", "PRINT \"a\\{34}b\": PRINT 1", "F5 22 61 22 62 22 3A F5 31 0E 00 00 01 00 00 0D"},
      {"an escaped quote outside a string", "PRINT \\{34}1", "F5 22 31 0E 00 00 01 00 00 0D"},
      // 13 ends no line and 14 is no number marker: the number after it is
      // still given its hidden form, and no form is taken from the bytes.
      {"a line end in a string", "PRINT \"\\{13}\";1", "F5 22 0D 22 3B 31 0E 00 00 01 00 00 0D"},
      {"a number marker", "PRINT \\{14}1", "F5 0E 31 0E 00 00 01 00 00 0D"},
      {"a number marker and five bytes", "GO TO \\{14}\\{0}\\{0}\\{5}\\{0}\\{0}", "EC 0E 00 00 05 00 00 0D"},
      // A filler byte is stored, not dropped.
      {"a filler byte", "PRINT \"\\{1}\\{0}\"", "F5 22 01 00 22 0D"},
      // Keyword codes are stored as they are and act as nothing: REM's
      // starts no comment, BIN's reads no binary number, DEF FN's adds no
      // value slots.
      {"REM's code", "PRINT \\{234}: PRINT 1", "F5 EA 3A F5 31 0E 00 00 01 00 00 0D"},
      {"BIN's code", "PRINT \\{196}1", "F5 C4 31 0E 00 00 01 00 00 0D"},
      {"DEF FN's code", "PRINT \\{206}f(x)=x", "F5 CE 66 28 78 29 3D 78 0D"},
      {"a keyword code in a string", "PRINT \"\\{245}\"", "F5 22 F5 22 0D"},
      // Blanks, a backslash and braces.
      {"a blank outside a string", "PRINT \\{32}a", "F5 20 61 0D"},
      {"a backslash and a brace", "PRINT \"\\{92}{\\{123}\"", "F5 22 5C 7B 7B 22 0D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = testutil::encode_body(c.body);
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.warnings.empty());
    EXPECT_EQ(testutil::hex_of(r.image), testutil::hex_norm(c.stored));
  }
  // In labels mode an escaped at sign is no reference.
  const auto labels = testutil::convert_source("PRINT \"\\{64}x\"\n", true);
  ASSERT_EQ(labels.error, "");
  EXPECT_EQ(testutil::hex_of(labels.image), testutil::hex_norm("00 0A 06 00 F5 22 40 78 22 0D"));
}

}  // namespace
}  // namespace tapeloom
