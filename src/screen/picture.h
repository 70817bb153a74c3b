// A picture of the screen made into a SCREEN$.
//
// Every pixel becomes the nearest of the Spectrum's 15 colours; every 8 x 8
// cell then gets the two colours that cover most of it, the one covering
// more as PAPER and the other as INK (of two halves, the lower colour number
// is the INK), and BRIGHT when its colours are bright. Black is the same
// bright or not, so black and a bright colour make a BRIGHT cell.
//
// What a cell cannot show is made the nearest it can, and warned about,
// naming the cell by its row and column as PRINT AT counts them:
// - more than two colours: the two that cover most of it (of equal counts
//   the first in the order of nearest_colour), every other pixel the nearer
//   of the two;
// - a bright and a non-bright colour (neither black): both at the BRIGHT of
//   the one covering more of the cell.
// At most kListedCells cells are warned about one by one, then one warning
// counts the rest. A cell of one colour is all PAPER, under INK 0 (INK 7
// when the PAPER is black). FLASH is never set.

#ifndef TAPELOOM_SCREEN_PICTURE_H_
#define TAPELOOM_SCREEN_PICTURE_H_

#include <optional>
#include <string>
#include <vector>

#include "screen/colours.h"
#include "tapeloom.h"

namespace tapeloom::screen {

/// A picture in memory, row by row from the top, 3 bytes a pixel (red,
/// green, blue).
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  /// The pixel at `x`, `y`.
  Rgb at(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }
};

/// The top-left corner of the screen's 256 x 192 pixels in a picture.
struct Window {
  int x = 0, y = 0;
};

/// Where the screen stands in a picture of `width` x `height` as emulators
/// save it: the whole of a 256 x 192 picture, or inside the border of a
/// 320 x 256 one (32 pixels on every side, as tapeloom-run writes it) or of
/// a 352 x 296 one (48 pixels left, right and above, 56 below: the border
/// a television shows). No other size is a screen.
std::optional<Window> screen_window(unsigned width, unsigned height);

/// The sizes screen_window takes, for messages: "256 x 192, 320 x 256 or
/// 352 x 296".
extern const char* const kScreenSizes;

/// The cells warned about one by one.
constexpr int kListedCells = 10;

/// The SCREEN$ (kScreenLength bytes) of the screen at `window` in
/// `picture`; its cells' warnings go to `warn`, starting "screen file
/// `file': warning: ".
std::vector<uint8_t> screen_from_picture(const Picture& picture, Window window, const std::string& file,
                                         const Warn& warn);

}  // namespace tapeloom::screen

#endif  // TAPELOOM_SCREEN_PICTURE_H_
