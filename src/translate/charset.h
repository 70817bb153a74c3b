// The Spectrum's characters that Unicode has too, and UTF-8, both ways.
//
// UTF-8 byte layout (the shortest form only):
//
//   U+0000  to U+007F     0xxxxxxx
//   U+0080  to U+07FF     110xxxxx 10xxxxxx
//   U+0800  to U+FFFF     1110xxxx 10xxxxxx 10xxxxxx   (not U+D800 to U+DFFF)
//   U+10000 to U+10FFFF   11110xxx 10xxxxxx 10xxxxxx 10xxxxxx
//
// Anything else (a stray continuation byte, a lead byte without its
// continuations, a longer form than needed, a surrogate, a value past
// U+10FFFF) is not UTF-8; such bytes are taken one by one as the bytes of an
// 8-bit source.
//
// The Spectrum codes that show a character Unicode also has:
//
//   0x5E  U+2191 up arrow (the Spectrum's caret, the power operator)
//   0x60  U+00A3 pound sign
//   0x7F  U+00A9 copyright sign
//   0x81 to 0x8F  the quadrant block elements: in code 128 + n, bit 0 of n
//         fills the upper right quarter, bit 1 the upper left, bit 2 the
//         lower right and bit 3 the lower left; 0x83, 0x85, 0x8A, 0x8C and
//         0x8F are the half and full blocks U+2580, U+2590, U+258C, U+2584
//         and U+2588.
//
// Code 0x80, the empty cell, has no character of its own (a blank is 0x20);
// every other code of 0x20 to 0x7E is the ASCII character itself.

#ifndef TAPELOOM_TRANSLATE_CHARSET_H_
#define TAPELOOM_TRANSLATE_CHARSET_H_

#include <cstddef>
#include <cstdint>

namespace tapeloom {

/// Longest UTF-8 sequence, in bytes.
constexpr size_t kMaxUtf8Length = 4;

/// Reads the UTF-8 sequence of two to four bytes at `text`, which ends in a
/// NUL (no continuation byte), into `code_point`. Returns its length, or 0
/// when `text` does not start with a well-formed sequence of two or more
/// bytes (an ASCII byte included).
size_t read_utf8(const uint8_t* text, char32_t& code_point);

/// Writes `code_point` (below U+110000, no surrogate) as UTF-8 at `out`,
/// which has room for kMaxUtf8Length bytes; returns the bytes written.
size_t write_utf8(char32_t code_point, uint8_t* out);

/// The Spectrum code showing `code_point`, for the characters above ASCII
/// listed at the top; -1 for every other code point.
int spectrum_code(char32_t code_point);

/// The code point the Spectrum code `code` shows, for the codes listed at
/// the top (0x5E, 0x60, 0x7F, 0x81 to 0x8F); 0 for every other code.
char32_t unicode_of(uint8_t code);

}  // namespace tapeloom

#endif  // TAPELOOM_TRANSLATE_CHARSET_H_
