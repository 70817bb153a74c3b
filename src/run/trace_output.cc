#include "run/trace_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "cli/temp_cleanup.h"

namespace tapeloom::run {
namespace {

[[noreturn]] void fail_kept() { throw Error(kTraceTempMessage); }

/// A new temporary file with no name in the folder for temporary files:
/// O_TMPFILE where the file system has it, else a name removed at once
/// (with the signals held, so that none can leave it behind).
int nameless_temp_file() {
  const char* env = std::getenv("TMPDIR");
  const std::string dir = env != nullptr && *env != '\0' ? env : "/tmp";
  int fd = open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  std::string name = dir + "/.tapeloom-trace-XXXXXX";
  CleanupSignalsHeld hold;
  fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) unlink(name.c_str());
  return fd;
}

}  // namespace

TraceOutput::~TraceOutput() {
  if (kept_ >= 0) close(kept_);
}

void TraceOutput::open() {
  if (!file_.empty()) {
    out_ = std::make_unique<OutputFile>(file_);
    return;
  }
  kept_ = nameless_temp_file();
  if (kept_ < 0) fail_kept();
}

void TraceOutput::write(std::span<const uint8_t> bytes) {
  if (out_) return out_->write(bytes);
  while (!bytes.empty()) {
    const ssize_t done = ::write(kept_, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) fail_kept();
    bytes = bytes.subspan(static_cast<size_t>(done));
  }
}

void TraceOutput::commit() {
  if (out_) out_->commit();
}

void TraceOutput::copy_to(Sink& out) {
  if (kept_ < 0) return;
  if (lseek(kept_, 0, SEEK_SET) != 0) fail_kept();
  std::vector<uint8_t> chunk(65536);
  for (;;) {
    const ssize_t got = ::read(kept_, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) fail_kept();
    if (got == 0) return;
    out.write(std::span(chunk).first(static_cast<size_t>(got)));
  }
}

}  // namespace tapeloom::run
