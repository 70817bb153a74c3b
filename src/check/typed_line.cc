#include "check/typed_line.h"

namespace tapeloom::check {

void make_typed_line(std::span<const uint8_t> stored, TypedLine& typed) {
  size_t n = 0;
  size_t i = 0;
  // The last byte is the closing 0x0D; a hidden form never reaches past it.
  const size_t end = stored.empty() ? 0 : stored.size() - 1;
  while (i < end) {
    if (stored[i] == kNumberMarker && i + 5 < end) {
      i += 6;
      continue;
    }
    typed.bytes[n] = stored[i];
    typed.stored_offset[n] = static_cast<uint16_t>(i);
    ++n;
    ++i;
  }
  typed.length = n;
  typed.stored_offset[n] = static_cast<uint16_t>(end);
  // Behind the line the 48K's edit area has an end marker 0x80, which a
  // colour code's operands may reach over the 0x0D onto; what lies behind
  // the marker is no part of the line, and 0x80 continues nothing either.
  typed.bytes[n] = kLineEnd;
  for (size_t k = 1; k <= kTypedPadding; ++k) typed.bytes[n + k] = 0x80;
}

}  // namespace tapeloom::check
