// The stored body of one program line, built in `outbuf`.
//
// One pass over the tokenised body: filler bytes and tabs are dropped
// everywhere, blanks outside strings and the REM tail; escapes are decoded
// outside the REM tail; behind every numeric literal's text go the number
// marker 0x0E and the 5-byte form of its value (the exact form of
// number.h, or with `rom_numbers` the one the 48K ROM's editor makes, see
// rom_number.h; BIN literals are exact either way); DEF FN parameters get their
// value slots (0x0E and five zero bytes after each name, where FN puts the
// argument). The body is closed by 0x0D.
//
// A literal starts at a digit, or at '-', '+' or '.' followed by a digit, or
// at '-' or '+' followed by '.' and a digit; but never directly after a
// letter, nor at a digit that continues a name: digits preceded by a letter,
// with only digits, blanks and tabs between (a12, a 1 2), since the 48K
// reads a name across blanks and ends it at a number marker.

#ifndef TAPELOOM_TRANSLATE_ENCODE_H_
#define TAPELOOM_TRANSLATE_ENCODE_H_

#include <span>

#include "tapeloom.h"

namespace tapeloom {

/// Encodes the body of `line` into `out` (kOutBufSize bytes, as `outbuf`);
/// returns the number of bytes written, the closing 0x0D included. Warns
/// through `warn` for an unknown escape. Decimal literals get the exact
/// form, or with `rom_numbers` the one the 48K ROM's editor stores. Unless
/// `columns` is empty (it is then as long as `out`), it receives for each
/// byte written the index in the text of the character it came from: a
/// literal's hidden form that of the literal's first character, a DEF FN
/// parameter's value slot that of the character behind the parameter's
/// letter, the closing 0x0D that of the text's end.
size_t encode_body(const LineView& line, std::span<uint8_t> out, const Warn& warn, bool rom_numbers = false,
                   std::span<uint16_t> columns = {});

/// Encodes the body starting at `body` in `linebuf` into `outbuf`, as
/// encode_body does.
size_t encode_line(LineBuffers& lines, size_t body, const Warn& warn, bool rom_numbers);

/// Encodes the same body again, to the same bytes and with no warnings,
/// noting in `outcol` the `linebuf` index each byte came from. The syntax
/// check (-c) calls it only for a line it refuses, so that an accepted line
/// costs no more than without it.
size_t encode_line_columns(LineBuffers& lines, size_t body, bool rom_numbers);

}  // namespace tapeloom

#endif  // TAPELOOM_TRANSLATE_ENCODE_H_
