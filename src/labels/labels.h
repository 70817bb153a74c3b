// Labels mode: sources without line numbers.
//
// Lines are numbered from `autostart` in steps of `autoincr`. A line may
// begin with a label definition, '@', a name of up to 16 characters and ':',
// which names that line; a line holding nothing else names the next program
// line. Anywhere in a line's text (strings included, REM comments not) '@'
// and a name is a reference, replaced by the named line's number. A
// backslash before an '@' makes it a literal '@'.
//
// Pass 1 numbers the lines and collects the labels; pass 2 numbers them the
// same way and substitutes the references, so a reference may come before
// its definition.

#ifndef TAPELOOM_LABELS_LABELS_H_
#define TAPELOOM_LABELS_LABELS_H_

#include <string_view>

#include "tapeloom.h"

namespace tapeloom {

/// Gives the current line its number: `linenum` plus `autoincr`. Throws
/// when it passes 9999.
void generate_line_number(LineBuffers& lines, const Settings& settings);

/// Refuses a line whose body starts with a digit.
void check_no_line_number(const LineView& line);

/// Takes the label definition at `body` (on its '@'), recording it in
/// `labels` when `record` (pass 1), and moves `body` past it and the blanks
/// after it. Returns false for a line that holds only the definition; its
/// number is then given back.
bool take_label_definition(LineBuffers& lines, LabelTable& labels, const Settings& settings, bool record,
                           size_t& body);

/// Replaces every label reference in the text from `body` up to the REM cut
/// by its line number, keeping `remptr` and the comment in step (and with
/// -c `linecol`).
void substitute_labels(LineBuffers& lines, const LabelTable& labels, const Settings& settings, size_t body);

/// The label that the reference text `rest` (what follows an '@') names,
/// as substitute_labels finds it: the first in table order whose name
/// `rest` begins with, followed by a byte that may end a reference or by
/// the end of the text; -1 for none.
int match_reference(const LabelTable& labels, std::string_view rest);

/// Sets `startline` from the auto-start label, if one was given.
void resolve_startlabel(Settings& settings, const LabelTable& labels);

}  // namespace tapeloom

#endif  // TAPELOOM_LABELS_LABELS_H_
