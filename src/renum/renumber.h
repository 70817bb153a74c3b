// Renumbering a numbered source: new line numbers, and every literal target
// following its line, every other byte of the text kept.
//
// The lines from FIRST to LAST (all of them by default) get START,
// START+STEP, ...; the others keep their numbers. A literal target that
// names a line follows that line's new number; one that names no line is
// rewritten to the new number of the line the Spectrum reaches from it (the
// first at or after it), with a warning; one past the last line stays past
// the new last line: it is left as it is while the new last line is below
// it, and becomes the new last line's number plus 1 otherwise, with a
// warning. A computed target is left as it is, with a warning.

#ifndef TAPELOOM_RENUM_RENUMBER_H_
#define TAPELOOM_RENUM_RENUMBER_H_

#include <string>
#include <string_view>

#include "tapeloom.h"

namespace tapeloom::renum {

/// No FIRST or LAST was given.
constexpr int kUnset = -1;

/// What the command line chose.
struct RenumberSettings {
  int start = kUnset;  ///< -s; 10 by default, with a range FIRST's own number
  int step = 10;       ///< -i
  int first = kUnset;  ///< -f: the lowest line number renumbered
  int last = kUnset;   ///< -t: the highest line number renumbered
};

/// The renumbered `source`. Each warning goes to `warn` as "line N: column
/// C: warning: ...". Throws Error with the converter's message for a source
/// it refuses, and for new numbers that would pass 9999 or not fit between
/// the lines around the range.
std::string renumber(std::string_view source, const RenumberSettings& settings, const Warn& warn);

}  // namespace tapeloom::renum

#endif  // TAPELOOM_RENUM_RENUMBER_H_
