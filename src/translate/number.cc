#include "translate/number.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <system_error>

namespace tapeloom {

std::optional<double> form_value(std::span<const uint8_t, kNumberFormSize> form) {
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

bool dbl2spec(double x, int& exponent, uint32_t& mantissa) {
  if (x == std::trunc(x) && x >= -65535.0 && x <= 65535.0) {
    const auto n = static_cast<uint32_t>(std::fabs(x));
    exponent = 0;
    mantissa = ((n % 256) << 16) | ((n / 256) << 8);
    return true;
  }
  double m = std::fabs(x);
  int e = 0;
  while (m >= 1.0) {
    m /= 2.0;
    ++e;
  }
  while (m < 0.5) {
    m *= 2.0;
    --e;
  }
  if (e > 127) return false;
  if (e < -128) {
    // Too small for the form: the nearest value it holds is 0, as the ROM's
    // own arithmetic gives for such a number.
    exponent = 0;
    mantissa = 0;
    return true;
  }
  if (e == -128) {
    // Exponent byte 0 would mark the short form, so the Spectrum would read
    // these magnitudes back as a wrong integer. Store the nearest value the
    // form holds instead: 0 for exactly 2^-129, 2^-128 for the rest.
    exponent = m == 0.5 ? 0 : 1;
    mantissa = 0;
    return true;
  }
  exponent = e + 128;
  m *= 2.0;
  uint32_t word = 0;
  for (int i = 0; i < 32; ++i) {
    const unsigned digit = m >= 1.0 ? 1 : 0;
    word = (word << 1) | digit;
    m = (m - digit) * 2.0;
  }
  if (m >= 1.0 && word != 0xFFFFFFFFu) ++word;
  mantissa = word & 0x7FFFFFFFu;
  return true;
}

bool number_form(double x, NumberForm& form) {
  int exponent;
  uint32_t mantissa;
  if (!dbl2spec(x, exponent, mantissa)) return false;
  form = {static_cast<uint8_t>(exponent), static_cast<uint8_t>(mantissa >> 24),
          static_cast<uint8_t>(mantissa >> 16), static_cast<uint8_t>(mantissa >> 8),
          static_cast<uint8_t>(mantissa)};
  return true;
}

namespace {

bool is_binary_digit(uint8_t c) { return c == '0' || c == '1'; }

/// Reads the hexadecimal digits of a BIN 0x... literal from `text[0]` on.
/// The line's end there is a complete literal, 0; any other byte that is no
/// digit is a fault.
BinaryRead read_hex_digits(const uint8_t* text) {
  BinaryRead read;
  if (text[0] != 0 && hex_value(text[0]) < 0) {
    read.fault = "bad BIN 0x... number";
    return read;
  }
  size_t p = 0;
  for (int digit; (digit = hex_value(text[p])) >= 0; ++p) read.value = read.value * 16 + static_cast<uint32_t>(digit);
  read.length = p;
  return read;
}

}  // namespace

BinaryRead read_binary(const uint8_t* text) {
  BinaryRead read;
  if (!is_binary_digit(text[0])) {
    read.fault = "bad BIN number";
    return read;
  }
  if (text[1] == 'x' || text[1] == 'X') {
    read = read_hex_digits(text + 2);
    if (read.fault == nullptr) read.length += 2;
    return read;
  }
  size_t p = 0;
  for (; is_binary_digit(text[p]); ++p) read.value = read.value * 2 + static_cast<uint32_t>(text[p] - '0');
  read.length = p;
  return read;
}

uint32_t grok_binary(const LineView& view, size_t& pos) {
  pos = skip_blanks(view, pos);
  const BinaryRead read = read_binary(&view.text[pos]);
  if (read.fault != nullptr) fail_line(view, read.fault);
  pos += read.length;
  return read.value;
}

uint32_t grok_hex(const LineView& view, size_t& pos) {
  pos += 2;
  const BinaryRead read = read_hex_digits(&view.text[pos]);
  if (read.fault != nullptr) fail_line(view, read.fault);
  pos += read.length;
  return read.value;
}

double read_decimal(const uint8_t* text, size_t& length) {
  size_t p = 0;
  if (text[p] == '+' || text[p] == '-') ++p;
  const size_t digits_start = p;
  bool seen_point = false;
  long int_digits = 0;         // digits before the point
  long digits = 0;             // digits so far
  long first_nonzero = -1;     // index among the digits of the first non-zero
  for (; is_digit(text[p]) || (text[p] == '.' && !seen_point); ++p) {
    if (text[p] == '.') {
      seen_point = true;
      continue;
    }
    if (first_nonzero < 0 && text[p] != '0') first_nonzero = digits;
    if (!seen_point) ++int_digits;
    ++digits;
  }
  size_t value_end = p;
  long exponent = 0;
  if (text[p] == 'e' || text[p] == 'E') {
    size_t q = p + 1;
    bool negative = false;
    if (text[q] == '+' || text[q] == '-') negative = text[q++] == '-';
    const size_t exp_digits = q;
    for (; is_digit(text[q]); ++q) {
      // The cap keeps the exponent below 10^9, so a long run of digits cannot overflow it.
      if (exponent < 100000000L) exponent = exponent * 10 + (text[q] - '0');
    }
    if (negative) exponent = -exponent;
    // The 'e' and its sign belong to the literal even with no digit after.
    if (q > exp_digits) value_end = q;
    p = q;
  }
  length = p;
  const auto* first = reinterpret_cast<const char*>(text + digits_start);
  const auto* last = reinterpret_cast<const char*>(text + value_end);
  // Stays 0 when there are no digits to convert.
  double value = 0.0;
  const auto result = std::from_chars(first, last, value);
  if (result.ec == std::errc::result_out_of_range) {
    // Only a non-zero value can be out of range; its decimal order tells
    // which way.
    const long order = int_digits - first_nonzero - 1 + exponent;
    // For "0.", 350 zeros and "1e700" the order is 1 - 351 - 1 + 700 = 349, hence the largest
    // double.
    value = order > 0 ? std::numeric_limits<double>::max() : 0.0;
  }
  return value;
}

}  // namespace tapeloom
