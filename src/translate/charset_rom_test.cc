// The quadrant characters against the Spectrum itself: the 48K ROM's
// block-graphics routine (0x0B38, which PRINT calls for codes 128 to 143) is
// run on an emulated Z80, and the cell it builds for each code must fill
// exactly the quarters that the Unicode character mapped to that code shows.
//
// The ROM is test data, read from the path in TAPELOOM_ROM48; without it the
// test is skipped, except under CI=true, where it fails.

#include <gtest/gtest.h>
#include <z80ex/z80ex.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "translate/charset.h"

namespace tapeloom {
namespace {

/// 64 KiB of memory with the ROM in its lowest 16 KiB, which writes leave
/// alone.
struct Memory {
  std::array<uint8_t, 65536> bytes{};
};

Z80EX_BYTE read_memory(Z80EX_CONTEXT*, Z80EX_WORD addr, int, void* data) {
  return static_cast<Memory*>(data)->bytes[addr];
}
void write_memory(Z80EX_CONTEXT*, Z80EX_WORD addr, Z80EX_BYTE value, void* data) {
  if (addr >= 0x4000) static_cast<Memory*>(data)->bytes[addr] = value;
}
Z80EX_BYTE read_port(Z80EX_CONTEXT*, Z80EX_WORD, void*) { return 0xFF; }
void write_port(Z80EX_CONTEXT*, Z80EX_WORD, Z80EX_BYTE, void*) {}
Z80EX_BYTE interrupt_vector(Z80EX_CONTEXT*, void*) { return 0xFF; }

/// The ROM's bytes, or empty when the file is missing.
std::vector<uint8_t> read_rom() {
  const char* path = std::getenv("TAPELOOM_ROM48");
  std::ifstream in(path != nullptr ? path : TAPELOOM_ROM48_DEFAULT, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

constexpr Z80EX_WORD kBlockGraphics = 0x0B38;  // PO-GR-1: code in B
constexpr Z80EX_WORD kMembot = 0x5C92;         // where it builds the cell
constexpr Z80EX_WORD kStop = 0xFFF0;           // the return address we give it

/// The eight rows of the cell the ROM builds for `code`.
std::array<uint8_t, 8> rom_cell(Memory& memory, uint8_t code) {
  Z80EX_CONTEXT* cpu = z80ex_create(read_memory, &memory, write_memory, &memory, read_port, nullptr,
                                    write_port, nullptr, interrupt_vector, nullptr);
  memory.bytes[0xFF00] = kStop & 0xFF;
  memory.bytes[0xFF01] = kStop >> 8;
  z80ex_set_reg(cpu, regSP, 0xFF00);
  z80ex_set_reg(cpu, regBC, static_cast<Z80EX_WORD>(code << 8));
  z80ex_set_reg(cpu, regIFF1, 0);
  z80ex_set_reg(cpu, regPC, kBlockGraphics);
  for (int steps = 0; steps < 10000 && z80ex_get_reg(cpu, regPC) != kStop; ++steps) z80ex_step(cpu);
  EXPECT_EQ(z80ex_get_reg(cpu, regPC), kStop) << "the routine did not return";
  z80ex_destroy(cpu);
  std::array<uint8_t, 8> rows;
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = memory.bytes[kMembot + i];
  return rows;
}

enum Quarter { UL = 1, UR = 2, LL = 4, LR = 8 };

/// The quarters a cell fills; -1 when a quarter is neither wholly ink nor
/// wholly paper.
int quarters_of(const std::array<uint8_t, 8>& rows) {
  int filled = 0;
  const struct {
    int quarter, first_row;
    uint8_t mask;
  } parts[] = {{UL, 0, 0xF0}, {UR, 0, 0x0F}, {LL, 4, 0xF0}, {LR, 4, 0x0F}};
  for (const auto& part : parts) {
    int ink_rows = 0;
    for (int r = part.first_row; r < part.first_row + 4; ++r) {
      const uint8_t bits = rows[r] & part.mask;
      if (bits == part.mask) ++ink_rows;
      else if (bits != 0) return -1;
    }
    if (ink_rows == 4) filled |= part.quarter;
    else if (ink_rows != 0) return -1;
  }
  return filled;
}

TEST(QuadrantCharacters, FillWhatTheRomFills) {
  const std::vector<uint8_t> rom = read_rom();
  if (rom.size() != 16384) {
    if (const char* ci = std::getenv("CI"); ci != nullptr && std::string(ci) == "true") {
      FAIL() << "the 48K ROM is missing (CI=true)";
    }
    GTEST_SKIP() << "the 48K ROM is missing; set TAPELOOM_ROM48";
  }
  Memory memory;
  std::copy(rom.begin(), rom.end(), memory.bytes.begin());
  // The quarters each character shows, as its Unicode name gives them.
  const struct {
    char32_t code_point;
    int quarters;
    const char* name;
  } characters[] = {
      {0x2596, LL, "QUADRANT LOWER LEFT"},
      {0x2597, LR, "QUADRANT LOWER RIGHT"},
      {0x2598, UL, "QUADRANT UPPER LEFT"},
      {0x2599, UL | LL | LR, "QUADRANT UPPER LEFT AND LOWER LEFT AND LOWER RIGHT"},
      {0x259A, UL | LR, "QUADRANT UPPER LEFT AND LOWER RIGHT"},
      {0x259B, UL | UR | LL, "QUADRANT UPPER LEFT AND UPPER RIGHT AND LOWER LEFT"},
      {0x259C, UL | UR | LR, "QUADRANT UPPER LEFT AND UPPER RIGHT AND LOWER RIGHT"},
      {0x259D, UR, "QUADRANT UPPER RIGHT"},
      {0x259E, UR | LL, "QUADRANT UPPER RIGHT AND LOWER LEFT"},
      {0x259F, UR | LL | LR, "QUADRANT UPPER RIGHT AND LOWER LEFT AND LOWER RIGHT"},
      {0x2580, UL | UR, "UPPER HALF BLOCK"},
      {0x2584, LL | LR, "LOWER HALF BLOCK"},
      {0x258C, UL | LL, "LEFT HALF BLOCK"},
      {0x2590, UR | LR, "RIGHT HALF BLOCK"},
      {0x2588, UL | UR | LL | LR, "FULL BLOCK"},
  };
  std::array<bool, 16> seen{};
  for (const auto& c : characters) {
    SCOPED_TRACE(c.name);
    const int code = spectrum_code(c.code_point);
    ASSERT_GE(code, 0x81);
    ASSERT_LE(code, 0x8F);
    EXPECT_EQ(quarters_of(rom_cell(memory, static_cast<uint8_t>(code))), c.quarters) << "code " << code;
    seen[code - 0x80] = true;
  }
  // Every code but the empty cell has its character, and the ROM leaves
  // that one empty.
  for (int n = 1; n < 16; ++n) EXPECT_TRUE(seen[n]) << "code " << 0x80 + n;
  EXPECT_EQ(quarters_of(rom_cell(memory, 0x80)), 0);
}

}  // namespace
}  // namespace tapeloom
