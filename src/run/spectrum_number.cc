#include "run/spectrum_number.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tapeloom::run {

std::string spectrum_number(double value) {
  if (value == 0 || !std::isfinite(value)) return "0";
  std::string text = value < 0 ? "-" : "";
  // "d.ddddddde+X": the 8 significant digits, rounded, and the exponent.
  char form[32];
  std::snprintf(form, sizeof form, "%.7e", std::fabs(value));
  std::string digits;
  for (const char* p = form; *p != 'e'; ++p) {
    if (*p != '.') digits += *p;
  }
  const int exponent = std::atoi(std::strchr(form, 'e') + 1);
  digits.erase(digits.find_last_not_of('0') + 1);
  if (exponent >= 8 || exponent < -5) {
    text += digits[0];
    if (digits.size() > 1) text += "." + digits.substr(1);
    text += exponent < 0 ? "E-" : "E+";
    text += std::to_string(std::abs(exponent));
  } else if (exponent == -1) {
    // From 0.1 up to 1 the 48K writes the zero before the point; below
    // 0.1 it leaves it out.
    text += "0." + digits;
  } else if (exponent < 0) {
    text += "." + std::string(-exponent - 1, '0') + digits;
  } else {
    const size_t whole = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= whole) {
      text += digits + std::string(whole - digits.size(), '0');
    } else {
      text += digits.substr(0, whole) + "." + digits.substr(whole);
    }
  }
  return text;
}

}  // namespace tapeloom::run
