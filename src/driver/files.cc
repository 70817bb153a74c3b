#include "driver/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tapeloom {
namespace {

[[noreturn]] void fail_write() { throw Error("Couldn't write output file."); }

/// The permissions a newly created file gets under the current umask.
mode_t new_file_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

FdSource::~FdSource() {
  if (owned_) close(fd_);
}

size_t FdSource::read(uint8_t* buf, size_t max) {
  for (;;) {
    const ssize_t got = ::read(fd_, buf, max);
    if (got >= 0) return static_cast<size_t>(got);
    if (errno != EINTR) throw Error("Couldn't read input file.");
  }
}

bool FdSource::rewind() { return lseek(fd_, 0, SEEK_SET) == 0; }

std::unique_ptr<Source> open_input(const std::string& name) {
  if (name == "-") return std::make_unique<FdSource>(STDIN_FILENO, false);
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw Error("Couldn't open input file.");
  return std::make_unique<FdSource>(fd, true);
}

OutputFile::OutputFile(const std::string& name) {
  if (name == "-") {
    fd_ = STDOUT_FILENO;
    return;
  }
  // A symbolic link keeps pointing where it did: its target is replaced.
  std::string path = name;
  struct stat st {};
  if (lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = realpath(name.c_str(), nullptr)) {
      path = real;
      std::free(real);
    }
  }
  const bool exists = stat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) throw Error("Couldn't open output file.");
  // Replacing the file must not get round its being write-protected.
  if (exists && access(path.c_str(), W_OK) != 0) throw Error("Couldn't open output file.");
  owned_ = true;
  if (exists && !S_ISREG(st.st_mode)) {
    // A device or FIFO takes the bytes as they come.
    fd_ = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ < 0) throw Error("Couldn't open output file.");
    return;
  }
  // The temporary name is made from the folder alone: one derived from the
  // output's own name would not fit beside a name of the longest length a
  // folder entry may have.
  const size_t slash = path.rfind('/');
  std::string temp = path.substr(0, slash == std::string::npos ? 0 : slash + 1) + ".tapeloom-XXXXXX";
  fd_ = mkostemp(temp.data(), O_CLOEXEC);
  if (fd_ < 0) throw Error("Couldn't open output file.");
  temp_ = temp;
  target_ = path;
  fchmod(fd_, exists ? (st.st_mode & 07777) : new_file_mode());
}

OutputFile::~OutputFile() {
  if (owned_ && fd_ >= 0) close(fd_);
  if (!temp_.empty()) unlink(temp_.c_str());
}

void OutputFile::write(std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t done = ::write(fd_, bytes.data(), bytes.size());
    if (done < 0) {
      if (errno == EINTR) continue;
      fail_write();
    }
    bytes = bytes.subspan(static_cast<size_t>(done));
  }
}

void OutputFile::commit() {
  if (!owned_) return;
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) fail_write();
  if (!temp_.empty()) {
    if (rename(temp_.c_str(), target_.c_str()) != 0) fail_write();
    temp_.clear();
  }
}

}  // namespace tapeloom
