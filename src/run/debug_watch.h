// What tapeloom-run's debugging options watch while the program runs: the
// statement trace (-t), the breakpoints (-b, --break-count) and the
// profile (--profile), all told of each statement by the machine's
// StatementWatch.
//
//   trace     "FRAME LINE:STATEMENT" and a newline for every statement, the
//             frame counted from the program's start as the report line
//             counts them, handed to a Sink as the run goes (through a
//             fixed buffer, written out when it fills and when the run ends)
//   break     -b LINE is hit each time the run comes into the line: from
//             another line, or by a jump back to one of its statements
//             (GO TO, NEXT, RETURN); -b LINE:S each time statement S of the
//             line starts. The run stops before the hit that is the K-th
//             of all breakpoints (--break-count K, default 1).
//   profile   per line, the statements that started and the T-states from
//             each of them to the next statement's start (the last one's
//             up to the end of the run)

#ifndef TAPELOOM_RUN_DEBUG_WATCH_H_
#define TAPELOOM_RUN_DEBUG_WATCH_H_

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/statement_watch.h"
#include "tapeloom.h"

namespace tapeloom::run {

/// The highest line a BASIC program can hold (the ROM ends the program at
/// a line number of 16384 or more).
constexpr int kMaxProgramLine = 16383;

/// A breakpoint of -b.
struct Breakpoint {
  int line = 0;       ///< the line
  int statement = 0;  ///< the statement, 0 for the line's first one that runs
};

/// What to watch: the settings of the debugging options.
struct WatchSettings {
  bool trace = false;
  std::vector<Breakpoint> breaks;
  int break_count = 1;
  bool profile = false;
};

/// The statements of one line and the T-states they took.
struct LineCost {
  uint64_t statements = 0;
  uint64_t tstates = 0;
};

/// The watch of one run.
class DebugWatch : public machine::StatementWatch {
 public:
  /// With -t the trace goes to `trace`, which must then be given. With
  /// `pass_first`, the first statement hits no breakpoint (the one a run
  /// from a snapshot taken at a break stands at).
  DebugWatch(const WatchSettings& settings, Sink* trace, bool pass_first = false);

  bool statement(const machine::StatementStart& s) override;
  /// Also writes out what the trace's buffer holds; throws what the
  /// trace's Sink throws.
  void ended(uint64_t clock) override;

  /// The lines of the trace so far.
  uint64_t trace_lines() const { return trace_lines_; }
  /// The profile's text: a heading and one row per line that ran, the
  /// heaviest first; empty without --profile.
  std::string profile_text() const;
  /// The profile's counts by line (index = line); empty without --profile.
  const std::vector<LineCost>& costs() const { return costs_; }

 private:
  /// True when `s` is a hit of breakpoint `b`.
  bool hits(const Breakpoint& b, const machine::StatementStart& s) const;

  /// Writes out the trace's buffer.
  void flush_trace();

  const WatchSettings& settings_;
  Sink* trace_ = nullptr;
  std::array<uint8_t, 8192> trace_buffer_{};
  size_t trace_buffered_ = 0;
  uint64_t trace_lines_ = 0;
  std::vector<LineCost> costs_;
  int hits_ = 0;
  bool pass_first_ = false;
  /// The statement before, -1 for none yet.
  int last_line_ = -1;
  int last_statement_ = 0;
  uint64_t last_clock_ = 0;
};

}  // namespace tapeloom::run

#endif  // TAPELOOM_RUN_DEBUG_WATCH_H_
