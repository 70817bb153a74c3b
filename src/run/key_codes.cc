/*
 * Turns the -k text into one-byte Spectrum codes, then into keys, folding the timing commands
 * between them into the timing of the keys that follow.
 */
#include "run/key_codes.h"

#include <cstdio>
#include <cstdlib>

#include "run/run_options.h"
#include "tapeloom.h"
#include "translate/charset.h"

namespace tapeloom::run {

std::string key_codes(const std::string& keys) {
  const auto* text = reinterpret_cast<const uint8_t*>(keys.c_str());  // NUL-terminated for read_utf8
  std::string codes;
  for (size_t i = 0; i < keys.size();) {
    char32_t code_point = 0;
    const size_t length = read_utf8(text + i, code_point);
    // Not well-formed UTF-8: one byte is copied as it is, and reading resumes at the next.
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

std::vector<machine::TypedKey> timed_keys(const std::string& codes) {
  std::vector<machine::TypedKey> keys;
  machine::KeyTiming timing;
  uint16_t wait = 0;
  for (size_t i = 0; i < codes.size(); ++i) {
    machine::TypedKey key;
    if (codes[i] == kKeyCommand && i + 1 < codes.size()) {
      const char command = codes[i + 1];
      const size_t end = codes.find(';', i);
      const auto count = static_cast<uint16_t>(std::atoi(codes.c_str() + i + 2));
      // Leaves i on the ';', which the loop's ++i then steps over.
      i = end;
      // The timing cases continue the outer loop and produce no key; only the default case goes on
      // to the push below.
      switch (command) {
        // Waits add up: 30 followed by 5 delays the next key by 35.
        case 'w': wait = static_cast<uint16_t>(wait + count); continue;
        case 'h': timing.hold = count; continue;
        case 'u': timing.up = count; continue;
        case 'r': timing.until_read = true; continue;
        case 'd': timing = {}; continue;
        default: key.code = kKeyCommand; break;  // 'x': the byte itself, which no key types
      }
    } else {
      key.code = codes[i];
    }
    key.timing = timing;
    key.timing.wait = wait;
    // Hold, up and until_read persist in timing, but a wait is used up by one key.
    wait = 0;
    keys.push_back(key);
  }
  return keys;
}

}  // namespace tapeloom::run
