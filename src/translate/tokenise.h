// Keywords into keyword codes, in place in `linebuf`.
//
// All searching is done in `lcasebuf`, a shadow copy of the body that is
// lower-cased and has the contents of quoted strings blanked, so that one
// case-sensitive substring search finds keywords in any letter case and never
// inside a string, while its offsets are those of the body. A recognised
// keyword leaves its code on its first character and filler bytes (0x01) on
// the rest and on the blanks after it; the encoder drops the fillers.
//
// Before that the comment of a REM statement is cut off (a NUL at the "r",
// `remptr` pointing there), so that it is neither tokenised nor searched for
// label references; restore_rem joins it on again.

#ifndef TAPELOOM_TRANSLATE_TOKENISE_H_
#define TAPELOOM_TRANSLATE_TOKENISE_H_

#include "tapeloom.h"

namespace tapeloom {

/// Replaces the keywords of the body starting at `body` by keyword codes and
/// fillers, cutting off a REM comment first.
void tokenise_keywords(LineBuffers& lines, size_t body);

/// Where in `linebuf` the keyword whose code stands at `pos` was typed,
/// for a line tokenised from `body` (the text as it stood then): `pos`
/// itself, except for BIN, whose code stands on the last letter or blank it
/// consumed.
size_t keyword_start(const LineBuffers& lines, size_t body, size_t pos);

/// Writes the REM code back at `remptr`, if a comment was cut off.
void restore_rem(LineBuffers& lines);

}  // namespace tapeloom

#endif  // TAPELOOM_TRANSLATE_TOKENISE_H_
