/*
 * Reads the Spectrum's screen back as text by comparing the pixels of each character cell with the
 * shapes the machine could have printed there. screen_text walks the cells row by row; for each,
 * cell_text fetches the eight bytes, match looks for a character code and code_text_on_screen
 * spells it. The font and the user-defined graphics come from the same memory image as the screen,
 * so a program's own graphics are recognised too.
 */
#include "run/screen_text.h"

#include <array>

#include "list/byte_text.h"
#include "translate/escapes.h"

namespace tapeloom::run {
namespace {

using Glyph = std::array<uint8_t, 8>;

Glyph cell_glyph(Memory memory, int row, int column) {
  Glyph glyph;
  for (int k = 0; k < 8; ++k) glyph[k] = memory[bitmap_address(row, k, column)];
  return glyph;
}

// The cast wraps the address at 64K, so a font placed at 0xFFFC goes on at 0x0000 after four
// bytes.
Glyph glyph_at(Memory memory, uint16_t address) {
  Glyph glyph;
  for (int k = 0; k < 8; ++k) glyph[k] = memory[static_cast<uint16_t>(address + k)];
  return glyph;
}

Glyph inverted(Glyph glyph) {
  for (uint8_t& b : glyph) b = static_cast<uint8_t>(~b);
  return glyph;
}

/// Block graphic 128 + `index`: bit 0 the upper right quarter, bit 1 the
/// upper left, bit 2 the lower right, bit 3 the lower left.
Glyph block_glyph(int index) {
  const auto half = [](bool left, bool right) {
    return static_cast<uint8_t>((left ? 0xF0 : 0) | (right ? 0x0F : 0));
  };
  // Index 6 has bits 1 and 2 set: the upper rows are 0xF0 and the lower 0x0F.
  const uint8_t upper = half(index & 2, index & 1);
  const uint8_t lower = half(index & 8, index & 4);
  return {upper, upper, upper, upper, lower, lower, lower, lower};
}

/// The text of character code `code` on the screen.
std::string code_text_on_screen(uint8_t code, bool utf8) {
  // Doubled, because a single backslash starts an escape in the output.
  if (code == '\\') return "\\\\";
  if (utf8)
    if (std::string text = list::utf8_text(code); !text.empty()) return text;
  if (std::string escape = list::graphic_escape(code); !escape.empty()) return escape;
  return std::string(1, static_cast<char>(code));
}

/// The character code of `glyph`, or -1.
int match(Memory memory, const Glyph& glyph) {
  // The first match wins, so the order settles equal shapes: a blank cell is a space if the font's
  // space is blank, although block_glyph(0) is blank too.
  for (int code = 32; code < 128; ++code) {
    if (glyph == glyph_at(memory, static_cast<uint16_t>(kRomFont + (code - 32) * 8))) return code;
  }
  for (int i = 0; i < static_cast<int>(block_patterns.size()); ++i) {
    if (glyph == block_glyph(i)) return 128 + i;
  }
  const uint16_t udg = word_at(memory, kUdgVariable);
  for (int code = kFirstUdg; code <= kLastUdg; ++code) {
    if (glyph == glyph_at(memory, static_cast<uint16_t>(udg + (code - kFirstUdg) * 8))) return code;
  }
  // Inverse cells give the code of the plain character, so the text does not show the inversion.
  const Glyph inverse = inverted(glyph);
  for (int code = 32; code < 128; ++code) {
    if (inverse == glyph_at(memory, static_cast<uint16_t>(kRomFont + (code - 32) * 8))) return code;
  }
  for (int code = kFirstUdg; code <= kLastUdg; ++code) {
    if (inverse == glyph_at(memory, static_cast<uint16_t>(udg + (code - kFirstUdg) * 8))) return code;
  }
  return -1;
}

}  // namespace

std::string cell_text(Memory memory, int row, int column, bool utf8) {
  const int code = match(memory, cell_glyph(memory, row, column));
  // The test for -1 must come before the cast, which would turn it into code 255.
  return code < 0 ? kUnknownCell : code_text_on_screen(static_cast<uint8_t>(code), utf8);
}

std::string screen_text(Memory memory, bool utf8) {
  std::string text;
  for (int row = 0; row < kRows; ++row) {
    // Trailing blank cells go, but not the blanks that end an escape ("\: ").
    size_t end = text.size();
    for (int column = 0; column < kColumns; ++column) {
      const std::string cell = cell_text(memory, row, column, utf8);
      text += cell;
      if (cell != " ") end = text.size();
    }
    // A row of blanks shrinks to nothing but keeps its newline, so the rows below stay in place.
    text.resize(end);
    text += '\n';
  }
  return text;
}

}  // namespace tapeloom::run
