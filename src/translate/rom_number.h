// The number form as the 48K ROM's editor makes it from a literal's text.
//
// The bytes are those of number.h (byte 0 the exponent, 0 for the short
// form; the sign bit of byte 1 cleared, since the sign stays in the text):
//
//   short integer:  00  00  low byte  high byte  00
//   floating:       e+128  mantissa bits 31-24 (bit 7 cleared)  23-16  15-8  7-0
//
// but the value is not the exact one rounded to nearest. The ROM reads the
// text digit by digit with its own 5-byte calculator, and every step rounds
// (or truncates) in its own way:
//
//   integer part    V = 0; for each digit D: V = D + V * 10
//   fraction part   N = 1; for each digit D: N = N / 10; V = V + D * N
//   exponent m      p = 10; for each bit of |m| from the lowest:
//                   V = V * p (or V / p for m < 0) when the bit is set,
//                   then p = p * p while bits remain
//
// Sums and products of two short integers stay short while they fit in 16
// bits, so "65535" and "1.0" and "1e3" are short and "65536" is not; a
// quotient is always floating, so "100e-2" is 81 00 00 00 00, not 1 in the
// short form. The quirks of the floating operations are in rom_number.cc.
//
// BIN literals are read exactly by the ROM as well (as a short integer, or
// a report for more than 16 bits), so only decimal literals go through here.

#ifndef TAPELOOM_TRANSLATE_ROM_NUMBER_H_
#define TAPELOOM_TRANSLATE_ROM_NUMBER_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "translate/number.h"

namespace tapeloom {

/// Reads the decimal literal starting at `text` with the shape read_decimal
/// takes (an optional sign, digits with at most one '.', an optional 'e' or
/// 'E' with an optional sign and digits), sets `length` to its length as
/// read_decimal does, and gives the form the 48K ROM stores for it. Returns
/// false where the ROM gives "Number too big": a value of 2^127 or more at
/// any step, or an exponent beyond 127 either way. An 'e' with no digit
/// after it adds nothing to the value.
bool rom_number_form(const uint8_t* text, size_t& length, NumberForm& form);

}  // namespace tapeloom

#endif  // TAPELOOM_TRANSLATE_ROM_NUMBER_H_
