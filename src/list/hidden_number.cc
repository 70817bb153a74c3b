#include "list/hidden_number.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "list/byte_text.h"
#include "tapeloom.h"
#include "translate/number.h"
#include "translate/rom_number.h"

namespace tapeloom::list {

std::string describe_form(std::span<const uint8_t, kNumberFormSize> form) {
  const std::optional<double> value = form_value(form);
  std::string text = "no readable number";
  if (value) {
    char digits[40];
    std::snprintf(digits, sizeof digits, "%.10g", *value);
    text = digits;
  }
  return text + " (" + hex_bytes(form) + ")";
}

bool decimal_form(const uint8_t* text, bool rom, size_t& length, NumberForm& form) {
  if (rom) return rom_number_form(text, length, form);
  return number_form(read_decimal(text, length), form);
}

bool decimal_gives(const uint8_t* text, size_t length, bool rom, std::span<const uint8_t, kNumberFormSize> hidden) {
  if (rom) return decimal_readings(text, length, hidden).rom;
  size_t read = 0;
  const double value = read_decimal(text, read);
  NumberForm form;
  return read == length && number_form(value, form) && std::equal(form.begin(), form.end(), hidden.begin());
}

Readings decimal_readings(const uint8_t* text, size_t length, std::span<const uint8_t, kNumberFormSize> hidden) {
  Readings readings;
  size_t read = 0;
  const double value = read_decimal(text, read);
  if (read != length) return readings;
  NumberForm form{};
  readings.exact = number_form(value, form) && std::equal(form.begin(), form.end(), hidden.begin());
  // Digits alone whose value has the short form: every step of the ROM's
  // reading stays a short integer, so it gives the same form.
  const size_t digits_from = length > 0 && (text[0] == '+' || text[0] == '-') ? 1 : 0;
  if (form[0] == 0 && std::all_of(text + digits_from, text + length, [](uint8_t c) { return is_digit(c); })) {
    readings.rom = readings.exact;
    return readings;
  }
  // The ROM's reading of a text stays within a few parts in 2^32 per digit
  // of the exact value (every step rounds to a 32-bit mantissa), far inside
  // this bound; short texts, where its quirks near the limits of the form
  // matter most, are always modelled.
  constexpr size_t kAlwaysModelled = 40;
  if (length > kAlwaysModelled) {
    const std::optional<double> held = form_value(hidden);
    if (!held || std::fabs(*held - value) > 1e-3 * std::max(std::fabs(*held), std::fabs(value))) return readings;
  }
  readings.rom = rom_number_form(text, read, form) && read == length &&
                 std::equal(form.begin(), form.end(), hidden.begin());
  return readings;
}

}  // namespace tapeloom::list
