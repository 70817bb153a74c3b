#include "run/report.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tapeloom.h"

namespace tapeloom::run {
namespace {

// Indexes 9 and 10 straddle the change from digits to letters, 27 is the last report, and 0xFFFE
// is the directly typed command's line, -2 as an unsigned 16-bit number.
TEST(Report, LinesAsThe48kPrintsThem) {
  struct Case { int index, line, statement; const char* text; };
  const Case cases[] = {
      {0, 80, 1, "0 OK, 80:1"},
      {1, 10, 2, "1 NEXT without FOR, 10:2"},
      {9, 9999, 1, "9 STOP statement, 9999:1"},
      {10, 0, 1, "A Invalid argument, 0:1"},
      {12, 80, 1, "C Nonsense in BASIC, 80:1"},
      {13, 5, 3, "D BREAK - CONT repeats, 5:3"},
      {27, 0xFFFE, 1, "R Tape loading error, 0:1"},
  };
  for (const Case& c : cases) EXPECT_EQ(report_line(c.index, c.line, c.statement), c.text);
}

TEST(Report, CodesRunFromDigitsToR) {
  EXPECT_EQ(report_code(0), '0');
  EXPECT_EQ(report_code(9), '9');
  EXPECT_EQ(report_code(10), 'A');
  EXPECT_EQ(report_code(27), 'R');
  EXPECT_EQ(report_message(17), "STOP in INPUT");  // H
  EXPECT_EQ(report_message(20), "Invalid colour");  // K
}

// -1 and 28 are the nearest values outside the range; report_line throws through report_code.
TEST(Report, IndexOutsideTheTableIsRefused) {
  EXPECT_THROW(report_code(-1), Error);
  EXPECT_THROW(report_message(28), Error);
  EXPECT_THROW(report_line(28, 10, 1), Error);
}

/// Puts `text` at `at` in `rom`, its last character with bit 7 set.
void put_message(std::vector<uint8_t>& rom, size_t at, const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) rom[at + i] = static_cast<uint8_t>(text[i]);
  rom[at + text.size() - 1] |= 0x80;
}

TEST(Report, The128sLinesAreReadFromItsRoms) {
  // Two ROM images with their tables where the 128 keeps them: the BASIC
  // ROM's messages after an empty one at 0x1391, ROM 0's addresses at
  // 0x046C. The texts differ from the 48K's, to show they are read.
  std::vector<uint8_t> rom0(16384, 0), rom1(16384, 0);
  size_t at = 0x1391;
  rom1[at++] = 0x80;
  for (int i = 0; i < 29; ++i) {
    const std::string text = "msg" + std::to_string(i);
    put_message(rom1, at, text);
    at += text.size();
  }
  put_message(rom0, 0x3000, "first own");
  put_message(rom0, 0x3010, std::string("\x7F") + " sign");
  rom0[0x046C] = 0x00;
  rom0[0x046D] = 0x30;
  rom0[0x046C + 2 * 15] = 0x10;
  rom0[0x046D + 2 * 15] = 0x30;
  struct Case {
    int index;
    const char* text;
  };
  const Case cases[] = {
      {0, "0 msg0, 10:1"},   {9, "9 msg9, 10:1"},       {10, "A msg10, 10:1"},
      {27, "R msg27, 10:1"}, {29, "a first own, 10:1"}, {44, "p \\* sign, 10:1"},
  };
  for (const Case& c : cases) EXPECT_EQ(report_line_128(c.index, 10, 1, rom0, rom1), c.text) << c.index;
  EXPECT_EQ(report_line_128(44, 0xFFFE, 2, rom0, rom1, true), "p \xC2\xA9 sign, 0:2");
  EXPECT_THROW(report_line_128(45, 10, 1, rom0, rom1), Error);
  EXPECT_THROW(report_line_128(-1, 10, 1, rom0, rom1), Error);
  // A message that runs to the ROM's end without its last character.
  rom0[0x046D + 2] = 0x3F;
  rom0[0x046C + 2] = 0xFE;
  rom0[0x3FFE] = 'x';
  rom0[0x3FFF] = 'y';
  EXPECT_THROW(report_line_128(30, 10, 1, rom0, rom1), Error);
}

}  // namespace
}  // namespace tapeloom::run
