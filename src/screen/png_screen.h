// A SCREEN$ from a PNG picture of the screen (-S FILE.png).
//
// The picture is read by libpng, which turns every kind of PNG (a palette,
// grey, 16 bits a channel, an alpha channel or a transparent colour) into
// 8-bit RGB; what is transparent is laid over black. Its size says where the
// screen is (screen/picture.h: 256 x 192, or inside the border of 320 x 256
// or 352 x 296), and the screen is made of it as screen/picture.h describes.
// A program built without libpng (no TAPELOOM_PNG) refuses every PNG.

#ifndef TAPELOOM_SCREEN_PNG_SCREEN_H_
#define TAPELOOM_SCREEN_PNG_SCREEN_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tapeloom.h"

namespace tapeloom::screen {

/// The most bytes a PNG file of a screen may hold.
constexpr size_t kMaxPngFile = 16 << 20;

/// Whether `file` names a PNG: it ends in ".png", in any letter case.
bool is_png_name(std::string_view file);

/// Throws Error naming `file` when this program was built without PNG
/// support; else does nothing.
void require_png_support(const std::string& file);

/// The SCREEN$ (kScreenLength bytes) of the PNG file `bytes`, read from
/// `file`; the warnings about its cells go to `warn`. Throws Error when
/// libpng cannot read it (with libpng's reason), when it is not of a
/// screen's size, or when the program was built without PNG support.
std::vector<uint8_t> screen_from_png(std::span<const uint8_t> bytes, const std::string& file, const Warn& warn);

}  // namespace tapeloom::screen

#endif  // TAPELOOM_SCREEN_PNG_SCREEN_H_
