// What a run of the program would stop at, found without running it: the
// program's references and names (program/references.h) read against what
// the 48K ROM does when the statement runs.
//
//   a GO TO, GO SUB or RUN to a literal past the last line: the program
//     ends there with 0 OK (32768 to 61439: N Statement lost; 61440 and up:
//     B Integer out of range); one to a literal that names no line but
//     reaches a later one is information: "GO TO 540 reaches line 550"
//   FN f where no DEF FN f stands in the program: P FN without DEF
//   an array used where no DIM (nor LOAD ... DATA) makes it: 2 Variable not
//     found
//   a variable read where nothing assigns it (LET, INPUT, READ, FOR, DIM of
//     a string, LOAD ... DATA; a DEF FN parameter within its body): 2
//     Variable not found
//   NEXT v with no FOR v: 1 NEXT without FOR where v is assigned elsewhere,
//     else 2 Variable not found
//   READ in a program without DATA: E Out of DATA
//   PLAY or SPECTRUM in a program for the 48K: C Nonsense in BASIC
//
// The reading is kept from false alarms: it follows no jumps, so anything
// assigned anywhere counts as assigned everywhere; the items of DATA are
// read by READ (the ROM stops at the READ), so they are not looked at; what
// a DEF FN body would stop at is found at each FN that runs it ("FN f: the
// variable k is assigned nowhere: ..."), where the ROM stops; and a program
// with MERGE, which can bring lines and variables of another, gets only the
// PLAY and SPECTRUM warnings.

#ifndef TAPELOOM_ANALYSIS_RUN_WARNINGS_H_
#define TAPELOOM_ANALYSIS_RUN_WARNINGS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "program/references.h"

namespace tapeloom::analysis {

/// How sure the finding is that a run goes wrong.
enum class Severity : uint8_t {
  warning,      ///< the run stops there, or ends
  information,  ///< the run goes on, but not where the text seems to say
};

/// One thing a run would stop at.
struct Finding {
  Severity severity = Severity::warning;
  program::Span text;  ///< the source text it is about
  int srcline = 0;     ///< the physical source line that text starts on
  size_t column = 0;   ///< its column there, in characters from 1
  std::string message; ///< the exact text, naming the ROM's report
};

/// The findings for the program `refs` describes, in source order; PLAY
/// and SPECTRUM are findings unless `machine_128`.
std::vector<Finding> run_warnings(const program::ProgramReferences& refs, bool machine_128 = false);

/// The finding as the converter's warnings are written:
/// "line N: column C: warning: text" (or "note:" for information).
std::string finding_message(const Finding& finding);

}  // namespace tapeloom::analysis

#endif  // TAPELOOM_ANALYSIS_RUN_WARNINGS_H_
