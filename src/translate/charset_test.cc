// UTF-8 both ways and the Spectrum codes of the characters Unicode has too.

#include "translate/charset.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tapeloom {
namespace {

/// read_utf8 over `text` (NUL-terminated by the string).
size_t read(std::string_view text, char32_t& code_point) {
  const std::string copy(text);
  return read_utf8(reinterpret_cast<const uint8_t*>(copy.c_str()), code_point);
}

TEST(ReadUtf8, WellFormedAndNot) {
  struct Case {
    const char* what;
    std::string_view bytes;
    size_t length;     ///< 0: not a sequence of two bytes or more
    char32_t code_point;
  };
  const Case cases[] = {
      {"ASCII is no sequence", "A", 0, 0},
      {"two bytes, the least", "\xC2\x80", 2, 0x80},
      {"two bytes, the most", "\xDF\xBF", 2, 0x7FF},
      {"three bytes, the least", "\xE0\xA0\x80", 3, 0x800},
      {"three bytes below the surrogates", "\xED\x9F\xBF", 3, 0xD7FF},
      {"three bytes above them", "\xEE\x80\x80", 3, 0xE000},
      {"four bytes, the least", "\xF0\x90\x80\x80", 4, 0x10000},
      {"four bytes, the most", "\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
      {"a following byte is not taken", "\xC3\xA9\xA9", 2, 0xE9},
      {"a stray continuation byte", "\x80", 0, 0},
      {"an overlong two-byte form", "\xC0\x80", 0, 0},
      {"an overlong two-byte form of ASCII", "\xC1\xBF", 0, 0},
      {"an overlong three-byte form", "\xE0\x9F\xBF", 0, 0},
      {"an overlong four-byte form", "\xF0\x8F\xBF\xBF", 0, 0},
      {"a surrogate", "\xED\xA0\x80", 0, 0},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
      {"lead byte F5", "\xF5\x80\x80\x80", 0, 0},
      {"a lead byte alone", "\xC3", 0, 0},
      {"a lead byte and a letter (Latin-1 text)", "\xE9t", 0, 0},
      {"three-byte lead with one continuation", "\xE2\x86", 0, 0},
      {"the NUL ends a four-byte lead", "\xF0\x9F\x98", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    char32_t code_point = 0;
    EXPECT_EQ(read(c.bytes, code_point), c.length);
    if (c.length != 0) {
      EXPECT_EQ(static_cast<uint32_t>(code_point), static_cast<uint32_t>(c.code_point));
    }
  }
}

TEST(WriteUtf8, ReadsBackAtEveryLengthBoundary) {
  for (const uint32_t code_point : {0x80u, 0x7FFu, 0x800u, 0xA3u, 0x2191u, 0xFFFDu, 0x10000u, 0x1F600u, 0x10FFFFu}) {
    SCOPED_TRACE(code_point);
    uint8_t bytes[kMaxUtf8Length + 1] = {};
    const size_t n = write_utf8(code_point, bytes);
    char32_t back = 0;
    EXPECT_EQ(read_utf8(bytes, back), n);
    EXPECT_EQ(static_cast<uint32_t>(back), code_point);
  }
  uint8_t bytes[kMaxUtf8Length] = {};
  EXPECT_EQ(write_utf8(0xE9, bytes), 2u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 2), "\xC3\xA9");
  EXPECT_EQ(write_utf8('A', bytes), 1u);
  EXPECT_EQ(bytes[0], 'A');
}

// The characters as an editor writes them, each with the quarters of the
// cell it shows, as Unicode names them; the Spectrum code is 128 plus 1 for
// the upper right, 2 the upper left, 4 the lower right and 8 the lower left
// quarter (the ROM's block-graphics routine at 0x0B38 builds them so).
struct Mapping {
  std::string_view text;
  int code;
};
const Mapping kMappings[] = {
    {"£", 0x60}, {"©", 0x7F}, {"↑", 0x5E},
    {"▝", 128 + 1},         // QUADRANT UPPER RIGHT
    {"▘", 128 + 2},         // QUADRANT UPPER LEFT
    {"▀", 128 + 1 + 2},     // UPPER HALF BLOCK
    {"▗", 128 + 4},         // QUADRANT LOWER RIGHT
    {"▐", 128 + 1 + 4},     // RIGHT HALF BLOCK
    {"▚", 128 + 2 + 4},     // QUADRANT UPPER LEFT AND LOWER RIGHT
    {"▜", 128 + 1 + 2 + 4}, // QUADRANT UPPER LEFT AND UPPER RIGHT AND LOWER RIGHT
    {"▖", 128 + 8},         // QUADRANT LOWER LEFT
    {"▞", 128 + 1 + 8},     // QUADRANT UPPER RIGHT AND LOWER LEFT
    {"▌", 128 + 2 + 8},     // LEFT HALF BLOCK
    {"▛", 128 + 1 + 2 + 8}, // QUADRANT UPPER LEFT AND UPPER RIGHT AND LOWER LEFT
    {"▄", 128 + 4 + 8},     // LOWER HALF BLOCK
    {"▟", 128 + 1 + 4 + 8}, // QUADRANT UPPER RIGHT AND LOWER LEFT AND LOWER RIGHT
    {"▙", 128 + 2 + 4 + 8}, // QUADRANT UPPER LEFT AND LOWER LEFT AND LOWER RIGHT
    {"█", 128 + 15},        // FULL BLOCK
};

TEST(SpectrumCode, EachCharacterBothWays) {
  for (const Mapping& m : kMappings) {
    SCOPED_TRACE(std::string(m.text));
    char32_t code_point = 0;
    ASSERT_EQ(read(m.text, code_point), m.text.size());
    EXPECT_EQ(spectrum_code(code_point), m.code);
    EXPECT_EQ(static_cast<uint32_t>(unicode_of(static_cast<uint8_t>(m.code))), static_cast<uint32_t>(code_point));
  }
}

TEST(SpectrumCode, NoOtherCodeOrCharacter) {
  // The codes listed above are the only ones with a character, and every
  // character of the block-elements range not listed has no code.
  int with_character = 0;
  for (int code = 0; code < 256; ++code) {
    const char32_t code_point = unicode_of(static_cast<uint8_t>(code));
    if (code_point == 0) continue;
    ++with_character;
    EXPECT_EQ(spectrum_code(code_point), code) << code;
  }
  EXPECT_EQ(with_character, static_cast<int>(std::size(kMappings)));
  EXPECT_EQ(static_cast<uint32_t>(unicode_of(0x80)), 0u) << "the empty cell has no character";
  for (const uint32_t other : {0x2581u, 0x2585u, 0x2589u, 0x258Fu, 0x2591u, 0x2593u, 0x2594u, 0x2595u,
                               0x20u, 0xA0u, 0xE9u, 0x5Eu, 0x60u, 0x7Fu, 0x2190u, 0x25A0u}) {
    EXPECT_EQ(spectrum_code(other), -1) << std::hex << other;
  }
}

}  // namespace
}  // namespace tapeloom
