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
  for (size_t k = 0; k <= kTypedPadding; ++k) typed.bytes[n + k] = kLineEnd;
}

}  // namespace tapeloom::check
