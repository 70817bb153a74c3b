// Loading a line into `linebuf`, the view the read-only stages take of it,
// and the byte classes.

#include "tapeloom.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "translate/encode.h"
#include "translate/number.h"

namespace tapeloom {
namespace {

TEST(LoadLine, LaysTheLineOutAsTheReaderDoes) {
  auto conv = std::make_unique<tapeloom::Conversion>();
  conv->lines.linebuf.fill('z');
  EXPECT_EQ(load_line(conv->lines, "10 PRINT"), 1u);
  EXPECT_EQ(conv->lines.linebuf[0], ' ');
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&conv->lines.linebuf[1])), "10 PRINT");
  // The longest text that fits leaves room for the blank and the NUL.
  const std::string longest(kLineBufSize - 2, 'A');
  EXPECT_EQ(load_line(conv->lines, longest), 1u);
  EXPECT_EQ(conv->lines.linebuf[kLineBufSize - 1], 0);
  conv->lines.srcline = 12;
  try {
    load_line(conv->lines, longest + "A");
    ADD_FAILURE() << "a text one byte too long was loaded";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "line 12: line too big for input buffer");
  }
}

TEST(LineView, StagesReadALineThatNoRunHolds) {
  // A line of the caller's own, laid out as linebuf holds one: the
  // messages name its source line, the encoder writes where it is told.
  const std::string text = std::string(" PRINT BIN 102") + '\0';
  const LineView line{{reinterpret_cast<const uint8_t*>(text.data()), text.size()}, 1, 42};
  size_t pos = 11;
  EXPECT_EQ(grok_binary(line, pos), 2u);
  EXPECT_EQ(pos, 13u);
  try {
    size_t at = 13;
    grok_binary(line, at);
    ADD_FAILURE() << "2 was read as a binary digit";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "line 42: bad BIN number");
  }
  EXPECT_EQ(line_message(line, "token too long"), "line 42: token too long");
  std::array<uint8_t, kOutBufSize> out{};
  std::vector<std::string> warnings;
  const std::string escaped = std::string(" \"\\q\\#\"") + '\0';
  const LineView with_escapes{{reinterpret_cast<const uint8_t*>(escaped.data()), escaped.size()}, 1, 7};
  const size_t n = encode_body(with_escapes, out, [&](const std::string& w) { warnings.push_back(w); });
  EXPECT_EQ(std::string(out.begin(), out.begin() + static_cast<ptrdiff_t>(n)), "\"\xA0#\"\x0D");
  EXPECT_EQ(warnings, (std::vector<std::string>{"line 7: warning: unknown escape `#', inserting literally"}));
}

// The one reader of hexadecimal digits, for BIN 0x literals, byte escapes
// and -b addresses: both cases, and nothing just beside the three ranges.
TEST(ByteClasses, HexValue) {
  const std::pair<char, int> cases[] = {{'0', 0},   {'9', 9},   {'a', 10},  {'f', 15}, {'A', 10}, {'F', 15},
                                        {'/', -1},  {':', -1},  {'`', -1},  {'g', -1}, {'@', -1}, {'G', -1},
                                        {'x', -1},  {' ', -1}};
  for (const auto& [c, value] : cases) {
    EXPECT_EQ(hex_value(static_cast<uint8_t>(c)), value) << c;
    EXPECT_EQ(is_hex_digit(static_cast<uint8_t>(c)), value >= 0) << c;
  }
}

}  // namespace
}  // namespace tapeloom
