// A conversion that goes on past a faulty line, for a caller that wants
// every fault of a source at once (an editor's view of it) rather than the
// first one alone.
//
// Each line is judged as if every line before it had been accepted: a line
// the converter refuses is reported and left out of the program, and the
// next line is read as if it had never been there (its number compared with
// the last line stored, in labels mode the numbers as pass 1 gave them).
// Each fault comes with the converter's own message, letter for letter, and
// the physical lines it stands on, noted where the reader and the stages
// stood when it arose rather than read back from the message.

#ifndef TAPELOOM_DRIVER_LINE_FAULTS_H_
#define TAPELOOM_DRIVER_LINE_FAULTS_H_

#include <functional>
#include <string>

#include "tapeloom.h"

namespace tapeloom {

/// One fault found by convert_each_line.
struct LineFault {
  /// An error the converter stops at; a line the 48K's editor refuses (-c);
  /// a warning.
  enum class Kind { error, refusal, warning };
  Kind kind = Kind::error;
  std::string message;  ///< the converter's exact text
  /// The physical lines of the logical line it concerns, from 1; both 0 for
  /// a fault of the whole program (an auto-start label that names no label).
  int first_line = 0;
  int last_line = 0;
  /// A refusal: the physical line and the column (characters from 1) where
  /// the 48K's editor puts its error marker; 0 where there is none.
  int marker_line = 0;
  size_t column = 0;
};

/// Receives each fault, in the order they are found.
using FaultObserver = std::function<void(const LineFault&)>;

/// Converts `source` as convert() does (driver/convert.h), but hands every
/// fault to `fault` instead of throwing at the first one: the errors of each
/// line, with -c each refused line, and every warning, those about the
/// whole program included. `conv.warn` and `conv.refused` are its own while
/// it runs; the image holds the lines that were accepted. Throws only what
/// stops every line alike: a source that cannot be rewound for labels mode.
void convert_each_line(Conversion& conv, Source& source, const FaultObserver& fault);

}  // namespace tapeloom

#endif  // TAPELOOM_DRIVER_LINE_FAULTS_H_
