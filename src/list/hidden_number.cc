#include "list/hidden_number.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "list/byte_text.h"
#include "translate/number.h"
#include "translate/rom_number.h"

namespace tapeloom::list {

std::string describe_form(std::span<const uint8_t, 5> form) {
  const std::optional<double> value = form_value(form);
  std::string text = "no readable number";
  if (value) {
    char digits[40];
    std::snprintf(digits, sizeof digits, "%.10g", *value);
    text = digits;
  }
  return text + " (" + hex_bytes(form) + ")";
}

bool decimal_form(const uint8_t* text, bool rom, size_t& length, std::array<uint8_t, 5>& form) {
  if (rom) return rom_number_form(text, length, form);
  return number_form(read_decimal(text, length), form);
}

bool decimal_gives(const uint8_t* text, size_t length, bool rom, std::span<const uint8_t, 5> hidden) {
  size_t read = 0;
  const double value = read_decimal(text, read);
  if (read != length) return false;
  std::array<uint8_t, 5> form;
  if (!rom) return number_form(value, form) && std::equal(form.begin(), form.end(), hidden.begin());
  // The ROM's reading of a text stays within a few parts in 2^32 per digit
  // of the exact value (every step rounds to a 32-bit mantissa), far inside
  // this bound; short texts, where its quirks near the limits of the form
  // matter most, are always modelled.
  constexpr size_t kAlwaysModelled = 40;
  if (length > kAlwaysModelled) {
    const std::optional<double> held = form_value(hidden);
    if (!held || std::fabs(*held - value) > 1e-3 * std::max(std::fabs(*held), std::fabs(value))) return false;
  }
  return rom_number_form(text, read, form) && read == length && std::equal(form.begin(), form.end(), hidden.begin());
}

}  // namespace tapeloom::list
