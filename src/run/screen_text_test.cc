#include "run/screen_text.h"

#include <gtest/gtest.h>

#include "run/test_memory.h"

namespace tapeloom::run {
namespace {

using fixture::TestMemory;

TEST(ScreenText, BlankScreenIs24EmptyLines) {
  TestMemory m;
  EXPECT_EQ(screen_text(m.memory()), std::string(24, '\n'));
}

// Rows from every third of the interleaved bitmap, both ends of a line.
TEST(ScreenText, CharactersAtTheirRowsAndColumns) {
  TestMemory m;
  const char* hello = "Hello";
  for (int i = 0; i < 5; ++i) m.print(0, i, hello[i]);
  m.print(7, 31, 'z');
  m.print(8, 0, '!');
  m.print(21, 3, '0');
  m.print(23, 31, '~');
  const std::string text = screen_text(m.memory());
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  ASSERT_EQ(lines.size(), 24u);
  EXPECT_EQ(lines[0], "Hello");
  EXPECT_EQ(lines[7], std::string(31, ' ') + "z");
  EXPECT_EQ(lines[8], "!");
  EXPECT_EQ(lines[21], "   0");
  EXPECT_EQ(lines[23], std::string(31, ' ') + "~");
}

TEST(ScreenText, InverseGraphicsUdgsAndUnknownCells) {
  TestMemory m;
  m.print(0, 0, 'A', true);
  m.print(0, 1, '\\');
  m.print(0, 2, 127);
  // Block graphics: full cell, upper half, left half (ends in a blank).
  const uint8_t full[8] = {255, 255, 255, 255, 255, 255, 255, 255};
  const uint8_t upper[8] = {255, 255, 255, 255, 0, 0, 0, 0};
  const uint8_t left[8] = {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0};
  m.draw(1, 0, full);
  m.draw(1, 1, upper);
  m.draw(1, 2, left);
  // A user-defined graphic B, where the UDG variable says, and inverted.
  const uint8_t smile[8] = {0x3C, 0x42, 0xA5, 0x81, 0xA5, 0x99, 0x42, 0x3C};
  m.set_word(kUdgVariable, 0xF000);
  std::copy_n(smile, 8, &m.bytes[0xF000 + 8]);
  m.draw(2, 0, smile);
  m.draw(2, 1, smile, true);
  const uint8_t scribble[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  m.draw(2, 2, scribble);
  const std::string top = "A\\\\\\*\n\\::\\''\\: \n\\b\\b\\?\n";
  EXPECT_EQ(screen_text(m.memory()).substr(0, top.size()), top);
}

// The characters Unicode has too in UTF-8 with -u: the pound sign and the
// up arrow (ASCII ` and ^ otherwise), the copyright sign and the block
// graphics; the rest keep their escapes.
TEST(ScreenText, UtfEightForTheCharactersUnicodeHas) {
  TestMemory m;
  m.print(0, 0, '`');
  m.print(0, 1, '^');
  m.print(0, 2, 127);
  const uint8_t full[8] = {255, 255, 255, 255, 255, 255, 255, 255};
  const uint8_t lower_right[8] = {0, 0, 0, 0, 0x0F, 0x0F, 0x0F, 0x0F};
  m.draw(0, 3, full);
  m.draw(0, 4, lower_right);
  m.print(0, 5, '\\');
  m.draw(0, 6, &m.bytes[0xFF58]);  // UDG a, still blank: a blank
  m.print(0, 7, 'x');
  const uint8_t scribble[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  m.draw(0, 8, scribble);
  const auto first_line = [](const std::string& text) { return text.substr(0, text.find('\n')); };
  EXPECT_EQ(first_line(screen_text(m.memory())), "`^\\*\\::\\ .\\\\ x\\?");
  EXPECT_EQ(first_line(screen_text(m.memory(), true)),
            "\xC2\xA3\xE2\x86\x91\xC2\xA9\xE2\x96\x88\xE2\x96\x97\\\\ x\\?");
}

}  // namespace
}  // namespace tapeloom::run
