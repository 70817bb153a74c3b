#include "check/typed_line.h"

#include <cstring>

namespace tapeloom::check {
namespace {

/// Where the next hidden form at or after `from` begins, or `end`. A marker
/// with fewer than five bytes before the 0x0D is kept as a byte: no form.
size_t next_form(std::span<const uint8_t> stored, size_t from, size_t end) {
  for (;;) {
    const void* hit = std::memchr(stored.data() + from, kNumberMarker, end - from);
    if (hit == nullptr) return end;
    const size_t at = static_cast<size_t>(static_cast<const uint8_t*>(hit) - stored.data());
    if (at + 5 < end) return at;
    from = at + 1;
    if (from >= end) return end;
  }
}

}  // namespace

void make_typed_line(std::span<const uint8_t> stored, TypedLine& typed) {
  // The last byte is the closing 0x0D; a hidden form never reaches past it.
  const size_t end = stored.empty() ? 0 : stored.size() - 1;
  size_t n = 0;
  for (size_t i = 0; i < end;) {
    const size_t form = next_form(stored, i, end);
    std::memcpy(&typed.bytes[n], stored.data() + i, form - i);
    n += form - i;
    i = form + 6;
  }
  typed.length = n;
  // Behind the line the 48K's edit area has an end marker 0x80, which a
  // colour code's operands may reach over the 0x0D onto; what lies behind
  // the marker is no part of the line, and 0x80 continues nothing either.
  typed.bytes[n] = kLineEnd;
  for (size_t k = 1; k <= kTypedPadding; ++k) typed.bytes[n + k] = 0x80;
}

size_t stored_offset(std::span<const uint8_t> stored, size_t offset) {
  const size_t end = stored.empty() ? 0 : stored.size() - 1;
  size_t typed = 0;
  for (size_t i = 0; i < end;) {
    const size_t form = next_form(stored, i, end);
    if (offset < typed + (form - i)) return i + (offset - typed);
    typed += form - i;
    i = form + 6;
  }
  return end;
}

}  // namespace tapeloom::check
