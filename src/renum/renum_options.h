// The command line of tapeloom-renum.
//
//   usage: tapeloom-renum [-h] [-f first] [-i step] [-o output_file] [-s start]
//                         [-t last] [--to-labels] [--to-numbers] [input_file]

#ifndef TAPELOOM_RENUM_RENUM_OPTIONS_H_
#define TAPELOOM_RENUM_RENUM_OPTIONS_H_

#include <string>

#include "renum/renumber.h"

namespace tapeloom::renum {

/// What the program makes of its input.
enum class RenumMode {
  renumber,    ///< new numbers (the default)
  to_labels,   ///< --to-labels: a labels-mode source
  to_numbers,  ///< --to-numbers: from a labels-mode source to numbered text
};

/// Everything the command line chose.
struct RenumCommandLine {
  RenumMode mode = RenumMode::renumber;
  RenumberSettings renumber;
  std::string infile = "-";   ///< "-" is standard input
  std::string outfile = "-";  ///< -o; "-" is standard output
  bool gnu_messages = false;  ///< --gnu-messages: FILE:LINE:COLUMN: messages
};

/// What the command line asks for.
enum class RenumCommand { renumber, usage, help, version };

/// Fills `line` from the command line. Throws Error with the exact message
/// for a faulty option.
RenumCommand parse_renum_options(RenumCommandLine& line, int argc, const char* const argv[]);

/// The usage text, every line ended by a newline.
std::string renum_usage_text();

/// "tapeloom-renum VERSION" and a newline.
std::string renum_version_text();

}  // namespace tapeloom::renum

#endif  // TAPELOOM_RENUM_RENUM_OPTIONS_H_
