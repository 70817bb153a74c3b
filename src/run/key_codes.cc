#include "run/key_codes.h"

#include <cstdio>

#include "tapeloom.h"
#include "translate/charset.h"

namespace tapeloom::run {

std::string key_codes(const std::string& keys) {
  const auto* text = reinterpret_cast<const uint8_t*>(keys.c_str());  // NUL-terminated for read_utf8
  std::string codes;
  for (size_t i = 0; i < keys.size();) {
    char32_t code_point = 0;
    const size_t length = read_utf8(text + i, code_point);
    if (length == 0) {
      codes += keys[i++];
      continue;
    }
    const int code = spectrum_code(code_point);
    if (code < 0) {
      char message[64];
      std::snprintf(message, sizeof message, "no key types the character U+%04X",
                    static_cast<unsigned>(code_point));
      throw Error(message);
    }
    codes += static_cast<char>(code);
    i += length;
  }
  return codes;
}

}  // namespace tapeloom::run
