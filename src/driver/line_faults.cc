#include "driver/line_faults.h"

#include <set>

#include "driver/program_warnings.h"
#include "driver/convert.h"
#include "driver/source.h"
#include "labels/labels.h"

namespace tapeloom {
namespace {

/// The first physical line of the logical line being read.
int first_line_of(const LineBuffers& lines) { return lines.pieces > 0 ? lines.piece_line[0] : lines.srcline; }

/// Hands on faults, leaving out one that repeats the one before it word for
/// word (a program that is full refuses every later line alike).
class FaultSink {
 public:
  explicit FaultSink(const FaultObserver& fault) : fault_(fault) {}
  void operator()(LineFault::Kind kind, const std::string& message, int first, int last) {
    if (kind == LineFault::Kind::error && message == last_error_) return;
    if (kind == LineFault::Kind::error) last_error_ = message;
    LineFault found;
    found.kind = kind;
    found.message = message;
    found.first_line = first;
    found.last_line = last;
    fault_(found);
  }
  void refusal(int first, int last, int marker_line, size_t column, const std::string& message) {
    LineFault found;
    found.kind = LineFault::Kind::refusal;
    found.message = message;
    found.first_line = first;
    found.last_line = last;
    found.marker_line = marker_line;
    found.column = column;
    fault_(found);
  }

 private:
  const FaultObserver& fault_;
  std::string last_error_;
};

}  // namespace

void convert_each_line(Conversion& conv, Source& source, const FaultObserver& fault) {
  FaultSink sink(fault);
  start_conversion(conv, source);
  conv.lines.note_offsets = static_cast<bool>(conv.observe) || static_cast<bool>(conv.encoded);
  // Where a line's faults arise, pieces are always noted, so that each names
  // the physical lines it spans.
  conv.warn = [&](const std::string& text) {
    sink(LineFault::Kind::warning, text, first_line_of(conv.lines), conv.lines.srcline);
  };
  conv.refused = [&](int line, size_t column, const std::string& message) {
    sink.refusal(first_line_of(conv.lines), conv.lines.srcline, line, column, message);
  };
  const bool labels = conv.settings.use_labels;
  const int passes = labels ? 2 : 1;
  std::set<int> failed_in_pass1;  // labels mode: lines pass 1 numbered none
  for (conv.passnum = 1; conv.passnum <= passes; ++conv.passnum) {
    start_pass(conv);
    for (;;) {
      try {
        if (!read_source_line(conv.reader, conv.lines, true)) break;
      } catch (const Error& error) {
        sink(LineFault::Kind::error, error.what(), first_line_of(conv.lines), conv.lines.srcline);
        skip_after_nul(conv.reader);
        if (conv.passnum == 1) failed_in_pass1.insert(first_line_of(conv.lines));
        continue;
      }
      const int first = first_line_of(conv.lines);
      // A line pass 1 refused is left out of pass 2 too, so that the lines
      // after it keep the numbers pass 1 gave them.
      if (labels && conv.passnum == 2 && failed_in_pass1.contains(first)) continue;
      const int linenum = conv.lines.linenum;
      try {
        convert_line(conv);
      } catch (const Error& error) {
        // A line that stops the converter is left out: the next one follows
        // the last line stored (in labels mode pass 2 keeps pass 1's numbers).
        if (conv.passnum == 1) {
          conv.lines.linenum = linenum;
          if (labels) failed_in_pass1.insert(first);
        }
        sink(LineFault::Kind::error, error.what(), first, conv.lines.srcline);
      }
    }
  }
  try {
    resolve_startlabel(conv.settings, conv.labels);
  } catch (const Error& error) {
    sink(LineFault::Kind::error, error.what(), 0, 0);
  }
  if (const auto start = start_warning(conv.program.image(), conv.settings)) {
    sink(LineFault::Kind::warning, *start, 0, 0);
  }
}

}  // namespace tapeloom
