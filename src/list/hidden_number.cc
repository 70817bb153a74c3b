#include "list/hidden_number.h"

#include <cmath>
#include <cstdio>

#include "list/byte_text.h"

namespace tapeloom::list {

std::optional<double> form_value(std::span<const uint8_t, 5> form) {
  if (form[0] == 0) {
    const int magnitude = form[2] | (form[3] << 8);
    if (form[1] == 0x00) return magnitude;
    if (form[1] == 0xFF) return magnitude - 65536;
    return std::nullopt;
  }
  const uint32_t mantissa = (static_cast<uint32_t>(form[1] | 0x80) << 24) | (form[2] << 16) |
                            (form[3] << 8) | form[4];
  const double magnitude = std::ldexp(static_cast<double>(mantissa), form[0] - 128 - 32);
  return (form[1] & 0x80) != 0 ? -magnitude : magnitude;
}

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

}  // namespace tapeloom::list
