// Making the converter's tokeniser find exactly the keywords a listing
// means, no more and no fewer.
//
// The text is put through the converter's own tokeniser. A match that is
// not one of the keyword pieces (a variable named `at`, "goto" inside a
// name, "<" and ">" typed one after the other, an earlier "rem" that would
// cut the line short) is broken by a blank inside it, at a place where the
// encoder drops the blank and nothing else changes: between two pieces,
// never inside a keyword text, a literal, an escape, a string or the
// comment. The blank goes next to an existing separator where it can, so
// that "GO" and TO are written "GO  TO".

#ifndef TAPELOOM_LIST_KEYWORD_GUARD_H_
#define TAPELOOM_LIST_KEYWORD_GUARD_H_

#include <string>

#include "list/rendering.h"
#include "tapeloom.h"

namespace tapeloom::list {

/// Breaks every keyword match in `rendering` that is no keyword piece, using
/// `scratch` to run the tokeniser, as long as the text stays within `room`
/// characters. Returns an empty text on success, else why the match cannot
/// be broken.
std::string guard_keywords(Rendering& rendering, LineBuffers& scratch, size_t room);

}  // namespace tapeloom::list

#endif  // TAPELOOM_LIST_KEYWORD_GUARD_H_
