// The Spectrum's colours as pixels: each of the three primaries at 0xD7 of
// 0xFF, or 0xFF with BRIGHT; black is black either way, so 15 colours in all.
// A colour number (0 to 7) has its bits green, red, blue from high to low.

#ifndef TAPELOOM_SCREEN_COLOURS_H_
#define TAPELOOM_SCREEN_COLOURS_H_

#include <cstdint>

namespace tapeloom::screen {

/// One pixel: red, green, blue.
struct Rgb {
  uint8_t red, green, blue;
  bool operator==(const Rgb&) const = default;
};

/// A colour of the Spectrum: its number and BRIGHT. Black is never bright,
/// so each of the 15 colours has one value.
struct Colour {
  uint8_t number = 0;  ///< 0 to 7
  bool bright = false;
  bool operator==(const Colour&) const = default;
};

/// Colour `colour` (0 to 7), bright or not, as a pixel.
Rgb spectrum_colour(int colour, bool bright);

/// The colour nearest to `pixel`: the least sum of squared differences of
/// the primaries; of equals the first of black, the seven colours 1 to 7
/// and the seven bright ones.
Colour nearest_colour(Rgb pixel);

/// The square of the distance between two pixels.
constexpr int distance2(Rgb a, Rgb b) {
  const int r = a.red - b.red, g = a.green - b.green, bl = a.blue - b.blue;
  return r * r + g * g + bl * bl;
}

}  // namespace tapeloom::screen

#endif  // TAPELOOM_SCREEN_COLOURS_H_
