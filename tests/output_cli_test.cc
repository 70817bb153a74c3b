// Where the output of both programs goes, through the built programs: names
// that are links (into /proc, dangling, in a loop), an empty name, standard
// outputs that are closed, non-blocking or appending, and the signals that
// end a run. Every row runs for tapeloom and for tapeloom-list, which share
// the output file and the frame of main.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <stdexcept>
#include <cstring>
#include <string>
#include <vector>

#include "process.h"

namespace tapeloom {
namespace {

namespace fs = std::filesystem;
namespace proc = tapeloom::testing;

/// What an existing output file holds before a run that must not touch it.
const std::string kOldOutput = "old output, must survive\n";
/// What an earlier command wrote into a shared standard output.
const std::string kEarlier = "earlier\n";

/// A program under test and its input in a work folder.
struct Program {
  const char* name;
  std::string binary;
  std::string input;  ///< the name of its input file in the work folder
};

/// A numbered-mode source whose image takes `records` lines of 20 bytes.
std::string long_program(int records) {
  std::string text;
  for (int i = 0; i < records; ++i) text += std::to_string(i + 1) + " REM 0123456789abcd\n";
  return text;
}

/// The two programs, with the inputs put into `work`: in.bas, a program of
/// 1000 lines, for the converter, and in.tap, its tape, for the lister. The
/// output of each is well over a page, so that a pipe of one page fills.
std::vector<Program> programs(const proc::TempDir& work) {
  proc::write_file(work.file("in.bas"), long_program(1000));
  const proc::Outcome tape = proc::run_program({TAPELOOM_BINARY, "-o", work.file("in.tap"), work.file("in.bas")});
  if (tape.status != 0) throw std::runtime_error("the input tape could not be made: " + tape.err);
  return {{"tapeloom", TAPELOOM_BINARY, "in.bas"}, {"tapeloom-list", TAPELOOM_LIST_BINARY, "in.tap"}};
}

/// The names in folder `dir`.
std::set<std::string> listing(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

/// Whether `dir` holds a temporary output file.
bool has_temp_file(const std::string& dir) {
  for (const std::string& name : listing(dir)) {
    if (name.starts_with(".tapeloom-")) return true;
  }
  return false;
}

/// What `program` writes for its input into a plain new file.
std::string reference_output(const proc::TempDir& work, const Program& program) {
  const std::string out = work.file("reference.out");
  const proc::Outcome r = proc::run_program({program.binary, "-o", out, work.file(program.input)});
  if (r.status != 0) throw std::runtime_error(std::string(program.name) + " failed: " + r.err);
  std::string bytes = proc::read_file(out);
  fs::remove(out);
  return bytes;
}

/// How a child ended.
struct Ended {
  int status = -1;  ///< exit status, or -1 when a signal ended it
  int signal = 0;   ///< the signal that ended it, or 0
  std::string err;  ///< its standard error
};

/// Descriptors and start-up of a child.
struct ChildSetup {
  int stdout_fd = -1;     ///< -1: /dev/null
  bool traced = false;    ///< stops for a tracer before it runs the program
};

/// Starts `args` with standard input /dev/null, standard output as `setup`
/// says and standard error into `err_path`, every signal at its default
/// action and none held, whatever this test process does with them.
pid_t start(const std::vector<std::string>& args, const ChildSetup& setup, const std::string& err_path) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = setup.stdout_fd >= 0 ? setup.stdout_fd : open("/dev/null", O_WRONLY);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    for (const int sig : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGXFSZ}) signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (setup.traced) {
      if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(127);
      raise(SIGSTOP);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

/// Waits for `pid` and says how it ended.
Ended finish(pid_t pid, const std::string& err_path) {
  int wstatus = 0;
  if (waitpid(pid, &wstatus, 0) != pid) throw std::runtime_error("waitpid failed");
  Ended ended;
  if (WIFEXITED(wstatus)) ended.status = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) ended.signal = WTERMSIG(wstatus);
  ended.err = proc::read_file(err_path);
  return ended;
}

/// Runs `args` with standard output on `stdout_fd` and waits for it.
Ended run_with_stdout(const std::vector<std::string>& args, int stdout_fd) {
  proc::TempDir capture;
  const std::string err_path = capture.file("stderr");
  ChildSetup setup;
  setup.stdout_fd = stdout_fd;
  return finish(start(args, setup, err_path), err_path);
}

/// Waits a millisecond: the pace of the loops that wait for a child to
/// reach a state, which end as soon as it does.
void pause_briefly() {
  const timespec ms{0, 1000000};
  nanosleep(&ms, nullptr);
}

/// The state letter of process `pid` in /proc (R running, S sleeping, Z
/// ended...), or 0 when it is gone.
char process_state(pid_t pid) {
  const std::string stat = proc::read_file("/proc/" + std::to_string(pid) + "/stat");
  const size_t paren = stat.rfind(')');
  return paren == std::string::npos || paren + 2 >= stat.size() ? 0 : stat[paren + 2];
}

/// Waits until child `pid` has written into the pipe whose reading end is
/// `reader` and then sleeps (the pipe has no room for the rest) or has
/// ended. Once bytes are queued the child only writes, waits or ends, so
/// its sleeping means waiting for room.
void wait_until_blocked_writing(pid_t pid, int reader) {
  for (;;) {
    int queued = 0;
    const char state = process_state(pid);
    if (state == 'Z' || state == 0) return;
    if (ioctl(reader, FIONREAD, &queued) == 0 && queued > 0 && state == 'S') return;
    pause_briefly();
  }
}

/// Everything readable from `fd` until its end.
std::string read_to_end(int fd) {
  std::string bytes;
  char buf[4096];
  for (ssize_t got; (got = read(fd, buf, sizeof buf)) != 0;) {
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("read failed");
    }
    bytes.append(buf, static_cast<size_t>(got));
  }
  return bytes;
}

// ---------------------------------------------------------------------------
// Names that lead into /proc are written, never replaced.

/// How standard output is set up for a run through a link into /proc.
enum class StdoutKind {
  appended_file,  ///< ">>log": the old lines stay
  shared_file,    ///< ">log" after an earlier command wrote into it
  pipe,
};

TEST(OutputName, LinkIntoProcIsWrittenThroughNotReplaced) {
  // "-o /dev/stdout >>log" must add to the log: the name is a link to the
  // descriptor the shell opened, and the rename of a temporary file over its
  // target would drop the log's old lines (or, as root, replace the system's
  // link). As with "-o -", the bytes follow what the descriptor took before,
  // as in "{ echo earlier; tapeloom -o /dev/stdout p.bas; } >log". Our own
  // links stand in for /dev/stdout here.
  proc::TempDir work;
  fs::create_symlink("/proc/self/fd/1", work.file("stdout-link"));
  fs::create_symlink("stdout-link", work.file("link-to-link"));  // relative, two links deep
  for (const Program& program : programs(work)) {
    const std::string expected = reference_output(work, program);
    for (const char* name : {"stdout-link", "link-to-link"}) {
      for (const StdoutKind kind : {StdoutKind::appended_file, StdoutKind::shared_file, StdoutKind::pipe}) {
        SCOPED_TRACE(std::string(program.name) + " -o " + name + ", standard output " +
                     (kind == StdoutKind::pipe            ? "a pipe"
                      : kind == StdoutKind::appended_file ? ">>log"
                                                          : ">log after earlier output"));
        proc::write_file(work.file("log"), kOldOutput);
        const std::set<std::string> before = listing(work.path());
        const std::vector<std::string> args = {program.binary, "-o", work.file(name), work.file(program.input)};
        std::string got;
        Ended r;
        if (kind == StdoutKind::pipe) {
          int fds[2];
          ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
          proc::TempDir capture;
          ChildSetup setup;
          setup.stdout_fd = fds[1];
          const pid_t pid = start(args, setup, capture.file("stderr"));
          close(fds[1]);
          got = read_to_end(fds[0]);
          close(fds[0]);
          r = finish(pid, capture.file("stderr"));
        } else {
          const int flags = O_WRONLY | (kind == StdoutKind::appended_file ? O_APPEND : O_TRUNC);
          const int fd = open(work.file("log").c_str(), flags | O_CLOEXEC);
          ASSERT_GE(fd, 0);
          if (kind == StdoutKind::shared_file) {
            ASSERT_EQ(write(fd, kEarlier.data(), kEarlier.size()), static_cast<ssize_t>(kEarlier.size()));
          }
          r = run_with_stdout(args, fd);
          close(fd);
          got = proc::read_file(work.file("log"));
        }
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const std::string old = kind == StdoutKind::appended_file ? kOldOutput
                                : kind == StdoutKind::shared_file ? kEarlier
                                                                  : "";
        EXPECT_TRUE(got == old + expected) << "got " << got.size() << " bytes, wanted " << old.size() << " + "
                                           << expected.size();
        if (kind == StdoutKind::pipe) {
          EXPECT_EQ(proc::read_file(work.file("log")), kOldOutput);
        }
        EXPECT_TRUE(fs::is_symlink(work.file("stdout-link")));
        EXPECT_EQ(fs::read_symlink(work.file("stdout-link")), "/proc/self/fd/1");
        EXPECT_TRUE(fs::is_symlink(work.file("link-to-link")));
        EXPECT_EQ(listing(work.path()), before) << "a file was created or left behind";
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Names that are links elsewhere, and names that name no file.

TEST(OutputName, DanglingLinkGetsItsTargetCreated) {
  // As opening the name for writing would: the link stays, the file it
  // names is made.
  struct Row {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  ///< name, target
    std::string written;  ///< the file that must hold the output
  };
  const std::vector<Row> rows = {
      {"a link to a missing file", {{"out", "real.out"}}, "real.out"},
      {"a link to a missing file in a folder", {{"out", "sub/real.out"}}, "sub/real.out"},
      {"a link to a dangling link", {{"out", "middle"}, {"middle", "sub/real.out"}}, "sub/real.out"},
      {"a link from a folder, relative to the link", {{"sub/out", "real.out"}}, "sub/real.out"},
  };
  proc::TempDir work;
  fs::create_directory(work.file("sub"));
  for (const Program& program : programs(work)) {
    const std::string expected = reference_output(work, program);
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(program.name) + ": " + row.what);
      for (const auto& [name, target] : row.links) fs::create_symlink(target, work.file(name));
      const proc::Outcome r =
          proc::run_program({program.binary, "-o", work.file(row.links[0].first), work.file(program.input)});
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_TRUE(proc::read_file(work.file(row.written)) == expected) << "the output differs";
      for (const auto& [name, target] : row.links) {
        EXPECT_TRUE(fs::is_symlink(work.file(name))) << name << " was replaced";
        fs::remove(work.file(name));
      }
      EXPECT_TRUE(fs::is_regular_file(work.file(row.written)));
      fs::remove(work.file(row.written));
      EXPECT_FALSE(has_temp_file(work.path()));
      EXPECT_FALSE(has_temp_file(work.file("sub")));
    }
  }
}

TEST(OutputName, NamesThatCannotBeOpened) {
  // The empty name names no file: it must not become a temporary file in
  // the current folder that fails only at its rename.
  struct Row {
    const char* what;
    std::string name;  ///< {dir} is the work folder
  };
  const Row rows[] = {
      {"an empty name", ""},
      {"a link into a missing folder", "{dir}/to-nowhere"},
      {"a loop of links", "{dir}/loop-a"},
      // Standard input, /dev/null open for reading only.
      {"a link to our standard input", "{dir}/stdin-link"},
  };
  proc::TempDir work;
  const std::vector<Program> progs = programs(work);
  fs::create_symlink("nosuch/x.out", work.file("to-nowhere"));
  fs::create_symlink("loop-b", work.file("loop-a"));
  fs::create_symlink("loop-a", work.file("loop-b"));
  fs::create_symlink("/proc/self/fd/0", work.file("stdin-link"));
  const std::set<std::string> before = listing(work.path());
  for (const Program& program : progs) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(program.name) + ": " + row.what);
      std::string name = row.name;
      if (name.starts_with("{dir}")) name = work.path() + name.substr(5);
      // Run in the work folder, where a temporary file for "" would go.
      const proc::Outcome r = proc::run_program(
          {"/bin/sh", "-c", "cd \"$1\" && exec \"$2\" -o \"$3\" \"$4\"", "sh", work.path(), program.binary, name,
           work.file(program.input)});
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, "Couldn't open output file.\n");
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(listing(work.path()), before) << "a file was created or left behind";
    }
  }
}

// ---------------------------------------------------------------------------
// Standard outputs that fail or make the writer wait.

TEST(OutputWrite, ClosedPipeIsAFailedWrite) {
  // Started with SIGPIPE at its default action, as from a shell: the
  // program must not die by it without a word.
  proc::TempDir work;
  fs::create_symlink("/proc/self/fd/1", work.file("stdout-link"));
  for (const Program& program : programs(work)) {
    for (const std::string& out : {std::string("-"), work.file("stdout-link")}) {
      SCOPED_TRACE(std::string(program.name) + " -o " + out);
      int fds[2];
      ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
      close(fds[0]);  // nobody will ever read
      const Ended r = run_with_stdout({program.binary, "-o", out, work.file(program.input)}, fds[1]);
      close(fds[1]);
      EXPECT_EQ(r.signal, 0) << "ended by signal " << r.signal;
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, "Couldn't write output file.\n");
    }
  }
}

TEST(OutputWrite, NonBlockingStandardOutputIsWaitedOn) {
  // Standard output is a pipe of one page in non-blocking mode, as a shared
  // descriptor may be left. The pipe is read only once the program has
  // filled it and sleeps (waiting for room) or has ended: a program that
  // took EAGAIN for a failure has ended with an error by then.
  proc::TempDir work;
  for (const Program& program : programs(work)) {
    SCOPED_TRACE(program.name);
    const std::string expected = reference_output(work, program);
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    const int page = fcntl(fds[0], F_SETPIPE_SZ, 4096);
    ASSERT_GT(page, 0);
    ASSERT_LT(static_cast<size_t>(page), expected.size());
    ASSERT_EQ(fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK), 0);
    proc::TempDir capture;
    ChildSetup setup;
    setup.stdout_fd = fds[1];
    const pid_t pid = start({program.binary, "-o", "-", work.file(program.input)}, setup, capture.file("stderr"));
    close(fds[1]);
    wait_until_blocked_writing(pid, fds[0]);
    const std::string got = read_to_end(fds[0]);
    close(fds[0]);
    const Ended r = finish(pid, capture.file("stderr"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(got == expected) << "got " << got.size() << " of " << expected.size() << " bytes";
  }
}

// ---------------------------------------------------------------------------
// Signals.

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

/// Runs `args` traced and, at system-call stop number `skip` (from 0) of
/// those where a temporary output file exists in `dir`, sends it `sig` and
/// lets it go. Stop 0 is the very return from creating the file, before the
/// program has noted the file's name anywhere. Returns how it ended and
/// whether the signal was sent; when the file is gone before that stop,
/// the program is let go to finish on its own.
std::pair<Ended, bool> signal_while_temp_file_exists(const std::vector<std::string>& args, const std::string& dir,
                                                     int sig, int skip = 0) {
  proc::TempDir capture;
  const std::string err_path = capture.file("stderr");
  ChildSetup setup;
  setup.traced = true;
  const pid_t pid = start(args, setup, err_path);
  int wstatus = 0;
  if (waitpid(pid, &wstatus, 0) != pid || !WIFSTOPPED(wstatus)) throw std::runtime_error("no first stop");
  ptrace(PTRACE_SETOPTIONS, pid, nullptr,
         reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL));
  int deliver = 0;
  int seen = 0;  // stops so far with the file there
  for (;;) {
    if (ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(deliver))) != 0) {
      throw std::runtime_error("PTRACE_SYSCALL failed");
    }
    deliver = 0;
    if (waitpid(pid, &wstatus, 0) != pid) throw std::runtime_error("waitpid failed");
    if (!WIFSTOPPED(wstatus)) break;  // ended without a temporary file seen
    const int stop = WSTOPSIG(wstatus);
    if (stop == (SIGTRAP | 0x80)) {
      const bool there = has_temp_file(dir);
      if (!there && seen > 0) {
        ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
        return {finish(pid, err_path), false};
      }
      if (!there || seen++ < skip) continue;
      kill(pid, sig);
      ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
      return {finish(pid, err_path), true};
    }
    // The exec event needs nothing; a signal is handed on.
    if ((wstatus >> 8) != (SIGTRAP | (PTRACE_EVENT_EXEC << 8))) deliver = stop;
  }
  Ended ended;
  if (WIFEXITED(wstatus)) ended.status = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) ended.signal = WTERMSIG(wstatus);
  ended.err = proc::read_file(err_path);
  return {ended, false};
}

TEST(Signals, TemporaryFileIsRemovedAndTheSameSignalEndsTheRun) {
  proc::TempDir work;
  for (const Program& program : programs(work)) {
    for (const int sig : kEndingSignals) {
      SCOPED_TRACE(std::string(program.name) + ", " + strsignal(sig));
      proc::write_file(work.file("out"), kOldOutput);
      const std::set<std::string> before = listing(work.path());
      const auto [r, seen] = signal_while_temp_file_exists(
          {program.binary, "-o", work.file("out"), work.file(program.input)}, work.path(), sig);
      ASSERT_TRUE(seen) << "no temporary file was seen; the run ended with " << r.status << ": " << r.err;
      EXPECT_EQ(r.signal, sig);
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(listing(work.path()), before) << "the temporary file was left behind";
      EXPECT_EQ(proc::read_file(work.file("out")), kOldOutput);
    }
  }
}

TEST(Signals, AtEveryMomentTheOutputIsOldOrWholeAndNoFileIsLeft) {
  // The signal comes at each system call in turn while the temporary file
  // exists, up to the rename that puts it in place: whenever it comes, the
  // run ends by it, leaves no temporary file, and the output is the old
  // file or the whole new one, never a part.
  proc::TempDir work;
  for (const Program& program : programs(work)) {
    const std::string expected = reference_output(work, program);
    int moments = 0;
    for (int skip = 0;; ++skip) {
      SCOPED_TRACE(std::string(program.name) + ", stop " + std::to_string(skip));
      proc::write_file(work.file("out"), kOldOutput);
      const std::set<std::string> before = listing(work.path());
      const auto [r, signalled] = signal_while_temp_file_exists(
          {program.binary, "-o", work.file("out"), work.file(program.input)}, work.path(), SIGTERM, skip);
      if (!signalled) {
        EXPECT_EQ(r.status, 0) << r.err;  // the run got past every stop
        EXPECT_TRUE(proc::read_file(work.file("out")) == expected);
        break;
      }
      ++moments;
      EXPECT_EQ(r.signal, SIGTERM);
      EXPECT_EQ(listing(work.path()), before) << "the temporary file was left behind";
      const std::string out = proc::read_file(work.file("out"));
      EXPECT_TRUE(out == kOldOutput || out == expected) << "the output holds " << out.size() << " bytes";
    }
    // Creating, filling, closing and renaming take a stop each at least.
    EXPECT_GE(moments, 4);
  }
}

TEST(Signals, RunBlockedOnAFifoEndsByTheSignal) {
  // A FIFO is written directly: the program fills it and then waits for a
  // reader to take more. The signal ends it there, by that signal.
  proc::TempDir work;
  const std::string fifo = work.file("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const Program& program : programs(work)) {
    for (const int sig : kEndingSignals) {
      SCOPED_TRACE(std::string(program.name) + ", " + strsignal(sig));
      // Our end is opened first (without waiting for a writer) and shrunk
      // to a page, so that the program cannot write all of its output and
      // waits in its write when it is signalled.
      const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      ASSERT_GE(reader, 0);
      const int page = fcntl(reader, F_SETPIPE_SZ, 4096);
      ASSERT_GT(page, 0);
      const std::set<std::string> before = listing(work.path());
      proc::TempDir capture;
      const pid_t pid = start({program.binary, "-o", fifo, work.file(program.input)}, {}, capture.file("stderr"));
      wait_until_blocked_writing(pid, reader);
      kill(pid, sig);
      const Ended r = finish(pid, capture.file("stderr"));
      close(reader);
      EXPECT_EQ(r.signal, sig);
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(listing(work.path()), before);
    }
  }
}

}  // namespace
}  // namespace tapeloom
