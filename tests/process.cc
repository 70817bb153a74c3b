/*
 * Runs a program as a child process and gathers its exit status or signal, output, running time
 * and peak memory. Output passes through files in a temporary folder rather than pipes, so a child
 * that writes a lot cannot block while the parent only waits for it. The files are read back after
 * the child has ended and before the folder goes with its TempDir.
 */
#include "process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tapeloom::testing {

// mkdtemp replaces the X's in place, so the pattern must be writable and afterwards holds the
// folder's real name.
TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tapeloom-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error code, a failed removal is not thrown out of the destructor, which would end the
  // test process.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

// A file that cannot be opened gives an empty string, not an exception.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

Args command(const std::string& program, const Args& args, const Args& tail) {
  Args argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.insert(argv.end(), tail.begin(), tail.end());
  return argv;
}

Outcome run_program(const std::vector<std::string>& argv, const Launch& how) {
  TempDir capture;
  const std::string out_path = how.stdout_path.empty() ? capture.file("stdout") : how.stdout_path;
  const std::string err_path = capture.file("stderr");
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int in = open(how.stdin_path.c_str(), O_RDONLY);
    // A path given by the caller is opened without creating or truncating, so it must already
    // exist.
    const int out = how.stdout_path.empty() ? open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)
                                            : open(out_path.c_str(), O_WRONLY);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // A failed set-up ends with the same 127 as a failed execv; _exit skips the exit handlers
    // inherited from the parent.
    if (in < 0 || out < 0 || err < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // Limits only where asked for: an unlimited one may be above what this
    // process may set.
    const rlimit as{how.address_space, how.address_space};
    const rlimit fsize{how.file_size, how.file_size};
    if (how.address_space != RLIM_INFINITY && setrlimit(RLIMIT_AS, &as) != 0) _exit(127);
    if (how.file_size != RLIM_INFINITY) {
      signal(SIGXFSZ, how.ignore_sigxfsz ? SIG_IGN : SIG_DFL);  // kept across execv
      if (setrlimit(RLIMIT_FSIZE, &fsize) != 0) _exit(127);
    }
    execv(args[0], args.data());
    _exit(127);
  }
  int wstatus = 0;
  rusage usage{};
  if (wait4(pid, &wstatus, 0, &usage) != pid) throw std::runtime_error("wait4 failed");
  Outcome outcome;
  outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // An exit with 3 gives status 3 and signal 0; an end by SIGTERM gives -1 and 15.
  outcome.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  outcome.signal = WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0;
  if (how.stdout_path.empty()) outcome.out = read_file(out_path);
  outcome.err = read_file(err_path);
  outcome.max_rss_kb = usage.ru_maxrss;
  return outcome;
}

Outcome run_program(const std::vector<std::string>& argv, const std::string& stdin_path) {
  Launch how;
  how.stdin_path = stdin_path;
  return run_program(argv, how);
}

}  // namespace tapeloom::testing
