/*
 * Handles each statement start in a fixed order: breakpoints, then trace, then profile. T-states
 * are charged one statement late, because a statement's cost is known only when the next one
 * starts. ended() must therefore be called to charge the last statement and write out the rest of
 * the trace.
 */
#include "run/debug_watch.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace tapeloom::run {

// The settings are held by reference and must outlive the watch. The table has a row for each line
// from 0 to kMaxProgramLine.
DebugWatch::DebugWatch(const WatchSettings& settings, Sink* trace, bool pass_first)
    : settings_(settings), trace_(trace), pass_first_(pass_first) {
  if (settings_.profile) costs_.resize(kMaxProgramLine + 1);
}

bool DebugWatch::hits(const Breakpoint& b, const machine::StatementStart& s) const {
  if (s.line != b.line) return false;
  if (b.statement != 0) return s.statement == b.statement;
  // Within a line, only a step back or a repeat counts: 10:3 to 10:2 is a hit, 10:1 to 10:2 is
  // not.
  return last_line_ != s.line || s.statement <= last_statement_;
}

bool DebugWatch::statement(const machine::StatementStart& s) {
  const bool pass = pass_first_;
  pass_first_ = false;
  for (const Breakpoint& b : settings_.breaks) {
    if (!pass && hits(b, s)) {
      // Returning here leaves the statement untraced and uncounted. The break below keeps one
      // statement from counting twice when several breakpoints match it.
      if (++hits_ == settings_.break_count) return true;
      break;
    }
  }
  if (settings_.trace) {
    // Enough for 20 digits, two ints of 11 characters, three separators and the terminating NUL:
    // 46 bytes.
    constexpr size_t kLongestLine = 48;
    if (trace_buffered_ + kLongestLine > trace_buffer_.size()) flush_trace();
    char* text = reinterpret_cast<char*>(trace_buffer_.data() + trace_buffered_);
    const int n = std::snprintf(text, kLongestLine, "%" PRIu64 " %d:%d\n", s.frames, s.line, s.statement);
    trace_buffered_ += static_cast<size_t>(n);
    ++trace_lines_;
  }
  if (settings_.profile) {
    if (last_line_ >= 0) costs_[static_cast<size_t>(last_line_)].tstates += s.clock - last_clock_;
    if (s.line <= kMaxProgramLine) ++costs_[static_cast<size_t>(s.line)].statements;
  }
  // A line above kMaxProgramLine is remembered as 0, so that the next charge stays inside costs_.
  last_line_ = s.line <= kMaxProgramLine ? s.line : 0;
  last_statement_ = s.statement;
  last_clock_ = s.clock;
  return false;
}

void DebugWatch::flush_trace() {
  if (trace_buffered_ == 0) return;
  const size_t n = trace_buffered_;
  // Emptied before the write, so a Sink that throws is not handed the same bytes again.
  trace_buffered_ = 0;
  trace_->write(std::span(trace_buffer_).first(n));
}

void DebugWatch::ended(uint64_t clock) {
  if (settings_.profile && last_line_ >= 0) costs_[static_cast<size_t>(last_line_)].tstates += clock - last_clock_;
  // With no statement pending, a second call charges nothing.
  last_line_ = -1;
  flush_trace();
}

std::string DebugWatch::profile_text() const {
  if (!settings_.profile) return {};
  std::vector<int> lines;
  uint64_t statements = 0, tstates = 0;
  for (size_t line = 0; line < costs_.size(); ++line) {
    if (costs_[line].statements == 0 && costs_[line].tstates == 0) continue;
    lines.push_back(static_cast<int>(line));
    statements += costs_[line].statements;
    tstates += costs_[line].tstates;
  }
  // Lines were collected in ascending order, so equal costs stay sorted by line number.
  std::stable_sort(lines.begin(), lines.end(), [&](int a, int b) {
    return costs_[static_cast<size_t>(a)].tstates > costs_[static_cast<size_t>(b)].tstates;
  });
  std::string text;
  char row[96];
  std::snprintf(row, sizeof row, "profile: %" PRIu64 " statements, %" PRIu64 " T-states\n", statements, tstates);
  text += row;
  text += " line  statements      T-states   share\n";
  for (int line : lines) {
    const LineCost& c = costs_[static_cast<size_t>(line)];
    const double share = tstates == 0 ? 0.0 : 100.0 * static_cast<double>(c.tstates) / static_cast<double>(tstates);
    std::snprintf(row, sizeof row, "%5d  %10" PRIu64 "  %12" PRIu64 "  %5.1f%%\n", line, c.statements, c.tstates, share);
    text += row;
  }
  return text;
}

}  // namespace tapeloom::run
