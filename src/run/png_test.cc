#include "run/png.h"

#include <gtest/gtest.h>

#include "run/test_memory.h"
#include "run/test_png.h"

namespace tapeloom::run {
namespace {

using fixture::Decoded;
using fixture::TestMemory;

Decoded decode(const std::vector<uint8_t>& bytes) { return fixture::decode_png(bytes.data(), bytes.size()); }

TEST(Png, BorderInkPaperBrightAndFlash) {
  TestMemory m;
  // Cell (0,0): INK 2 on PAPER 7, its top-left pixel set.
  m.bytes[bitmap_address(0, 0, 0)] = 0x80;
  m.bytes[attribute_address(0, 0)] = (7 << 3) | 2;
  // Cell (23,31): BRIGHT INK 1 on PAPER 6, FLASH; its bottom-right pixel set.
  m.bytes[bitmap_address(23, 7, 31)] = 0x01;
  m.bytes[attribute_address(23, 31)] = 0x80 | 0x40 | (6 << 3) | 1;

  const Decoded steady = decode(screen_png(m.memory(), 4, 0));
  ASSERT_EQ(steady.width, 320);
  ASSERT_EQ(steady.height, 256);
  const Rgb green{0, 0xD7, 0}, red{0xD7, 0, 0}, white{0xD7, 0xD7, 0xD7};
  const Rgb bright_blue{0, 0, 0xFF}, bright_yellow{0xFF, 0xFF, 0};
  EXPECT_EQ(steady.at(0, 0), green);
  EXPECT_EQ(steady.at(319, 255), green);
  EXPECT_EQ(steady.at(31, 31), green);
  EXPECT_EQ(steady.at(32, 32), red);    // the set pixel, in INK
  EXPECT_EQ(steady.at(33, 32), white);  // its neighbour, in PAPER
  EXPECT_EQ(steady.at(32 + 255, 32 + 191), bright_blue);
  EXPECT_EQ(steady.at(32 + 254, 32 + 191), bright_yellow);

  // Frames 16 to 31: the FLASH cell has INK and PAPER swapped, the other not.
  const Decoded flashed = decode(screen_png(m.memory(), 4, 16));
  EXPECT_EQ(flashed.at(32 + 255, 32 + 191), bright_yellow);
  EXPECT_EQ(flashed.at(32 + 254, 32 + 191), bright_blue);
  EXPECT_EQ(flashed.at(32, 32), red);
  EXPECT_EQ(decode(screen_png(m.memory(), 4, 32)).at(32 + 255, 32 + 191), bright_blue);
}

}  // namespace
}  // namespace tapeloom::run
