// Running a built program from a test: arguments, standard input from a
// file, standard output and standard error captured, the exit status.

#ifndef TAPELOOM_TESTS_PROCESS_H_
#define TAPELOOM_TESTS_PROCESS_H_

#include <sys/resource.h>

#include <string>
#include <vector>

namespace tapeloom::testing {

/// What a finished program left behind.
struct Outcome {
  int status = -1;      ///< exit status, or -1 when it did not exit normally
  int signal = 0;       ///< the signal that ended it, if one did
  std::string out;      ///< everything written to standard output, when captured
  std::string err;      ///< everything written to standard error
  double seconds = 0;   ///< from its start to its end, wall-clock
  long max_rss_kb = 0;  ///< peak resident memory as wait4 reports it, which
                        ///< counts the copy of this process it started as
};

/// How to start a program beyond its arguments.
struct Launch {
  std::string stdin_path = "/dev/null";  ///< standard input
  std::string stdout_path;               ///< an existing file for standard output; empty: captured
  rlim_t address_space = RLIM_INFINITY;  ///< RLIMIT_AS of the program
  rlim_t file_size = RLIM_INFINITY;      ///< RLIMIT_FSIZE of the program
  bool ignore_sigxfsz = true;            ///< under a file-size limit: SIGXFSZ ignored, else
                                         ///< at its default action, which ends the program
};

/// A command line: a program's path and then its arguments.
using Args = std::vector<std::string>;

/// The command line of `program` with `args`, then `tail` (a test's own
/// output and input paths after the options it is given).
Args command(const std::string& program, const Args& args, const Args& tail = {});

/// Runs `argv` (argv[0] is the program's path) as `how` says and waits for it.
Outcome run_program(const std::vector<std::string>& argv, const Launch& how);

/// Runs `argv` with standard input read from `stdin_path` ("/dev/null" for
/// none) and waits for it.
Outcome run_program(const std::vector<std::string>& argv, const std::string& stdin_path = "/dev/null");

/// A new empty directory under the system's temporary folder, removed with
/// everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  /// `path()` + "/" + `name`.
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

/// The whole contents of a file ("" when it cannot be read).
std::string read_file(const std::string& path);
/// Writes `bytes` to `path`, replacing it.
void write_file(const std::string& path, const std::string& bytes);

}  // namespace tapeloom::testing

#endif  // TAPELOOM_TESTS_PROCESS_H_
