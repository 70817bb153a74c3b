// Backslash escapes: the characters that plain text cannot show.
//
//   \a to \u (either case)   user-defined graphics, codes 144 to 164
//   \\                       a backslash
//   \@                       an at sign (a literal '@' in labels mode)
//   \*                       the copyright sign, code 127
//   \ followed by two of blank ' . :   block graphics, codes 128 to 143
//   \{n}                     the byte n: decimal 0 to 255, or 0x00 to 0xFF
//
// In a block-graphics escape the first character draws the left half of the
// cell and the second the right half: an apostrophe the upper quarter, a
// full stop the lower quarter, a colon both, a blank neither. Any other
// character after a backslash is inserted as it is, with a warning.
//
// A byte escape stores exactly its byte and nothing else: the encoder reads
// the rest of the line from the source text, so a \{34} quote neither opens
// nor closes a string, a \{14} is no number marker, \{1} is not dropped as
// a filler and \{234} starts no comment. A malformed one is an error naming
// its column, found by check_byte_escapes before label substitution moves
// the text.

#ifndef TAPELOOM_TRANSLATE_ESCAPES_H_
#define TAPELOOM_TRANSLATE_ESCAPES_H_

#include <array>
#include <string_view>

#include "tapeloom.h"

namespace tapeloom {

/// The sixteen block-graphics patterns; code 128 + index.
extern const std::array<std::string_view, 16> block_patterns;

/// First code of the user-defined graphics (\a).
constexpr uint8_t kFirstUdg = 144;
/// Last code of the user-defined graphics (\u).
constexpr uint8_t kLastUdg = 164;
/// The copyright sign (\*).
constexpr uint8_t kCopyright = 0x7F;

/// One decoded escape: the byte for the line and the source bytes it took.
struct Escape {
  uint8_t byte;
  size_t length;
};

/// Decodes the escape whose backslash is at `pos` in the text of `line`.
/// Warns through `warn` for an escape it does not know; throws for a
/// malformed block or byte escape.
Escape decode_escape(const LineView& line, size_t pos, const Warn& warn);

/// A byte escape read from its backslash: the byte and the source bytes it
/// took, or why it is malformed.
struct ByteEscape {
  uint8_t byte = 0;
  size_t length = 0;            ///< source bytes taken, the backslash included
  const char* fault = nullptr;  ///< what is wrong with it, or null
  size_t shown = 0;             ///< source bytes a message quotes
};

/// Reads the byte escape at `text`, which starts with a backslash and '{'
/// and ends in a NUL.
ByteEscape read_byte_escape(const uint8_t* text);

/// Refuses the first malformed byte escape of the body starting at `body`
/// before the REM cut: "line N: column C: bad byte escape `\{x': ...".
void check_byte_escapes(const LineBuffers& lines, size_t body);

/// The block-graphics code of the two bytes after the backslash at `pos`.
/// Throws "line N: invalid block graphics escape" when they are no pattern.
int grok_block(const LineView& line, size_t pos);

}  // namespace tapeloom

#endif  // TAPELOOM_TRANSLATE_ESCAPES_H_
