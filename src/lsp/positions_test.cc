// Byte offsets and the protocol's positions, in UTF-16 and in UTF-8.

#include "lsp/positions.h"

#include <gtest/gtest.h>

namespace tapeloom::lsp {
namespace {

TEST(LineIndex, PositionsCountCodeUnitsOfTheEncodingChosen) {
  // "£" takes 2 bytes and 1 UTF-16 unit, "🙂" 4 bytes and 2 units.
  const std::string text = "10 PRINT \"£🙂x\"\r\n20 CLS\n";
  const LineIndex index(text);
  EXPECT_EQ(index.lines(), 3u);
  const size_t x = text.find('x');
  EXPECT_EQ(index.position(x, Encoding::utf16), (Position{0, 13}));
  EXPECT_EQ(index.position(x, Encoding::utf8), (Position{0, 16}));
  EXPECT_EQ(index.offset({0, 13}, Encoding::utf16), x);
  EXPECT_EQ(index.offset({0, 16}, Encoding::utf8), x);
  // Inside the surrogate pair: the character's start.
  EXPECT_EQ(index.offset({0, 12}, Encoding::utf16), text.find("🙂"));
  // Past a line's end: its end, before the CR.
  EXPECT_EQ(index.offset({0, 99}, Encoding::utf16), text.find('\r'));
  EXPECT_EQ(index.line_end(0), text.find('\r'));
  EXPECT_EQ(index.position(text.find("20"), Encoding::utf16), (Position{1, 0}));
  EXPECT_EQ(index.offset({7, 0}, Encoding::utf16), text.size());
  EXPECT_EQ(index.position(text.size(), Encoding::utf16), (Position{2, 0}));
}

TEST(Units, MalformedBytesCountOnceAndCodePointsCutWhole) {
  EXPECT_EQ(units("\xC3", Encoding::utf16), 1u);
  EXPECT_EQ(units("a\xF0\x9F\x99\x82", Encoding::utf16), 3u);
  EXPECT_EQ(code_points_bytes("£ab", 2), 3u);
  EXPECT_EQ(code_points_bytes("ab", 5), 2u);
}

}  // namespace
}  // namespace tapeloom::lsp
