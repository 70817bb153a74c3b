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
  auto run = testutil::make_run(&d.warnings);
  run->srcline = srcline;
  const size_t pos = load_line(*run, text);
  try {
    const Escape e = decode_escape(run->line_view(), pos, run->warn);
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
      auto run = testutil::make_run();
      load_line(*run, std::string("\\") + left + right);
      EXPECT_EQ(grok_block(run->line_view(), 1), code);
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

}  // namespace
}  // namespace tapeloom
