// The value a 5-byte number form holds, as the Spectrum reads it back.
//
//   short integer:  00  sign (00 or FF)  low  high  00
//   floating:       e+128  mantissa, bit 31 the sign, 24 more bits ...
//
// The floating form's mantissa has an implied leading one under its sign
// bit: the magnitude is (mantissa | 2^31) / 2^32 * 2^e.

#ifndef TAPELOOM_LIST_HIDDEN_NUMBER_H_
#define TAPELOOM_LIST_HIDDEN_NUMBER_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tapeloom::list {

/// The value of `form`, or nothing for a short form whose sign byte is
/// neither 00 nor FF.
std::optional<double> form_value(std::span<const uint8_t, 5> form);

/// The value of `form` shown for a reader, e.g. "23760" or
/// "0.09999999998", followed by its bytes in parentheses.
std::string describe_form(std::span<const uint8_t, 5> form);

}  // namespace tapeloom::list

#endif  // TAPELOOM_LIST_HIDDEN_NUMBER_H_
