// The quadrant characters against the Spectrum itself: the 48K ROM's
// block-graphics routine (0x0B38, which PRINT calls for codes 128 to 143) is
// run on the machine, and the cell it builds for each code must fill
// exactly the quarters that the Unicode character mapped to that code shows.
//
// The ROM is test data (machine/test_roms.h): without it the test is
// skipped, except under CI=true, where it fails.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "machine/spectrum.h"
#include "machine/test_roms.h"
#include "translate/charset.h"

namespace tapeloom {
namespace {

using machine::Reg;

constexpr uint16_t kBlockGraphics = 0x0B38;  // PRINT's routine for codes 128-143: code in B
constexpr uint16_t kMembot = 0x5C92;         // where it builds the cell
constexpr uint16_t kStop = 0xFFF0;           // the return address we give it

/// The eight rows of the cell the ROM builds for `code`, the routine called
/// on its own with interrupts off.
std::array<uint8_t, 8> rom_cell(machine::Spectrum& m, uint8_t code) {
  m.poke16(0xFF00, kStop);
  m.set_reg(Reg::SP, 0xFF00);
  m.set_reg(Reg::BC, static_cast<uint16_t>(code << 8));
  m.set_reg(Reg::IFF1, 0);
  m.set_reg(Reg::IFF2, 0);
  m.set_pc(kBlockGraphics);
  m.set_stop(kStop);
  const machine::Spectrum::Stop stop = m.run(m.frames() + 5);
  EXPECT_EQ(stop, machine::Spectrum::Stop::address) << "the routine did not return";
  EXPECT_EQ(m.pc(), kStop);
  std::array<uint8_t, 8> rows;
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = m.peek(static_cast<uint16_t>(kMembot + i));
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
  TAPELOOM_REQUIRE_ROM(machine::test_roms::rom48(), "48K");
  machine::Spectrum m(machine::test_roms::rom48());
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
    EXPECT_EQ(quarters_of(rom_cell(m, static_cast<uint8_t>(code))), c.quarters) << "code " << code;
    seen[code - 0x80] = true;
  }
  // Every code but the empty cell has its character, and the ROM leaves
  // that one empty.
  for (int n = 1; n < 16; ++n) EXPECT_TRUE(seen[n]) << "code " << 0x80 + n;
  EXPECT_EQ(quarters_of(rom_cell(m, 0x80)), 0);
}

}  // namespace
}  // namespace tapeloom
