// The screen as a picture, and that picture as PNG bytes.
//
// The picture is the 256 x 192 pixels of the screen inside a border of
// kBorderWidth pixels on every side in the border colour: 320 x 256 in all.
// A pixel is its cell's INK when its bitmap bit is set, else its PAPER, in
// the Spectrum's colours (screen/colours.h). The border is never bright.
// A FLASH cell shows INK and PAPER swapped in the second half of each
// 32-frame cycle, as the ULA does: in the phase of the frame count given.

#ifndef TAPELOOM_RUN_PNG_H_
#define TAPELOOM_RUN_PNG_H_

#include <cstdint>
#include <vector>

#include "run/memory.h"
#include "screen/colours.h"

namespace tapeloom::run {

/// Border pixels on each side of the screen.
constexpr int kBorderWidth = 32;
/// The picture's size in pixels.
constexpr int kPictureWidth = 256 + 2 * kBorderWidth;
constexpr int kPictureHeight = 192 + 2 * kBorderWidth;

using screen::Rgb;
using screen::spectrum_colour;

/// The picture, row by row from the top, 3 bytes a pixel.
std::vector<uint8_t> screen_picture(Memory memory, int border, uint64_t frames);

/// The picture as the bytes of a PNG file (8-bit RGB). Throws Error when
/// libpng cannot encode it.
std::vector<uint8_t> screen_png(Memory memory, int border, uint64_t frames);

}  // namespace tapeloom::run

#endif  // TAPELOOM_RUN_PNG_H_
