// UTF-8 in the source: what each character is stored as, in strings, REM
// comments and the rest of the line; the warning for characters with no
// Spectrum code; 8-bit sources unchanged; columns; the length limit.

#include "translate/characters.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "translate/test_util.h"

namespace tapeloom {
namespace {

using testutil::convert_source;
using testutil::encode_body;
using testutil::hex_norm;
using testutil::hex_of;

TEST(DecodeCharacters, StoredBytes) {
  struct Case {
    const char* body;
    const char* stored;  ///< hexadecimal, the closing 0x0D included
  };
  const Case cases[] = {
      // In a string, each character is the one code the user meant.
      {"PRINT \"£5\"", "F5 22 60 35 22 0D"},
      {"PRINT \"©\"", "F5 22 7F 22 0D"},
      {"PRINT \"▝▘▀▗▐▚▜▖▞▌▛▄▟▙█\"", "F5 22 81 82 83 84 85 86 87 88 89 8A 8B 8C 8D 8E 8F 22 0D"},
      // The same as the escapes give.
      {"PRINT \"\\ '\\' \\''\\ .\\ :\\'.\\':\\. \\.'\\: \\:'\\..\\.:\\:.\\::\\*\"",
       "F5 22 81 82 83 84 85 86 87 88 89 8A 8B 8C 8D 8E 8F 7F 22 0D"},
      // In a REM comment, kept as typed: as the code it stands for.
      {"REM £ © ↑ ▌█", "EA 60 20 7F 20 5E 20 8A 8F 0D"},
      // Outside strings: the up arrow is the power operator, and the number
      // after it still gets its hidden form.
      {"PRINT 2↑3", "F5 32 0E 00 00 02 00 00 5E 33 0E 00 00 03 00 00 0D"},
      {"LET a=£", "F1 61 3D 60 0D"},
      // A decoded character touching a keyword leaves the keyword whole: it
      // is no letter.
      {"PRINT ▌PRINT", "F5 8A F5 0D"},
      // Characters with no Spectrum code keep their UTF-8 bytes.
      {"PRINT \"café\"", "F5 22 63 61 66 C3 A9 22 0D"},
      {"REM 😀", "EA F0 9F 98 80 0D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const auto r = encode_body(c.body);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(hex_of(r.image), hex_norm(c.stored));
  }
}

TEST(DecodeCharacters, EightBitSourceUnchangedAndSilent) {
  // Every byte from 0x80 to 0xFF in one string and in one REM comment, as a
  // source in an 8-bit encoding (or in the Spectrum's own codes) holds them:
  // no run of them is UTF-8, so each is stored as it is, with no warning.
  std::string high;
  for (int b = 0x80; b <= 0xFF; ++b) high += static_cast<char>(b);
  const auto r = convert_source("10 PRINT \"" + high + "\"\n20 REM " + high + "\n30 PRINT \"caf\xE9\"\n");
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.warnings.empty()) << r.warnings[0];
  testutil::Bytes expected = {0x00, 0x0A, 0x84, 0x00, 0xF5, '"'};
  expected.insert(expected.end(), high.begin(), high.end());
  expected.insert(expected.end(), {'"', 0x0D, 0x00, 0x14, 0x82, 0x00, 0xEA});
  expected.insert(expected.end(), high.begin(), high.end());
  expected.insert(expected.end(), {0x0D, 0x00, 0x1E, 0x08, 0x00, 0xF5, '"', 'c', 'a', 'f', 0xE9, '"', 0x0D});
  EXPECT_EQ(hex_of(r.image), hex_of(expected));
}

TEST(DecodeCharacters, WarningNamesLineColumnAndCharacter) {
  struct Case {
    const char* what;
    std::string source;
    bool labels;
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {"an accented letter", "10 PRINT \"café\"\n", false,
       {"line 1: column 14: warning: U+00E9 has no Spectrum character; its UTF-8 bytes are stored as they are"}},
      {"decoded characters before it count once", "10 PRINT \"££▌é\"\n", false,
       {"line 1: column 14: warning: U+00E9 has no Spectrum character; its UTF-8 bytes are stored as they are"}},
      {"once per line, for the first", "# c\n10 REM 😀 é ü\n20 PRINT \"ü\"\n", false,
       {"line 2: column 8: warning: U+1F600 has no Spectrum character; its UTF-8 bytes are stored as they are",
        "line 3: column 11: warning: U+00FC has no Spectrum character; its UTF-8 bytes are stored as they are"}},
      {"a joined line counts its columns on", "10 PRINT \\\n\"x€\"\n", false,
       {"line 2: column 12: warning: U+20AC has no Spectrum character; its UTF-8 bytes are stored as they are"}},
      {"labels mode: once, although read twice", "@a:\nPRINT \"é\"\n", true,
       {"line 2: column 8: warning: U+00E9 has no Spectrum character; its UTF-8 bytes are stored as they are"}},
      {"malformed bytes give none", "10 PRINT \"\xC3(\xA9\xE2\x86\"\n", false, {}},
      {"the block elements Spectrum has none of", "10 PRINT \"░\"\n", false,
       {"line 1: column 11: warning: U+2591 has no Spectrum character; its UTF-8 bytes are stored as they are"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = convert_source(c.source, c.labels);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.warnings, c.warnings);
  }
}

/// `text` `n` times over.
std::string repeat(std::string_view text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

TEST(DecodeCharacters, LengthLimitCountsCharactersAsStored) {
  // "10 REM " is 7 characters; 486 more make the 493 a line may hold.
  struct Case {
    const char* what;
    std::string source;
    std::string error;
  };
  const Case cases[] = {
      {"493 characters, 979 bytes of source", "10 REM " + repeat("£", 486) + "\n", ""},
      {"one more", "10 REM " + repeat("£", 487) + "\n", "line 1: line too big for input buffer"},
      {"quadrants, three bytes each", "10 REM " + repeat("█", 486) + "\n", ""},
      {"quadrants, one more", "10 REM " + repeat("█", 487) + "\n", "line 1: line too big for input buffer"},
      {"kept characters count their bytes", "10 REM " + repeat("é", 243) + "\n", ""},
      {"kept characters, one byte more", "10 REM " + repeat("é", 243) + "x\n",
       "line 1: line too big for input buffer"},
      {"on the second line of a join", "10 REM \\\n" + repeat("£", 487) + "\n",
       "line 2: line too big for input buffer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = convert_source(c.source);
    EXPECT_EQ(r.error, c.error);
    if (c.error.empty()) {
      EXPECT_EQ(r.image.size(), 4u + 1 + 486 + 1);
    }
  }
}

TEST(ColumnOf, KeptCharactersCountOnce) {
  auto conv = testutil::make_conversion();
  load_line(conv->lines, "ab\xC3\xA9\xF0\x9F\x98\x80\xE9x");
  decode_characters(conv->lines, nullptr);
  // a b é 😀 (Latin-1 é) x
  const size_t positions[] = {1, 2, 3, 5, 9, 10};
  for (size_t column = 1; column <= 6; ++column) EXPECT_EQ(column_of(conv->lines, positions[column - 1]), column);
  // A later byte of a kept character (the syntax check may stop at one)
  // has its character's column.
  EXPECT_EQ(column_of(conv->lines, 4), 3u);
  EXPECT_EQ(column_of(conv->lines, 8), 4u);
  // A character whose bytes reach over a word of the bit set: é at
  // positions 63 and 64, x behind it.
  load_line(conv->lines, std::string(62, 'a') + "\xC3\xA9x");
  decode_characters(conv->lines, nullptr);
  EXPECT_EQ(column_of(conv->lines, 63), 63u);
  EXPECT_EQ(column_of(conv->lines, 64), 63u);
  EXPECT_EQ(column_of(conv->lines, 65), 64u);
  // The next line starts afresh.
  load_line(conv->lines, "abc");
  decode_characters(conv->lines, nullptr);
  EXPECT_EQ(column_of(conv->lines, 3), 3u);
}

}  // namespace
}  // namespace tapeloom
