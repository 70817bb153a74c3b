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
// their text (program_scan.h); comment lines after it say which reading was
// found and name each DEF FN value slot that held something other than
// zeros. Each listed line is converted back at once, in that reading, and
// compared with its record, the slots taken as zeros; a line that does not
// come back identical is still listed, and a note names it with the reason.

#ifndef TAPELOOM_LIST_LISTER_H_
#define TAPELOOM_LIST_LISTER_H_

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tapeloom::list {

/// What listing an input gave.
struct Listing {
  std::string text;                ///< the source text
  std::vector<std::string> notes;  ///< for standard error, in order
  bool exact = true;               ///< every line and header comes back identical
};

/// Lists every program of the .TAP image `file`. Throws Error for a
/// malformed image; nothing is listed then.
Listing list_tape(std::span<const uint8_t> file);

/// Lists the bare program image `image`. Throws Error for a malformed image.
Listing list_raw(std::span<const uint8_t> image);

}  // namespace tapeloom::list

#endif  // TAPELOOM_LIST_LISTER_H_
