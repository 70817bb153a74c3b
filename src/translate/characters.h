// UTF-8 characters of the logical line into Spectrum codes, in place in
// `linebuf`, before anything else looks at the line.
//
// Decoding comes first so that every later stage (the line number, label
// definitions, the keyword search, strings and REM text) sees one byte per
// character: a pound sign in a string, a quadrant character in a REM
// comment and an up arrow between two numbers are all stored as the one
// Spectrum code the user meant (translate/charset.h lists them). The text
// only shrinks, so it is rewritten from left to right.
//
// A well-formed UTF-8 character with no Spectrum code (an accented letter,
// an emoji) keeps its bytes, as they would be stored without decoding; the
// first such character of a line gives one warning with its column and code
// point. Bytes that are not UTF-8 (a source in an 8-bit encoding) are kept
// one by one with no warning.
//
// Columns count the characters of the logical line from 1, a joined line
// counted as one: a decoded character, a kept UTF-8 character and any other
// byte count once each.

#ifndef TAPELOOM_TRANSLATE_CHARACTERS_H_
#define TAPELOOM_TRANSLATE_CHARACTERS_H_

#include <cstddef>

#include "tapeloom.h"

namespace tapeloom {

/// Decodes the UTF-8 characters of `linebuf` in place, warns through `warn`
/// (unless it is null) about the first one that has no Spectrum code, and
/// refuses a line of more than 493 characters as stored: "line N: line too
/// big for input buffer".
void decode_characters(LineBuffers& lines, const Warn* warn);

/// The column of position `pos` (1 or more) of the decoded `linebuf`; a
/// later byte of a kept UTF-8 character has the column of its character.
size_t column_of(const LineBuffers& lines, size_t pos);

/// The text "line N: column C: " + `what`, C being column_of(pos).
std::string column_message(const LineBuffers& lines, size_t pos, std::string_view what);

}  // namespace tapeloom

#endif  // TAPELOOM_TRANSLATE_CHARACTERS_H_
