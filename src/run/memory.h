// The places in a 48K Spectrum's memory that the readers of a finished run
// look at: the screen, the character sets and the system variables that
// point to the rest.
//
//   16384  6144 bytes  the bitmap: 24 rows of 8 pixel lines of 32 bytes,
//                      bit 7 the leftmost pixel, lines in the interleaved
//                      order below
//   22528   768 bytes  the attributes, one a cell, row by row:
//                      bit 7 FLASH, bit 6 BRIGHT, bits 5-3 PAPER, bits 2-0 INK
//   15616   768 bytes  the ROM's character set, characters 32 to 127, 8 bytes
//                      each, top line first
//   23627   2 bytes    VARS: the first byte of the variables area
//   23675   2 bytes    UDG: the first byte of the user-defined graphics
//
// The pixel line `k` (0 to 7) of character row `r` (0 to 23) starts at
// 16384 + (r / 8) * 2048 + k * 256 + (r % 8) * 32: the screen is stored in
// three thirds of eight rows, and within a third all the rows' first pixel
// lines come first, then all their second lines, and so on.

#ifndef TAPELOOM_RUN_MEMORY_H_
#define TAPELOOM_RUN_MEMORY_H_

#include <cstddef>
#include <cstdint>
#include <span>

namespace tapeloom::run {

/// The 64K of a Spectrum, ROM included.
using Memory = std::span<const uint8_t, 65536>;

/// Character rows and columns of the screen.
constexpr int kRows = 24;
constexpr int kColumns = 32;

constexpr uint16_t kBitmap = 16384;
constexpr uint16_t kAttributes = 22528;
constexpr uint16_t kRomFont = 15616;
constexpr uint16_t kVarsVariable = 23627;
constexpr uint16_t kUdgVariable = 23675;

/// The address of pixel line `k` of the cell at `row`, `column`.
constexpr uint16_t bitmap_address(int row, int k, int column) {
  return static_cast<uint16_t>(kBitmap + (row / 8) * 2048 + k * 256 + (row % 8) * 32 + column);
}

/// The attribute address of the cell at `row`, `column`.
constexpr uint16_t attribute_address(int row, int column) {
  return static_cast<uint16_t>(kAttributes + row * kColumns + column);
}

/// The 16-bit word at `address`, low byte first, wrapping at the top of
/// memory as the Z80 does.
inline uint16_t word_at(Memory memory, uint16_t address) {
  return static_cast<uint16_t>(memory[address] | (memory[static_cast<uint16_t>(address + 1)] << 8));
}

}  // namespace tapeloom::run

#endif  // TAPELOOM_RUN_MEMORY_H_
