// Running a built program from a test: arguments, standard input from a
// file, standard output and standard error captured, the exit status.

#ifndef TAPELOOM_TESTS_PROCESS_H_
#define TAPELOOM_TESTS_PROCESS_H_

#include <string>
#include <vector>

namespace tapeloom::testing {

/// What a finished program left behind.
struct Outcome {
  int status = -1;     ///< exit status, or -1 when it did not exit normally
  std::string out;     ///< everything written to standard output
  std::string err;     ///< everything written to standard error
};

/// Runs `argv` (argv[0] is the program's path) with standard input read
/// from `stdin_path` ("/dev/null" for none) and waits for it.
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
