/*
 * Builds the name one character at a time and stops before the first that would not fit whole.
 */
#include "translate/tape_name.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "tapeloom.h"
#include "translate/charset.h"

namespace tapeloom {

TapeName read_tape_name(std::string_view text) {
  TapeName name;
  // read_utf8 looks at most kMaxUtf8Length bytes ahead and stops at a NUL.
  std::array<uint8_t, kMaxUtf8Length + 1> window{};
  size_t p = 0;
  while (p < text.size()) {
    const size_t ahead = std::min(kMaxUtf8Length, text.size() - p);
    // Clears the previous step's bytes, which could otherwise complete a sequence cut short by the
    // text's end.
    window.fill(0);
    std::memcpy(window.data(), text.data() + p, ahead);
    char32_t code_point;
    size_t n = window[0] < 0x80 ? 0 : read_utf8(window.data(), code_point);
    std::string_view bytes = text.substr(p, n == 0 ? 1 : n);
    char code = 0;
    if (n != 0) {
      if (const int spectrum = spectrum_code(code_point); spectrum >= 0) {
        code = static_cast<char>(spectrum);
        bytes = std::string_view(&code, 1);
      }
    } else {
      n = 1;
    }
    // Checked before `p` moves: with 9 bytes held, a kept two-byte character would make 11, so
    // `taken` excludes it.
    if (name.bytes.size() + bytes.size() > kMaxSpeccyName) {
      name.cut = true;
      break;
    }
    name.bytes += bytes;
    p += n;
  }
  name.taken = p;
  return name;
}

}  // namespace tapeloom
