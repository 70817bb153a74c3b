// The places in a 48K Spectrum's memory that the readers of a finished run
// look at: the screen, the character sets and the system variables that
// point to the rest.
//
//   16384  6912 bytes  the screen, laid out as screen/screen_layout.h says
//   15616   768 bytes  the ROM's character set, characters 32 to 127, 8 bytes
//                      each, top line first
//   23627   2 bytes    VARS: the first byte of the variables area
//   23675   2 bytes    UDG: the first byte of the user-defined graphics

#ifndef TAPELOOM_RUN_MEMORY_H_
#define TAPELOOM_RUN_MEMORY_H_

#include <cstddef>
#include <cstdint>
#include <span>

#include "screen/screen_layout.h"

namespace tapeloom::run {

/// The 64K of a Spectrum, ROM included.
using Memory = std::span<const uint8_t, 65536>;

/// Character rows and columns of the screen.
constexpr int kRows = screen::kRows;
constexpr int kColumns = screen::kColumns;

constexpr uint16_t kBitmap = kScreenAddress;
constexpr uint16_t kAttributes = kScreenAddress + screen::kBitmapLength;
constexpr uint16_t kRomFont = 15616;
constexpr uint16_t kVarsVariable = 23627;
constexpr uint16_t kUdgVariable = 23675;

/// The address of pixel line `k` of the cell at `row`, `column`.
constexpr uint16_t bitmap_address(int row, int k, int column) {
  return static_cast<uint16_t>(kBitmap + screen::bitmap_offset(row, k, column));
}

/// The attribute address of the cell at `row`, `column`.
constexpr uint16_t attribute_address(int row, int column) {
  return static_cast<uint16_t>(kBitmap + screen::attribute_offset(row, column));
}

/// The 16-bit word at `address`, low byte first, wrapping at the top of
/// memory as the Z80 does.
inline uint16_t word_at(Memory memory, uint16_t address) {
  return static_cast<uint16_t>(memory[address] | (memory[static_cast<uint16_t>(address + 1)] << 8));
}

}  // namespace tapeloom::run

#endif  // TAPELOOM_RUN_MEMORY_H_
