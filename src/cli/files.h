// The platform layer: the command line's input and output over file
// descriptors.
//
// A regular output file is never written in place: the bytes go to a new
// temporary file (.tapeloom-XXXXXX) in the same folder, which replaces the
// output by rename() only once every byte was written and the file closed.
// So a failing run leaves an existing output file as it was and leaves no
// temporary file behind. Only a regular file, or a name that does not exist
// yet, is replaced so; a name that is a symbolic link is followed to the
// file its last link names (created when missing), the links kept.
//
// Everything else is written directly: standard output ("-"), a device, a
// FIFO, a socket, a terminal, and any name in /proc or a link that leads
// there (/dev/stdout, /dev/fd/N, /proc/self/fd/N). Renaming over such a name
// would replace a file that the caller's shell opened, perhaps for
// appending, or the system's link itself. A name for one of our own
// descriptors is written through a copy of that descriptor, so that it
// behaves as "-" does for standard output; any other is opened. A
// descriptor in non-blocking mode is waited on when it is full.

#ifndef TAPELOOM_CLI_FILES_H_
#define TAPELOOM_CLI_FILES_H_

#include <memory>
#include <string>
#include <vector>

#include "tapeloom.h"

namespace tapeloom {

/// Input read from a file descriptor.
class FdSource : public Source {
 public:
  /// Takes `fd`; closes it at the end when `owned`.
  FdSource(int fd, bool owned) : fd_(fd), owned_(owned) {}
  ~FdSource() override;
  FdSource(const FdSource&) = delete;
  FdSource& operator=(const FdSource&) = delete;

  size_t read(uint8_t* buf, size_t max) override;
  bool rewind() override;

 private:
  int fd_;
  bool owned_;
};

/// Opens the input file `name`, or standard input for "-".
/// Throws Error("Couldn't open input file.") when it cannot be opened.
std::unique_ptr<Source> open_input(const std::string& name);

/// Every byte of `input`, up to `limit` bytes. Throws Error(`too_large`)
/// when there are more, before they fill the memory.
std::vector<uint8_t> read_all(Source& input, size_t limit, const char* too_large);

/// The message of a run whose output would replace its input.
inline constexpr const char* kSameFileMessage = "Output file is the input file.";

/// Throws Error(kSameFileMessage) when the output `output` is the input file
/// `input` under any name: both names, their symbolic links followed, lead
/// to the same regular file (device and inode). "-", and an output that
/// does not exist yet, are never the input.
void refuse_same_file(const std::string& input, const std::string& output);

/// The output file, or standard output for "-".
class OutputFile : public Sink {
 public:
  /// Opens `name` for writing. Throws Error("Couldn't open output file.").
  explicit OutputFile(const std::string& name);
  /// Removes the temporary file unless commit() succeeded.
  ~OutputFile() override;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void write(std::span<const uint8_t> bytes) override;
  /// Closes the output and puts a regular file in place.
  /// Throws Error("Couldn't write output file.").
  void commit();

 private:
  /// Opens `path`, a name in /proc, or copies the descriptor of ours that
  /// it stands for.
  void open_through_proc(const std::string& path);

  int fd_ = -1;
  bool owned_ = false;  ///< false for standard output
  std::string target_;  ///< the file to replace, empty when written directly
  std::string temp_;    ///< the temporary file, empty when written directly
};

}  // namespace tapeloom

#endif  // TAPELOOM_CLI_FILES_H_
