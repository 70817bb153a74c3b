// The SCREEN$: the 6912 bytes the Spectrum shows, as the display file holds
// them from 16384 and as a SCREEN$ block holds them on tape.
//
//   offset 0     6144 bytes  the bitmap: 24 rows of 8 pixel lines of 32 bytes,
//                            bit 7 the leftmost pixel, lines in the
//                            interleaved order below
//   offset 6144   768 bytes  the attributes, one a cell, row by row:
//                            bit 7 FLASH, bit 6 BRIGHT, bits 5-3 PAPER,
//                            bits 2-0 INK
//
// The pixel line `k` (0 to 7) of character row `r` (0 to 23) starts at
// offset (r / 8) * 2048 + k * 256 + (r % 8) * 32: the screen is stored in
// three thirds of eight rows, and within a third all the rows' first pixel
// lines come first, then all their second lines, and so on. A set bit shows
// the cell's INK, a clear one its PAPER.

#ifndef TAPELOOM_SCREEN_SCREEN_LAYOUT_H_
#define TAPELOOM_SCREEN_SCREEN_LAYOUT_H_

#include <cstddef>
#include <cstdint>

#include "tape/tap_format.h"

namespace tapeloom::screen {

/// Character rows and columns of the screen.
constexpr int kRows = 24;
constexpr int kColumns = 32;
/// The screen's size in pixels.
constexpr int kWidth = kColumns * 8;
constexpr int kHeight = kRows * 8;

/// Bytes of the bitmap and of the attributes.
constexpr size_t kBitmapLength = 6144;
constexpr size_t kAttributesLength = 768;
static_assert(kBitmapLength + kAttributesLength == kScreenLength);

/// The attribute bits.
constexpr uint8_t kFlash = 0x80;
constexpr uint8_t kBright = 0x40;

/// The offset of pixel line `k` of the cell at `row`, `column`.
constexpr size_t bitmap_offset(int row, int k, int column) {
  return static_cast<size_t>((row / 8) * 2048 + k * 256 + (row % 8) * 32 + column);
}

/// The offset of the attribute of the cell at `row`, `column`.
constexpr size_t attribute_offset(int row, int column) {
  return kBitmapLength + static_cast<size_t>(row * kColumns + column);
}

/// The attribute of INK `ink` on PAPER `paper` (0 to 7), BRIGHT or not,
/// without FLASH.
constexpr uint8_t attribute(int ink, int paper, bool bright) {
  return static_cast<uint8_t>((bright ? kBright : 0) | (paper << 3) | ink);
}

}  // namespace tapeloom::screen

#endif  // TAPELOOM_SCREEN_SCREEN_LAYOUT_H_
