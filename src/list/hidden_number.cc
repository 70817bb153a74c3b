#include "list/hidden_number.h"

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

}  // namespace tapeloom::list
