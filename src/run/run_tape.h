// One run of tapeloom-run: the ROM and the tape read, the machine booted
// and run, and what the finished machine shows gathered for printing.
//
// The exit status follows the ending: 0 for report 0 (OK) or 9 (STOP
// statement), 2 for any other report, 3 when the program was still running
// at the frame limit, waited for a key or for another tape block, or
// stopped at a breakpoint.
//
// What is printed: the report line; the trace of -t (unless it goes to
// --trace-file); the screen; the variables of -v; the profile.

#ifndef TAPELOOM_RUN_RUN_TAPE_H_
#define TAPELOOM_RUN_RUN_TAPE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "run/run_options.h"

namespace tapeloom::run {

/// Exit status of a report other than OK and STOP.
constexpr int kStatusReport = 2;
/// Exit status of a program still running or waiting.
constexpr int kStatusUnfinished = 3;

/// What a run gives.
struct RunResult {
  std::string text;          ///< the first line, the screen, the variables
  int status = 0;            ///< the exit status
  std::vector<uint8_t> png;  ///< the PNG file's bytes, when one was asked for
  std::string trace;         ///< the trace, when it goes to --trace-file
  std::vector<uint8_t> snapshot;  ///< the snapshot file's bytes, when -z asked for one
  std::vector<std::string> warnings;  ///< for standard error, each without its newline
};

/// Runs the tape of `settings` on its ROM, or, for a file named .z80,
/// .szx or .sna (when built with libspectrum), goes on from that snapshot. Throws Error, with the message
/// for the user, when a file cannot be read, the ROM or tape is refused,
/// or the ROM does not boot.
RunResult run_tape(const RunSettings& settings);

}  // namespace tapeloom::run

#endif  // TAPELOOM_RUN_RUN_TAPE_H_
