// Hostile inputs and failing outputs for the built tapeloom-list: each row
// throws something at the program and says what must come of it, one clear
// message and its exit status, within a time bound, with no temporary file
// left in the output's folder and an existing output left as it was
// (except where the listing was written in full).

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "process.h"

namespace tapeloom {
namespace {

namespace fs = std::filesystem;
namespace proc = tapeloom::testing;
using namespace std::string_literals;

/// The tape of the one-line program 10 PRINT 1.
const std::string kPrintOneTape =
    "\x13\x00\x00\x00          \x0D\x00\x00\x80\x0D\x00\x80"
    "\x0F\x00\xFF\x00\x0A\x09\x00\xF5\x31\x0E\x00\x00\x01\x00\x00\x0D\x3A"s;
/// What an existing output file holds before a run that must not touch it.
const std::string kOldOutput = "old listing, must survive\n";

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

/// Limits for the child.
struct Limits {
  rlim_t address_space = RLIM_INFINITY;  ///< RLIMIT_AS
  rlim_t file_size = RLIM_INFINITY;      ///< RLIMIT_FSIZE
};

/// Runs tapeloom-list with `args` under `limits`, standard input from
/// /dev/null, standard output and error captured, SIGXFSZ at its default
/// action: the program itself must ignore it to report the failed write.
proc::Outcome run_list(const std::vector<std::string>& args, const Limits& limits) {
  proc::Launch how;
  how.address_space = limits.address_space;
  how.file_size = limits.file_size;
  how.ignore_sigxfsz = false;
  return proc::run_program(proc::command(TAPELOOM_LIST_BINARY, args), how);
}

/// The names in `dir` that look like the programs' temporary files.
std::vector<std::string> temporaries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".tapeloom-")) names.push_back(name);
  }
  return names;
}

/// The image that took the old lister over a minute: 40 lines of 800 bytes,
/// a quote, PRINT and "at" over and over.
std::string slow_image() {
  std::string image;
  for (unsigned line = 10; line <= 400; line += 10) {
    std::string body;
    for (int i = 0; i < 200; ++i) body += "\x22\xF5\x61\x74";
    body += '\x0D';
    image += static_cast<char>(line >> 8);
    image += static_cast<char>(line & 0xFF);
    image += static_cast<char>(body.size() & 0xFF);
    image += static_cast<char>(body.size() >> 8);
    image += body;
  }
  return image;
}

/// One hostile case.
struct Hostile {
  const char* what;
  std::function<std::string(const proc::TempDir&)> input;  ///< puts the input in place, returns its path
  std::vector<std::string> options;                        ///< before -o and the input
  Limits limits;
  int status;
  std::string err;           ///< standard error, or its start when `err_prefix`
  bool err_prefix = false;
  bool output_written = false;  ///< the listing replaces the old output
  bool needs_unsanitized = false;  ///< an address-space limit, which the sanitizers' shadow memory cannot run under
};

TEST(ListHostile, EachInputGivesItsMessageAndStatus) {
  const Hostile cases[] = {
      {"a tape cut short",
       [](const proc::TempDir& d) {
         proc::write_file(d.file("in.tap"), kPrintOneTape.substr(0, kPrintOneTape.size() - 1));
         return d.file("in.tap");
       },
       {}, {}, 1, "block 2 at offset 21: its length 15 runs past the end of the file (14 bytes follow)\n"},
      {"a file of random bytes",
       [](const proc::TempDir& d) {
         proc::write_file(d.file("in.tap"), "\x05\x00\xFF\x01\x02\x03\xFF\x07\x00"s);
         return d.file("in.tap");
       },
       {}, {}, 1, "block 2 at offset 7: its length 7 runs past the end of the file (0 bytes follow)\n"},
      {"a sparse file over 16 MB",
       [](const proc::TempDir& d) {
         const std::string path = d.file("huge.tap");
         proc::write_file(path, kPrintOneTape);
         fs::resize_file(path, 17u << 20);
         return path;
       },
       {}, {}, 1, "the input is larger than 16 MB, more than any tape holds: not listed\n"},
      {"/dev/zero", [](const proc::TempDir&) { return std::string("/dev/zero"); }, {}, {}, 1,
       "the input is larger than 16 MB, more than any tape holds: not listed\n"},
      {"/dev/zero under a 64 MB address-space limit", [](const proc::TempDir&) { return std::string("/dev/zero"); },
       {}, {64u << 20, RLIM_INFINITY}, 1, "the input is larger than 16 MB, more than any tape holds: not listed\n",
       false, false, true},
      {"/dev/zero under a 16 MB address-space limit", [](const proc::TempDir&) { return std::string("/dev/zero"); },
       {}, {16u << 20, RLIM_INFINITY}, 1, "Out of memory.\n", false, false, true},
      {"8 million empty blocks under a 64 MB address-space limit",
       [](const proc::TempDir& d) {
         const std::string path = d.file("empty-blocks.tap");
         proc::write_file(path, "");
         fs::resize_file(path, 16000000);  // zeros: blocks of length 0
         return path;
       },
       {}, {64u << 20, RLIM_INFINITY}, 3,
       "skipping block 1: length 0, too short for a flag and a checksum\n", true, true, true},
      {"a directory", [](const proc::TempDir& d) { return d.path(); }, {}, {}, 1, "Couldn't read input file.\n"},
      {"a FIFO holding a tape",
       [](const proc::TempDir& d) {
         const std::string path = d.file("fifo");
         if (mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
         // A writer that hands the tape over and ends.
         if (fork() == 0) {
           const int fd = open(path.c_str(), O_WRONLY);
           if (fd >= 0 && write(fd, kPrintOneTape.data(), kPrintOneTape.size()) < 0) _exit(1);
           _exit(0);
         }
         return path;
       },
       {}, {}, 0, "", false, true},
      {"the image that once took a minute",
       [](const proc::TempDir& d) {
         proc::write_file(d.file("slow.bin"), slow_image());
         return d.file("slow.bin");
       },
       {"-r"}, {}, 3, "line 10: its listing is ", true, true},
      {"a listing past the file-size limit (which binds standard error too)",
       [](const proc::TempDir& d) {
         proc::write_file(d.file("slow.bin"), slow_image());
         return d.file("slow.bin");
       },
       {"-r"}, {RLIM_INFINITY, 4096}, 1, "Couldn't write output file.\n"},
  };
  for (const Hostile& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needs_unsanitized && kSanitized) continue;
    proc::TempDir work;
    const std::string input = c.input(work);
    const std::string output = work.file("listing.bas");
    proc::write_file(output, kOldOutput);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"-o", output, input});
    const proc::Outcome finished = run_list(args, c.limits);
    // Reap a FIFO writer, if the case started one.
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    EXPECT_EQ(finished.signal, 0);
    EXPECT_EQ(finished.status, c.status) << finished.err;
    if (c.err_prefix) {
      EXPECT_EQ(finished.err.rfind(c.err, 0), 0u) << finished.err;
    } else {
      EXPECT_EQ(finished.err, c.err);
    }
    EXPECT_LT(finished.seconds, kSanitized ? 20.0 : 2.0);
    EXPECT_EQ(finished.out, "");
    EXPECT_EQ(temporaries(work.path()), std::vector<std::string>{});
    if (c.output_written) {
      EXPECT_NE(proc::read_file(output), kOldOutput);
    } else {
      EXPECT_EQ(proc::read_file(output), kOldOutput);
    }
  }
}

}  // namespace
}  // namespace tapeloom
