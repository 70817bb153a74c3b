// Where the trace of tapeloom-run -t goes while the program runs, in the
// same memory however long it grows.
//
// With --trace-file the lines go into that file as they come: an
// OutputFile (cli/files.h), opened only when the program is about to start,
// so that a run refused before then makes no file, and one that fails later
// leaves a regular file as it was; commit() puts it in place. On standard
// output the trace stands after the report line, which only the end of the
// run gives, so the lines are kept in a temporary file that has no name
// (in TMPDIR, else /tmp), gone with the process however it ends, and
// copied out after that line.

#ifndef TAPELOOM_RUN_TRACE_OUTPUT_H_
#define TAPELOOM_RUN_TRACE_OUTPUT_H_

#include <memory>
#include <span>
#include <string>

#include "cli/files.h"
#include "tapeloom.h"

namespace tapeloom::run {

/// The message when the trace for standard output cannot be kept.
inline constexpr const char* kTraceTempMessage = "Couldn't keep the trace in a temporary file.";

/// The trace's way out: the file of --trace-file, or standard output.
class TraceOutput : public Sink {
 public:
  /// The trace into `file`, or, for an empty name, onto standard output
  /// after the report line.
  explicit TraceOutput(std::string file) : file_(std::move(file)) {}
  ~TraceOutput() override;
  TraceOutput(const TraceOutput&) = delete;
  TraceOutput& operator=(const TraceOutput&) = delete;

  /// Opens the trace file (Error "Couldn't open output file.") or the
  /// temporary file (Error kTraceTempMessage): the program starts now.
  void open();
  /// Adds `bytes` to the trace. Throws Error "Couldn't write output
  /// file." (the trace file) or kTraceTempMessage.
  void write(std::span<const uint8_t> bytes) override;
  /// Puts the trace file in place; nothing for standard output or when
  /// open() was never called. Throws Error as OutputFile::commit does.
  void commit();
  /// Writes the kept trace to `out`: standard output's, after the report
  /// line; nothing with a trace file. Throws kTraceTempMessage when it
  /// cannot be read back, or what `out` throws.
  void copy_to(Sink& out);

 private:
  std::string file_;
  std::unique_ptr<OutputFile> out_;
  /// The temporary file of standard output's trace, -1 before open().
  int kept_ = -1;
};

}  // namespace tapeloom::run

#endif  // TAPELOOM_RUN_TRACE_OUTPUT_H_
