#include "translate/charset.h"

#include <array>

namespace tapeloom {
namespace {

/// The quadrant characters of codes 0x80 to 0x8F, by n = code - 0x80; 0 for
/// the empty cell. Written out from the quarters each code fills (bit 0
/// upper right, bit 1 upper left, bit 2 lower right, bit 3 lower left) and
/// the Unicode names: U+2598 QUADRANT UPPER LEFT and so on.
constexpr std::array<char32_t, 16> kQuadrants = {
    0,       // nothing
    0x259D,  // upper right
    0x2598,  // upper left
    0x2580,  // upper half
    0x2597,  // lower right
    0x2590,  // right half
    0x259A,  // upper left and lower right
    0x259C,  // upper left, upper right and lower right
    0x2596,  // lower left
    0x259E,  // upper right and lower left
    0x258C,  // left half
    0x259B,  // upper left, upper right and lower left
    0x2584,  // lower half
    0x259F,  // upper right, lower left and lower right
    0x2599,  // upper left, lower left and lower right
    0x2588,  // whole cell
};

constexpr bool is_continuation(uint8_t b) { return (b & 0xC0) == 0x80; }

}  // namespace

size_t read_utf8(const uint8_t* text, char32_t& code_point) {
  const uint8_t lead = text[0];
  size_t length;
  char32_t value;
  char32_t least;  // the smallest value that needs this many bytes
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  // A NUL ends the text and is no continuation, so nothing is read past it.
  for (size_t i = 1; i < length; ++i) {
    if (!is_continuation(text[i])) return 0;
    value = (value << 6) | (text[i] & 0x3F);
  }
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  code_point = value;
  return length;
}

size_t write_utf8(char32_t code_point, uint8_t* out) {
  if (code_point < 0x80) {
    out[0] = static_cast<uint8_t>(code_point);
    return 1;
  }
  size_t length = code_point < 0x800 ? 2 : code_point < 0x10000 ? 3 : 4;
  static constexpr std::array<uint8_t, 5> kLeadBits = {0, 0, 0xC0, 0xE0, 0xF0};
  for (size_t i = length; i-- > 1;) {
    out[i] = static_cast<uint8_t>(0x80 | (code_point & 0x3F));
    code_point >>= 6;
  }
  out[0] = static_cast<uint8_t>(kLeadBits[length] | code_point);
  return length;
}

int spectrum_code(char32_t code_point) {
  switch (code_point) {
    case 0x2191: return 0x5E;
    case 0x00A3: return 0x60;
    case 0x00A9: return 0x7F;
    default: break;
  }
  if (code_point < 0x2580 || code_point > 0x259F) return -1;
  for (size_t n = 1; n < kQuadrants.size(); ++n) {
    if (kQuadrants[n] == code_point) return static_cast<int>(0x80 + n);
  }
  return -1;
}

char32_t unicode_of(uint8_t code) {
  switch (code) {
    case 0x5E: return 0x2191;
    case 0x60: return 0x00A3;
    case 0x7F: return 0x00A9;
    default: break;
  }
  return code >= 0x80 && code <= 0x8F ? kQuadrants[code - 0x80] : 0;
}

}  // namespace tapeloom
