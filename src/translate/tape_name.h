// The name a tape header carries, read from the text given for it (-n) as
// a source line is read (translate/characters.h): the UTF-8 characters the
// Spectrum has (£ © ↑ and the quadrant blocks, translate/charset.h) become
// their one-byte codes, any other UTF-8 character keeps its bytes, and any
// other byte stands for itself. The header's name field holds 10 bytes; a
// longer name is cut there, never inside a kept character.

#ifndef TAPELOOM_TRANSLATE_TAPE_NAME_H_
#define TAPELOOM_TRANSLATE_TAPE_NAME_H_

#include <string>
#include <string_view>

namespace tapeloom {

/// A name as the header holds it.
struct TapeName {
  std::string bytes;  ///< at most kMaxSpeccyName bytes for the name field
  size_t taken = 0;   ///< how much of the given text they stand for
  bool cut = false;   ///< the text held more than fits
};

/// Reads `text` into the bytes of a header's name.
TapeName read_tape_name(std::string_view text);

}  // namespace tapeloom

#endif  // TAPELOOM_TRANSLATE_TAPE_NAME_H_
