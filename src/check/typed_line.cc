#include "check/typed_line.h"

#include <array>

#include "translate/keywords.h"
#include "translate/number.h"

namespace tapeloom::check {
namespace {

/// The bytes the walk below looks at: the quote, the number marker, REM and
/// the colour codes; every other byte is simply kept.
constexpr std::array<bool, 256> kSpecial = [] {
  std::array<bool, 256> special{};
  special['"'] = special[kNumberMarker] = special[kRemCode] = true;
  for (int c = 0x10; c <= 0x17; ++c) special[c] = true;
  return special;
}();

/// Walks a stored body as the encoder wrote it, calling `keep(i)` for each
/// byte a keyboard would have typed. Hidden forms stand only outside strings
/// and before a REM, and never take the place of a colour code's operands;
/// a marker with fewer than five bytes before the 0x0D is no form. Returns
/// the offset of the closing 0x0D.
template <typename Keep>
size_t walk_typed(std::span<const uint8_t> stored, Keep keep) {
  const size_t end = stored.empty() ? 0 : stored.size() - 1;
  bool in_string = false;
  for (size_t i = 0; i < end;) {
    const uint8_t b = stored[i];
    if (!kSpecial[b]) {
      keep(i++);
      continue;
    }
    if (in_string) {
      in_string = b != '"';
    } else if (b == kNumberMarker && i + kNumberFormSize < end) {
      i += kHiddenNumberSize;
      continue;
    } else if (b == '"') {
      in_string = true;
    } else if (b == kRemCode) {
      for (; i < end; ++i) keep(i);
      break;
    } else if (b >= 0x10 && b <= 0x17) {
      // INK to OVER take one operand byte, AT and TAB two.
      const size_t operands = b >= 0x16 ? 2 : 1;
      for (size_t k = 0; k <= operands && i < end; ++k) keep(i++);
      continue;
    }
    keep(i++);
  }
  return end;
}

}  // namespace

void make_typed_line(std::span<const uint8_t> stored, TypedLine& typed) {
  size_t n = 0;
  walk_typed(stored, [&](size_t i) { typed.bytes[n++] = stored[i]; });
  typed.length = n;
  // Behind the line the 48K's edit area has an end marker 0x80, which a
  // colour code's operands may reach over the 0x0D onto; what lies behind
  // the marker is no part of the line, and 0x80 continues nothing either.
  typed.bytes[n] = kLineEnd;
  for (size_t k = 1; k <= kTypedPadding; ++k) typed.bytes[n + k] = 0x80;
}

size_t stored_offset(std::span<const uint8_t> stored, size_t offset) {
  size_t n = 0;
  size_t found = static_cast<size_t>(-1);
  const size_t end = walk_typed(stored, [&](size_t i) {
    if (n++ == offset) found = i;
  });
  return found == static_cast<size_t>(-1) ? end : found;
}

}  // namespace tapeloom::check
