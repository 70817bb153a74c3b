// A hidden number form described for a reader (the form itself, both ways,
// is in translate/number.h).

#ifndef TAPELOOM_LIST_HIDDEN_NUMBER_H_
#define TAPELOOM_LIST_HIDDEN_NUMBER_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "translate/number.h"

namespace tapeloom::list {

/// The value of `form` shown for a reader, e.g. "23760" or
/// "0.09999999998", followed by its bytes in parentheses.
std::string describe_form(std::span<const uint8_t, kNumberFormSize> form);

/// Reads the decimal literal at `text` as the converter does, by the exact
/// reading or, with `rom` (-e), the 48K ROM's; sets `length` to the length
/// of its text and `form` to the form written behind it. False where the
/// converter refuses the number as out of range.
bool decimal_form(const uint8_t* text, bool rom, size_t& length, NumberForm& form);

/// Whether the decimal literal at `text`, read as the converter reads it,
/// is `length` characters long and gets the form `hidden`, by the exact
/// reading or, with `rom`, the 48K ROM's. Linear in `length`; a long text
/// is modelled digit by digit only when its exact value is near `hidden`'s,
/// so that trying every start of a long digit string stays cheap.
bool decimal_gives(const uint8_t* text, size_t length, bool rom, std::span<const uint8_t, kNumberFormSize> hidden);

/// Which readings give `hidden` for the decimal literal at `text`, as
/// decimal_gives says for each, the text read once.
struct Readings {
  bool exact = false;  ///< the converter's default reading does
  bool rom = false;    ///< the 48K ROM's (-e) does
};
Readings decimal_readings(const uint8_t* text, size_t length, std::span<const uint8_t, kNumberFormSize> hidden);

}  // namespace tapeloom::list

#endif  // TAPELOOM_LIST_HIDDEN_NUMBER_H_
