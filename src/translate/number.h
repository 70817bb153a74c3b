// The 5-byte number form that follows the number marker 0x0E behind every
// numeric literal, and the reading of literals.
//
// The form holds the magnitude of the value (the sign stays in the literal's
// text), in one of two shapes, byte 0 first:
//
//   short integer, for whole numbers -65535 to 65535:
//     00  00  low byte  high byte  00
//   floating, magnitude = m * 2^e with 0.5 <= m < 1:
//     e+128  mantissa bits 31-24 (bit 7, the sign, cleared)  23-16  15-8  7-0
//
// where the mantissa holds the first 32 binary digits of m, rounded up when
// the 33rd digit is 1 (except that an all-ones mantissa is left as it is).
// dbl2spec hands the form over as the exponent byte and a 32-bit mantissa
// word; for the short form the word is (low << 16) | (high << 8), so that the
// exponent byte and then the word's bytes from the top give the form.
//
// BIN literals are unsigned 32-bit values, wrapping modulo 2^32: binary
// digits, or a hexadecimal form introduced by "0x" (or "1x").

#ifndef TAPELOOM_TRANSLATE_NUMBER_H_
#define TAPELOOM_TRANSLATE_NUMBER_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "tapeloom.h"

namespace tapeloom {

/// Bytes of the number form, behind its marker.
constexpr size_t kNumberFormSize = 5;
/// Bytes a hidden number takes in a stored line: the marker and the form.
constexpr size_t kHiddenNumberSize = 1 + kNumberFormSize;
/// The number form.
using NumberForm = std::array<uint8_t, kNumberFormSize>;

/// The form behind the number marker at `marker` of `bytes`, which holds
/// the whole hidden number there.
inline NumberForm form_behind(std::span<const uint8_t> bytes, size_t marker) {
  NumberForm form;
  const auto from = bytes.subspan(marker + 1, kNumberFormSize);
  std::copy(from.begin(), from.end(), form.begin());
  return form;
}

/// Converts `x` to the number form, the nearest value the form holds: a
/// magnitude below 2^-129 is 0. Returns false when it is too big (2^127 or
/// more).
bool dbl2spec(double x, int& exponent, uint32_t& mantissa);

/// The 5 bytes of the form of `x`, or false as for dbl2spec.
bool number_form(double x, NumberForm& form);

/// The value a form holds as the Spectrum reads it back: a short form's
/// sign byte FF makes it negative, a floating form's bit 7 of byte 1 is the
/// sign under the implied leading one. Nothing for a short form whose sign
/// byte is neither 00 nor FF.
std::optional<double> form_value(std::span<const uint8_t, kNumberFormSize> form);

/// What reading a BIN literal gave: its value and the bytes it took, or why
/// the text is no BIN literal.
struct BinaryRead {
  uint32_t value = 0;
  size_t length = 0;            ///< bytes read, from the first digit on
  const char* fault = nullptr;  ///< "bad BIN number", "bad BIN 0x... number", or null
};

/// Reads the BIN literal whose first digit is `text[0]` (a NUL-terminated
/// text): binary digits, or a hexadecimal form when the byte after the first
/// digit is 'x' or 'X'. Never throws; a fault leaves the value 0.
BinaryRead read_binary(const uint8_t* text);

/// Reads a BIN literal from `pos` in the text of `line` (blanks before it
/// passed over) and leaves `pos` behind it. Throws "line N: bad BIN number"
/// when it starts with no binary digit, "line N: bad BIN 0x... number" for a
/// hexadecimal form with no digit.
uint32_t grok_binary(const LineView& line, size_t& pos);
/// The same over the current line, `linebuf`.
inline uint32_t grok_binary(const LineBuffers& lines, size_t& pos) { return grok_binary(lines.line_view(), pos); }

/// Reads the hexadecimal form of a BIN literal; `pos` is on the digit before
/// the 'x'. Throws "line N: bad BIN 0x... number".
uint32_t grok_hex(const LineView& line, size_t& pos);

/// Finds the end of the decimal literal starting at `text` (an optional sign,
/// digits with at most one '.', an optional exponent part) and gives its
/// magnitude rounded to the nearest double: beyond the largest finite double
/// it is that double, below the smallest subnormal it is 0.
double read_decimal(const uint8_t* text, size_t& length);

}  // namespace tapeloom

#endif  // TAPELOOM_TRANSLATE_NUMBER_H_
