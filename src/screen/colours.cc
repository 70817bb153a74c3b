/*
 * Turns colour numbers into pixels, and pixels back into colours by measuring their distance to
 * each colour that the first conversion gives.
 */
#include "screen/colours.h"

#include <initializer_list>

namespace tapeloom::screen {

Rgb spectrum_colour(int colour, bool bright) {
  const uint8_t on = bright ? 0xFF : 0xD7;
  return {static_cast<uint8_t>(colour & 2 ? on : 0), static_cast<uint8_t>(colour & 4 ? on : 0),
          static_cast<uint8_t>(colour & 1 ? on : 0)};
}

Colour nearest_colour(Rgb pixel) {
  Colour best;
  int best_distance = distance2(pixel, spectrum_colour(0, false));
  for (const bool bright : {false, true}) {
    for (uint8_t number = 1; number < 8; ++number) {
      const int d = distance2(pixel, spectrum_colour(number, bright));
      // Strictly less, so a tie keeps the earlier colour: red 0xEB is 20 from both 0xD7 and 0xFF
      // and stays non-bright.
      if (d < best_distance) {
        best = {number, bright};
        best_distance = d;
      }
    }
  }
  return best;
}

}  // namespace tapeloom::screen
