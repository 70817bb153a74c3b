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
  int step = kUnset;   ///< -i; 10 by default
  int first = kUnset;  ///< -f: the lowest line number renumbered
  int last = kUnset;   ///< -t: the highest line number renumbered
};

/// The renumbered `source`. Each warning goes to `warn` as "line N: column
/// C: warning: ...". Throws Error with the converter's message for a source
/// it refuses, and for new numbers that would pass 9999 or not fit between
/// the lines around the range.
std::string renumber(std::string_view source, const RenumberSettings& settings, const Warn& warn);

/// --to-labels: the numbered `source` as a labels-mode source. Each line
/// that a literal target reaches gets the label "@lN" (N its number), each
/// such target becomes the reference to it, and every '@' that labels mode
/// would take for a reference gets a backslash. The result starts with the
/// options line "# tapeloom -l -s S -i I" (and the -n, -a and -e of the
/// source's own options line): S and I are the old numbers' start and step
/// where the lines were numbered so, else the first line's number and 10
/// (or the largest step below it that keeps the lines below 10000). Targets
/// that name no line, lie past the end or are computed are warned about as
/// renumber() warns about them.
std::string to_labels(std::string_view source, const Warn& warn);

/// --to-numbers: the labels-mode `source` as the numbered text that
/// "tapeloom -l" with the same start and step would store (`settings.start`
/// and `step` where given, else those of the source's options line, else
/// the converter's 10 and 2): each line gets its number, label definitions
/// are removed (a line that holds only one is left empty), references
/// become numbers, and the options line keeps only its -n, -a (as a line
/// number) and -e.
std::string to_numbers(std::string_view source, const RenumberSettings& settings);

}  // namespace tapeloom::renum

#endif  // TAPELOOM_RENUM_RENUMBER_H_
