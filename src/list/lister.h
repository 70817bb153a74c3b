// The listing of a whole tape or program image, checked line by line.
//
// Every line record becomes one source line, "NUMBER BODY". Each program of
// a tape is introduced by comment lines, so that the listing stays source:
//
//   # program "NAME", auto-start line 10
//   # tapeloom -n NAME -a 10
//
// the second giving the converter options that write the same header, and
// -e where the program's hidden numbers follow the 48K ROM's reading of
// their text (program_scan.h), or where only that reading gives every line
// back; comment lines after it say which reading was
// found and name each DEF FN value slot that held something other than
// zeros. Each listed line is converted back at once, in that reading, and
// compared with its record, the slots taken as zeros; a line that does not
// come back identical is still listed, and a note names it with the reason.
//
// With -u, the codes 0x5E, 0x60, 0x7F and 0x81 to 0x8F are written as the
// UTF-8 of their characters (↑ £ © and the quadrant blocks) wherever they
// stand; the converter reads both forms, so the options line is the same.

#ifndef TAPELOOM_LIST_LISTER_H_
#define TAPELOOM_LIST_LISTER_H_

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "list/tap_reader.h"

namespace tapeloom::list {

/// What listing an input gave.
struct Listing {
  std::string text;                ///< the source text
  std::vector<std::string> notes;  ///< for standard error, in order
  bool exact = true;               ///< every line and header comes back identical
  TapeContents tape;               ///< what list_tape read (empty for list_raw)
};

/// Lists every program of the .TAP image `file`, and names every other
/// block in a comment line where it stands on the tape:
///
///   # code "game", 10 bytes at 32768
///   # screen "title" (SCREEN$), 6912 bytes at 16384
///
/// A code block's bytes are not in the text, so it makes the listing
/// inexact unless `files_written` says that -x writes them out. Arrays,
/// headerless blocks and a header without its data always do. Throws Error
/// for a malformed image; nothing is listed then. With `utf8` (-u) the
/// characters Unicode has too are written as UTF-8.
Listing list_tape(std::span<const uint8_t> file, bool files_written = false, bool utf8 = false);

/// Lists the bare program image `image`, as list_tape does. Throws Error for
/// a malformed image.
Listing list_raw(std::span<const uint8_t> image, bool utf8 = false);

}  // namespace tapeloom::list

#endif  // TAPELOOM_LIST_LISTER_H_
