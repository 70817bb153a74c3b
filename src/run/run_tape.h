// One run of tapeloom-run: the ROM and the tape read, the machine booted
// and run, and what the finished machine shows gathered for printing.
//
// The exit status follows the ending: 0 for report 0 (OK) or 9 (STOP
// statement), 2 for any other report, 3 when the program was still running
// at the frame limit, waited for a key or for another tape block, or
// stopped at a breakpoint.
//
// What is printed: the report line; the trace of -t (unless it goes to
// --trace-file), which the run hands to its TraceOutput as it goes; the
// screen; the variables of -v; the profile.

#ifndef TAPELOOM_RUN_RUN_TAPE_H_
#define TAPELOOM_RUN_RUN_TAPE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "run/run_options.h"
#include "run/trace_output.h"

namespace tapeloom::run {

/// Exit status of a report other than OK and STOP.
constexpr int kStatusReport = 2;
/// Exit status of a program still running or waiting.
constexpr int kStatusUnfinished = 3;

/// What a run gives.
struct RunResult {
  std::string report_line;   ///< the first line, its newline included
  std::string text;          ///< what follows the trace: the screen, the variables, the profile
  int status = 0;            ///< the exit status
  std::vector<uint8_t> png;  ///< the PNG file's bytes, when one was asked for
  std::vector<uint8_t> snapshot;  ///< the snapshot file's bytes, when -z asked for one
  std::vector<std::string> warnings;  ///< for standard error, each without its newline
};

/// Runs the tape of `settings` on its ROM, or, for a file named .z80,
/// .szx or .sna (when built with libspectrum), goes on from that snapshot.
/// With -t, `trace` is opened once the inputs are accepted and given the
/// trace as the program runs. Throws Error, with the message for the user,
/// when a file cannot be read, the ROM or tape is refused, the ROM does not
/// boot, or the trace cannot be written.
RunResult run_tape(const RunSettings& settings, TraceOutput& trace);

}  // namespace tapeloom::run

#endif  // TAPELOOM_RUN_RUN_TAPE_H_
