#include "cli/files.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/magic.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "cli/temp_cleanup.h"

namespace tapeloom {
namespace {

[[noreturn]] void fail_open() { throw Error("Couldn't open output file."); }
[[noreturn]] void fail_write() { throw Error("Couldn't write output file."); }

/// Links followed before giving up, as many as the kernel follows.
constexpr int kMaxLinks = 40;

/// The folder part of `path` with its closing slash; empty for a bare name.
std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

/// Whether `path` stands in a folder of /proc, whose links are no links to
/// follow by name ("pipe:[1234]", a descriptor's file) and whose files are
/// not replaced but written.
bool in_proc(const std::string& path) {
  const std::string folder = folder_of(path);
  struct statfs fs {};
  return statfs(folder.empty() ? "." : folder.c_str(), &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

/// Where the bytes for the output name end up.
struct Destination {
  std::string path;           ///< the name with its links followed
  bool through_proc = false;  ///< `path` is in /proc: open it as it stands
};

/// Follows `name` through its symbolic links, as opening it would, so that
/// the file replaced is the one the last link names, and a dangling link
/// gets its target created; the links themselves stay as they are. The
/// following stops at /proc, whose links only opening can follow.
Destination find_destination(const std::string& name) {
  std::string path = name;
  for (int links = 0;; ++links) {
    if (in_proc(path)) return {path, true};
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return {path, false};
    if (links == kMaxLinks) fail_open();
    char target[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), target, sizeof target);
    if (n <= 0 || static_cast<size_t>(n) == sizeof target) fail_open();
    path = target[0] == '/' ? std::string(target, static_cast<size_t>(n))
                            : folder_of(path) + std::string(target, static_cast<size_t>(n));
  }
}

/// The descriptor of this process that `path`, a name in /proc, stands for
/// (its /proc/self/fd/N, also reached as /dev/fd/N), or -1.
int own_descriptor(const std::string& path) {
  const std::string folder = folder_of(path);
  char* real = realpath(folder.c_str(), nullptr);
  if (real == nullptr) return -1;
  const std::string pid = std::to_string(getpid());
  const std::string dir = real;
  std::free(real);
  if (dir != "/proc/" + pid + "/fd" && dir != "/proc/" + pid + "/task/" + pid + "/fd") return -1;
  const std::string number = path.substr(folder.size());
  int fd = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), fd);
  return error == std::errc() && end == number.data() + number.size() ? fd : -1;
}

/// Waits until `fd` can take more bytes.
void wait_writable(int fd) {
  pollfd p{fd, POLLOUT, 0};
  while (poll(&p, 1, -1) < 0) {
    if (errno != EINTR) fail_write();
  }
}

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
  // An empty name names no file; a temporary file beside it would end up in
  // the current folder and fail only at the rename.
  if (name.empty()) fail_open();
  Destination dest = find_destination(name);
  owned_ = true;
  if (dest.through_proc) {
    open_through_proc(dest.path);
    return;
  }
  struct stat st {};
  const bool exists = stat(dest.path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) fail_open();
  // Replacing the file must not get round its being write-protected.
  if (exists && access(dest.path.c_str(), W_OK) != 0) fail_open();
  if (exists && !S_ISREG(st.st_mode)) {
    // A device, a FIFO or a terminal takes the bytes as they come.
    fd_ = open(dest.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) fail_open();
    return;
  }
  // The temporary name is made from the folder alone: one derived from the
  // output's own name would not fit beside a name of the longest length a
  // folder entry may have.
  std::string temp = folder_of(dest.path) + ".tapeloom-XXXXXX";
  if (temp.size() > kMaxTempPath) fail_open();  // as the kernel would refuse it
  {
    // From the moment the file exists a signal must find it registered.
    CleanupSignalsHeld hold;
    fd_ = mkostemp(temp.data(), O_CLOEXEC);
    if (fd_ < 0) fail_open();
    register_temp_file(temp.c_str(), temp.size());
  }
  // Neither moves allocate, so nothing can throw between the file's making
  // and its having an owner that removes it.
  temp_ = std::move(temp);
  target_ = std::move(dest.path);
  fchmod(fd_, exists ? (st.st_mode & 07777) : new_file_mode());
}

void OutputFile::open_through_proc(const std::string& path) {
  const int own = own_descriptor(path);
  if (own < 0) {
    fd_ = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  } else {
    // Our own descriptor is written through a copy of it: the bytes go
    // where its own would, after what it took before and appending when it
    // appends ("-o /dev/stdout >>log" adds to the log as ">>" promises), and
    // a socket, which no name can open, is reached too. Opening the name
    // anew would start at the file's first byte. One open for reading only
    // is refused here rather than failing at the first write.
    const int flags = fcntl(own, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) fail_open();
    fd_ = fcntl(own, F_DUPFD_CLOEXEC, 0);
  }
  if (fd_ < 0) fail_open();
}

OutputFile::~OutputFile() {
  if (owned_ && fd_ >= 0) close(fd_);
  if (!temp_.empty()) {
    CleanupSignalsHeld hold;
    unlink(temp_.c_str());
    forget_temp_file();
  }
}

void OutputFile::write(std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t done = ::write(fd_, bytes.data(), bytes.size());
    if (done < 0) {
      if (errno == EINTR) continue;
      // A descriptor in non-blocking mode (a standard output shared with
      // some other program) is full for now, not broken: wait until it
      // takes more.
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        wait_writable(fd_);
        continue;
      }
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
    CleanupSignalsHeld hold;
    if (rename(temp_.c_str(), target_.c_str()) != 0) fail_write();
    forget_temp_file();
    temp_.clear();
  }
}

void refuse_same_file(const std::string& input, const std::string& output) {
  if (input == "-" || output == "-") return;
  struct stat in {}, out {};
  if (stat(input.c_str(), &in) != 0 || !S_ISREG(in.st_mode)) return;
  if (stat(output.c_str(), &out) != 0) return;
  if (in.st_dev == out.st_dev && in.st_ino == out.st_ino) throw Error(kSameFileMessage);
}

std::vector<uint8_t> read_all(Source& input, size_t limit, const char* too_large) {
  std::vector<uint8_t> bytes;
  constexpr size_t kChunk = 65536;
  for (;;) {
    const size_t have = bytes.size();
    // Grown by doubling, but never beyond what the limit needs.
    if (bytes.capacity() < have + kChunk) bytes.reserve(std::min(2 * (have + kChunk), limit + kChunk));
    bytes.resize(have + kChunk);
    const size_t got = input.read(bytes.data() + have, kChunk);
    bytes.resize(have + got);
    if (got == 0) return bytes;
    if (bytes.size() > limit) throw Error(too_large);
  }
}

}  // namespace tapeloom
