#include "screen/picture.h"

#include <array>

#include "screen/screen_layout.h"

namespace tapeloom::screen {
namespace {

/// The pixels of a cell.
constexpr int kCellPixels = 64;

/// An index for each of the 15 colours: the number, plus 8 when bright.
constexpr int index_of(Colour c) { return c.number + (c.bright ? 8 : 0); }
constexpr Colour colour_at(int index) { return {static_cast<uint8_t>(index & 7), index >= 8}; }

/// Why a cell is not shown as drawn.
enum class Trouble { none, colours, brightness };

/// What one cell became: its bitmap lines, its attribute, and why it is
/// not the picture's own.
struct Cell {
  std::array<uint8_t, 8> lines{};
  uint8_t attribute = 0;
  Trouble trouble = Trouble::none;
  int colours = 0;  ///< the colours drawn in it
  bool bright = false;
};

Cell make_cell(const Picture& picture, Window window, int row, int column) {
  std::array<Rgb, kCellPixels> pixels;
  std::array<Colour, kCellPixels> nearest;
  std::array<int, 16> counts{};
  for (int i = 0; i < kCellPixels; ++i) {
    pixels[i] = picture.at(window.x + column * 8 + i % 8, window.y + row * 8 + i / 8);
    nearest[i] = nearest_colour(pixels[i]);
    ++counts[index_of(nearest[i])];
  }
  // The two that cover most; of equal counts the lower index, as the loop
  // meets it first.
  int first = -1, second = -1;
  Cell cell;
  for (int i = 0; i < 16; ++i) {
    if (counts[i] == 0) continue;
    ++cell.colours;
    if (first < 0 || counts[i] > counts[first]) {
      second = first;
      first = i;
    } else if (second < 0 || counts[i] > counts[second]) {
      second = i;
    }
  }
  if (cell.colours > 2) cell.trouble = Trouble::colours;
  const Colour a = colour_at(first);
  if (second < 0) {
    cell.attribute = attribute(a.number == 0 ? 7 : 0, a.number, a.bright);
    return cell;
  }
  const Colour b = colour_at(second);
  // Every pixel is `a` or `b`: a third colour the nearer of them.
  std::array<bool, kCellPixels> is_a;
  int a_count = 0;
  for (int i = 0; i < kCellPixels; ++i) {
    if (nearest[i] == a) {
      is_a[i] = true;
    } else if (nearest[i] == b) {
      is_a[i] = false;
    } else {
      is_a[i] = distance2(pixels[i], spectrum_colour(a.number, a.bright)) <=
                distance2(pixels[i], spectrum_colour(b.number, b.bright));
    }
    a_count += is_a[i];
  }
  const int b_count = kCellPixels - a_count;
  bool bright = a.bright || b.bright;
  if (a.number != 0 && b.number != 0 && a.bright != b.bright) {
    bright = a_count >= b_count ? a.bright : b.bright;
    if (cell.trouble == Trouble::none) cell.trouble = Trouble::brightness;
    cell.bright = bright;
    if (a.number == b.number) {  // a colour and its bright self: one colour
      cell.attribute = attribute(a.number == 0 ? 7 : 0, a.number, bright);
      return cell;
    }
  }
  // PAPER is the one that covers more; of two halves the INK is the lower
  // colour number.
  const bool a_is_paper = a_count > b_count || (a_count == b_count && a.number > b.number);
  const Colour paper = a_is_paper ? a : b;
  const Colour ink = a_is_paper ? b : a;
  cell.attribute = attribute(ink.number, paper.number, bright);
  for (int i = 0; i < kCellPixels; ++i) {
    if (is_a[i] != a_is_paper) cell.lines[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
  }
  return cell;
}

/// The warning about `cell` at `row`, `column`.
std::string cell_warning(const Cell& cell, int row, int column) {
  const std::string at = "the cell AT " + std::to_string(row) + "," + std::to_string(column);
  if (cell.trouble == Trouble::colours) {
    return at + " has " + std::to_string(cell.colours) + " colours; made with the two that cover most of it";
  }
  return at + " mixes BRIGHT and non-BRIGHT colours; made BRIGHT " + (cell.bright ? "1" : "0") + ", as most of it is";
}

}  // namespace

const char* const kScreenSizes = "256 x 192, 320 x 256 or 352 x 296";

std::optional<Window> screen_window(unsigned width, unsigned height) {
  if (width == 256 && height == 192) return Window{0, 0};
  if (width == 320 && height == 256) return Window{32, 32};
  if (width == 352 && height == 296) return Window{48, 48};
  return std::nullopt;
}

std::vector<uint8_t> screen_from_picture(const Picture& picture, Window window, const std::string& file,
                                         const Warn& warn) {
  std::vector<uint8_t> screen(kScreenLength);
  const std::string prefix = "screen file `" + file + "': warning: ";
  int troubled = 0;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const Cell cell = make_cell(picture, window, row, column);
      for (int k = 0; k < 8; ++k) screen[bitmap_offset(row, k, column)] = cell.lines[k];
      screen[attribute_offset(row, column)] = cell.attribute;
      if (cell.trouble == Trouble::none) continue;
      if (++troubled <= kListedCells) warn(prefix + cell_warning(cell, row, column));
    }
  }
  if (troubled > kListedCells) {
    const int more = troubled - kListedCells;
    warn(prefix + std::to_string(more) + (more == 1 ? " more cell" : " more cells") +
         " cannot show what is drawn there, as above");
  }
  return screen;
}

}  // namespace tapeloom::screen
