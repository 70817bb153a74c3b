// A +3DOS file of a program (tape/plus3_format.h) read for the lister: its
// header checked and described, and the program put on a .TAP image of its
// own, so that it is listed as a tape's program is.

#ifndef TAPELOOM_LIST_PLUS3_READER_H_
#define TAPELOOM_LIST_PLUS3_READER_H_

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tapeloom::list {

/// A +3DOS file as the lister takes it.
struct Plus3File {
  std::vector<uint8_t> tap;        ///< the program's header and data blocks, no name
  std::string description;         ///< what the header holds, one comment line
  std::vector<std::string> notes;  ///< a wrong checksum, a file length that disagrees
};

/// Reads the +3DOS file `file` (is_plus3dos holds). Throws Error when it
/// ends inside its header or before the length its header gives, or holds
/// no program.
Plus3File read_plus3(std::span<const uint8_t> file);

/// The listing `text` of a +3DOS file's program with -3 on its options line
/// ("# tapeloom", after the "# program" heading; one is put there when the
/// program needed none), so that converting the listing gives a +3DOS file
/// again.
std::string with_plus3_option(const std::string& text);

}  // namespace tapeloom::list

#endif  // TAPELOOM_LIST_PLUS3_READER_H_
