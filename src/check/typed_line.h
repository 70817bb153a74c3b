// The line as the Spectrum's editor sees it before ENTER: the stored body
// without its hidden number forms.
//
// A stored body (as `encode_line` leaves it in `outbuf`) holds, behind every
// numeric literal and every DEF FN parameter, the number marker 0x0E and five
// bytes. A user's keyboard never typed those: the ROM's syntax pass inserts
// them itself. The syntax check therefore reads the body with them dropped;
// a position it finds is traced back to the stored body by stored_offset().
// A byte 0x0E inside a string or a REM, or as a colour code's operand, is no
// hidden form (an escape put it there) and stays.
//
// Keyword codes stay single bytes. The codes 0xA3 and 0xA4 (SPECTRUM and PLAY
// on the 128K) are no keywords on the 48K: they are the graphics characters
// they print as there, and the 48K's check treats them as such; the 128's
// takes them for its commands.

#ifndef TAPELOOM_CHECK_TYPED_LINE_H_
#define TAPELOOM_CHECK_TYPED_LINE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "tapeloom.h"

namespace tapeloom::check {

/// Bytes kept behind the closing 0x0D (the edit area's end marker 0x80), so
/// that the check may step over a colour control code at the very end
/// without leaving the buffer.
constexpr size_t kTypedPadding = 4;

/// A body as typed: the bytes, closed by 0x0D, then the padding.
struct TypedLine {
  std::array<uint8_t, kOutBufSize + kTypedPadding> bytes;
  size_t length = 0;  ///< bytes before the closing 0x0D
};

/// Fills `typed` from `stored`, a body closed by 0x0D (the 0x0D included).
void make_typed_line(std::span<const uint8_t> stored, TypedLine& typed);

/// The offset in `stored` of the byte at `offset` of its typed form (the
/// closing 0x0D's offset for `offset` at or past the typed line's end).
size_t stored_offset(std::span<const uint8_t> stored, size_t offset);

}  // namespace tapeloom::check

#endif  // TAPELOOM_CHECK_TYPED_LINE_H_
