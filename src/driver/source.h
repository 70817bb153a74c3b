// Reading the source in logical lines, and the line number at their start.
//
// A UTF-8 byte-order mark at the very start of the input is skipped. The
// source is read as text whatever the host does with text: every
// carriage return (0x0D) is dropped when read, a Ctrl-Z (0x1A) ends the input,
// and a NUL byte is refused. A physical line ends at a line feed or at the end
// of the input. Physical lines become logical lines thus:
//
//   - an empty line, and a line whose very first character is '#', is passed
//     over whole (however long it is) but counted in `srcline`;
//   - a line ending in a backslash continues: the next physical line takes the
//     place of the backslash; at the end of the input the backslash is simply
//     dropped, and again while the text still ends in one;
//   - a logical line holds at most 1479 bytes (three times the 493
//     characters of the stored text, as a character may take three bytes of
//     UTF-8 and still be stored as one); the 493 are counted once the
//     characters are decoded (translate/characters.h).

#ifndef TAPELOOM_DRIVER_SOURCE_H_
#define TAPELOOM_DRIVER_SOURCE_H_

#include <cstddef>

#include "tapeloom.h"

namespace tapeloom {

/// Makes `source` the input of `reader`, forgets anything read ahead, and
/// reads past a byte-order mark at its start.
void attach_source(SourceReader& reader, Source& source);

/// Starts the input again from its first byte; false if it cannot be rewound.
bool rewind_source(SourceReader& reader);

/// Reads the next logical line into `linebuf` (a blank at index 0, the text
/// from index 1, NUL-terminated), counting its physical lines in `srcline`;
/// with `note_pieces` (-c) notes where they begin in `piece_start` and
/// `piece_line`. Returns false at the end of the input.
bool read_source_line(SourceReader& reader, LineBuffers& lines, bool note_pieces);

/// After read_source_line refused a NUL byte, consumes the rest of its
/// physical line, the line feed included, so that reading can go on with the
/// next line; does nothing when the byte read last was no NUL.
void skip_after_nul(SourceReader& reader);

/// Numbered mode: reads the line number into `linenum`, checks it against the
/// previous one and 9999, and returns the body start just after its digits.
size_t take_line_number(LineBuffers& lines);

}  // namespace tapeloom

#endif  // TAPELOOM_DRIVER_SOURCE_H_
