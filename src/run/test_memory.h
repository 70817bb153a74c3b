// A Spectrum memory image for the readers' tests: the OpenSE ROM (whose
// character set is the 48K's) below 16384, the rest as a test fills it.

#ifndef TAPELOOM_RUN_TEST_MEMORY_H_
#define TAPELOOM_RUN_TEST_MEMORY_H_

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "run/memory.h"

namespace tapeloom::run::fixture {

/// The ROM file's bytes (empty when it cannot be read).
inline std::vector<uint8_t> read_rom(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// 64K with the OpenSE ROM at 0 and a blank screen.
struct TestMemory {
  std::array<uint8_t, 65536> bytes{};

  TestMemory() {
    const std::vector<uint8_t> rom = read_rom(TAPELOOM_OPENSE_ROM);
    EXPECT_EQ(rom.size(), 16384u) << "the OpenSE ROM is needed: " << TAPELOOM_OPENSE_ROM;
    std::copy_n(rom.begin(), std::min<size_t>(rom.size(), 16384), bytes.begin());
    set_word(kUdgVariable, 0xFF58);  // where the ROM puts them on a 48K
  }
  Memory memory() const { return Memory(bytes); }
  void set_word(uint16_t address, uint16_t value) {
    bytes[address] = static_cast<uint8_t>(value);
    bytes[address + 1] = static_cast<uint8_t>(value >> 8);
  }
  /// Draws the 8 bytes of `glyph` into the cell at `row`, `column`.
  void draw(int row, int column, const uint8_t* glyph, bool inverse = false) {
    for (int k = 0; k < 8; ++k) bytes[bitmap_address(row, k, column)] = static_cast<uint8_t>(inverse ? ~glyph[k] : glyph[k]);
  }
  /// Prints character `code` (32 to 127) from the ROM's set at `row`, `column`.
  void print(int row, int column, uint8_t code, bool inverse = false) {
    draw(row, column, &bytes[kRomFont + (code - 32) * 8], inverse);
  }
};

}  // namespace tapeloom::run::fixture

#endif  // TAPELOOM_RUN_TEST_MEMORY_H_
