// Hostile inputs and failing outputs, through the built program. Each row
// says what it throws at the program and what must come of it: for a bad
// input or an output that cannot be written, one clear message, exit
// status 1, and no output file created or changed, with no temporary file
// left behind; for an input that is merely unusual, the right conversion.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "process.h"

namespace tapeloom {
namespace {

namespace fs = std::filesystem;
namespace proc = tapeloom::testing;
using namespace std::string_literals;  // "...\0..."s keeps embedded NULs

/// The tape of the one-line program 10 PRINT 1 with no options: header
/// block, data block of the 13-byte image, and both checksums.
const std::string kPrintOneTape =
    "\x13\x00\x00\x00          \x0D\x00\x00\x80\x0D\x00\x80"
    "\x0F\x00\xFF\x00\x0A\x09\x00\xF5\x31\x0E\x00\x00\x01\x00\x00\x0D\x3A"s;
/// The tape of an empty program.
const std::string kEmptyTape = "\x13\x00\x00\x00          \x00\x00\x00\x80\x00\x00\x80\x02\x00\xFF\xFF"s;
/// What an existing output file holds before a run that must not touch it.
const std::string kOldOutput = "old output, must survive\n";

constexpr size_t kTenMegabytes = 10 * 1024 * 1024;
constexpr int kMillion = 1000000;

using proc::Launch;
using proc::Outcome;

/// A launch under a file-size limit of `bytes`, with SIGXFSZ ignored or at
/// its default action (which ends the process).
Launch limited(rlim_t bytes, bool ignore_sigxfsz = true) {
  Launch how;
  how.file_size = bytes;
  how.ignore_sigxfsz = ignore_sigxfsz;
  return how;
}

/// A launch with standard output on `path`.
Launch to_stdout(const std::string& path) {
  Launch how;
  how.stdout_path = path;
  return how;
}

/// Runs the program with no standard input and standard output, and
/// returns its exit status, standard error and its own peak memory.
///
/// wait4 charges a child with the memory of the copy of this process that it
/// started as (the peak of the old image is kept across execv), which would
/// hide the program's own peak below this test process's size. So the
/// program is started by /bin/sh in the background: forked from the small
/// shell, it is handed to this process, made a subreaper for the time, when
/// the shell exits, and reaped here with its own figures.
Outcome launch_measured(const std::vector<std::string>& args) {
  proc::TempDir capture;
  const std::string err_path = capture.file("stderr");
  std::vector<char*> argv = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                             const_cast<char*>("\"$@\" & exit 0"), const_cast<char*>("sh")};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) throw std::runtime_error("PR_SET_CHILD_SUBREAPER failed");
  const pid_t shell = fork();
  if (shell < 0) throw std::runtime_error("fork failed");
  if (shell == 0) {
    const int null = open("/dev/null", O_RDWR);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (null < 0 || err < 0) _exit(127);
    dup2(null, 0);
    dup2(null, 1);
    dup2(err, 2);
    execv("/bin/sh", argv.data());
    _exit(127);
  }
  int wstatus = 0;
  rusage usage{};
  const bool shell_ok = waitpid(shell, &wstatus, 0) == shell && WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0;
  const pid_t program = shell_ok ? wait4(-1, &wstatus, 0, &usage) : -1;
  prctl(PR_SET_CHILD_SUBREAPER, 0);
  if (program < 0) throw std::runtime_error("the program's exit was not seen");
  Outcome finished;
  finished.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  finished.err = proc::read_file(err_path);
  finished.max_rss_kb = usage.ru_maxrss;
  return finished;
}

/// The names in folder `dir`.
std::set<std::string> listing(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

/// The program and `args`, with {in} and {out} replaced by in.bas and
/// out.tap in `work`, and a leading {dir} by the path of `work`.
std::vector<std::string> command(const proc::TempDir& work, std::vector<std::string> args) {
  for (std::string& a : args) {
    if (a == "{in}") a = work.file("in.bas");
    if (a == "{out}") a = work.file("out.tap");
    if (a.starts_with("{dir}")) a = work.path() + a.substr(5);
  }
  args.insert(args.begin(), TAPELOOM_BINARY);
  return args;
}

/// `count` lines made by `line` from their index.
std::string lines(int count, const std::function<std::string(int)>& line) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line(i);
  return text;
}

/// A numbered-mode source whose image takes `records` lines of 20 bytes.
std::string long_program(int records) {
  return lines(records, [](int i) { return std::to_string(i + 1) + " REM 0123456789abcd\n"; });
}

// ---------------------------------------------------------------------------
// Bad input: the run ends with a message, exit 1, and the output stays as it
// was, whether it existed or not.

/// One bad input and the message it must give.
struct BadInput {
  const char* what;
  std::function<void(const proc::TempDir&)> setup;  ///< puts the input in place
  std::vector<std::string> args;
  std::string err;
  bool folder_on_stdin = false;  ///< standard input is the work folder
};

TEST(HostileInput, BadInputIsRefusedAndOutputLeftAlone) {
  const auto source = [](std::string text) {
    return [text](const proc::TempDir& work) { proc::write_file(work.file("in.bas"), text); };
  };
  const BadInput rows[] = {
      // An ELF file begins 7F 'E' 'L' 'F' and four more bytes, the last a NUL.
      {"a program binary",
       [](const proc::TempDir& work) { fs::copy_file(TAPELOOM_BINARY, work.file("in.bas")); },
       {"-o", "{out}", "{in}"}, "line 1: NUL byte in source\n"},
      {"NUL inside a line", source("10 PRINT 1\n20 PR\0INT 2\n"s), {"-o", "{out}", "{in}"},
       "line 2: NUL byte in source\n"},
      {"NUL in labels mode", source("PRINT 1\n\0\n"s), {"-l", "-o", "{out}", "{in}"},
       "line 2: NUL byte in source\n"},
      {"10 MB program line without a newline", source("10 PRINT " + std::string(kTenMegabytes, 'x')),
       {"-o", "{out}", "{in}"}, "line 1: line too big for input buffer\n"},
      {"a million numbered lines", source(lines(kMillion, [](int i) { return std::to_string(i) + "\n"; })),
       {"-o", "{out}", "{in}"}, "program too big!\n"},
      {"a million lines in labels mode", source(lines(kMillion, [](int) { return "PRINT\n"s; })),
       {"-l", "-o", "{out}", "{in}"}, "Generated line number is >9999 - try using `-s 1 -i 1'\n"},
      {"a million comment lines, then a line out of order",
       source(lines(kMillion, [](int) { return "#\n"s; }) + "10\n5\n"), {"-o", "{out}", "{in}"},
       "line 1000002: line no. not greater than previous one\n"},
      {"a folder as input", [](const proc::TempDir& work) { fs::create_directory(work.file("in.bas")); },
       {"-o", "{out}", "{in}"}, "Couldn't read input file.\n"},
      {"a missing input file", [](const proc::TempDir&) {}, {"-o", "{out}", "{in}"},
       "Couldn't open input file.\n"},
      {"a folder on standard input", [](const proc::TempDir&) {}, {"-o", "{out}", "-"},
       "Couldn't read input file.\n", true},
  };
  for (const BadInput& row : rows) {
    for (const bool existing : {true, false}) {
      SCOPED_TRACE(std::string(row.what) + (existing ? ", output exists" : ", no output yet"));
      proc::TempDir work;
      row.setup(work);
      if (existing) proc::write_file(work.file("out.tap"), kOldOutput);
      const std::set<std::string> before = listing(work.path());
      Launch how;
      if (row.folder_on_stdin) how.stdin_path = work.path();
      const Outcome r = proc::run_program(command(work, row.args), how);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, row.err);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(listing(work.path()), before) << "a file was created or left behind";
      if (existing) {
        EXPECT_EQ(proc::read_file(work.file("out.tap")), kOldOutput);
      }
    }
  }
}

TEST(HostileInput, RandomBytesGiveALineMessage) {
  // Whatever the bytes, the first bad line ends the run with its number.
  // Warnings about unknown escapes and characters with no Spectrum code may
  // come before the message.
  const std::regex line_message(
      "(line [0-9]+: (warning: unknown escape `.', inserting literally|column [0-9]+: warning: "
      "U\\+[0-9A-F]{4,6} has no Spectrum character; its UTF-8 bytes are stored as they are)\n)*"
      "line [0-9]+: (NUL byte in source|missing line number|line too big for input buffer|"
      "line no\\. not greater than previous one|line no\\. out of range|line number used in labels mode|"
      "incomplete token definition|token too long|undefined label|line too big|invalid block graphics "
      "escape|column [0-9]+: bad byte escape .*|bad BIN number|bad BIN 0x\\.\\.\\. number|exponent out of range \\(number too big\\))\n");
  for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    std::mt19937 random(seed);
    std::string garbage(64 * 1024, '\0');
    // A Ctrl-Z would end the input early, and what came before it might be
    // a valid program; without one the bytes are read to the first fault.
    for (char& c : garbage) {
      do {
        c = static_cast<char>(random() & 0xFF);
      } while (c == '\x1A');
    }
    for (const bool labels : {false, true}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + (labels ? ", labels mode" : ", numbered mode"));
      proc::TempDir work;
      proc::write_file(work.file("in.bas"), garbage);
      proc::write_file(work.file("out.tap"), kOldOutput);
      std::vector<std::string> args = {"-o", "{out}", "{in}"};
      if (labels) args.insert(args.begin(), "-l");
      const proc::Outcome r = proc::run_program(command(work, args));
      EXPECT_EQ(r.status, 1);
      EXPECT_TRUE(std::regex_match(r.err, line_message)) << r.err;
      EXPECT_EQ(proc::read_file(work.file("out.tap")), kOldOutput);
      EXPECT_EQ(listing(work.path()), (std::set<std::string>{"in.bas", "out.tap"}));
    }
  }
}

// ---------------------------------------------------------------------------
// Outputs that cannot be opened or written.

/// One output fault.
struct BadOutput {
  const char* what;
  std::vector<std::string> args;
  Launch how;
  std::string err;
};

TEST(HostileOutput, FaultIsReportedAndNothingIsLost) {
  // The source's image is 20000 bytes, so any limit below that stops the
  // write in the middle.
  const std::string program = long_program(1000);
  const bool have_dev_full = fs::exists("/dev/full");
  std::vector<BadOutput> rows = {
      {"output in a missing folder", {"-o", "{dir}/nosuch/x.tap", "{in}"}, {}, "Couldn't open output file.\n"},
      {"output naming a folder", {"-o", "{dir}/folder", "{in}"}, {}, "Couldn't open output file.\n"},
      {"file-size limit in the middle of the tape", {"-o", "{out}", "{in}"}, limited(4096),
       "Couldn't write output file.\n"},
      // The limit holds for standard error too: the message must fit.
      {"file-size limit in the middle of the raw image", {"-r", "-o", "{out}", "{in}"},
       limited(64), "Couldn't write output file.\n"},
      // As under a shell's ulimit -f: the signal must not end the run with
      // the temporary file left behind.
      {"file-size limit, SIGXFSZ at its default", {"-o", "{out}", "{in}"}, limited(4096, false),
       "Couldn't write output file.\n"},
  };
  if (have_dev_full) {
    rows.push_back({"standard output on /dev/full", {"-o", "-", "{in}"}, to_stdout("/dev/full"),
                    "Couldn't write output file.\n"});
    rows.push_back({"output named /dev/full", {"-o", "/dev/full", "{in}"}, {}, "Couldn't write output file.\n"});
  }
  for (const BadOutput& row : rows) {
    for (const bool existing : {true, false}) {
      SCOPED_TRACE(std::string(row.what) + (existing ? ", output exists" : ", no output yet"));
      proc::TempDir work;
      proc::write_file(work.file("in.bas"), program);
      fs::create_directory(work.file("folder"));
      if (existing) proc::write_file(work.file("out.tap"), kOldOutput);
      const std::set<std::string> before = listing(work.path());
      const Outcome r = proc::run_program(command(work, row.args), row.how);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, row.err);
      EXPECT_EQ(listing(work.path()), before) << "a file was created or left behind";
      EXPECT_TRUE(fs::is_empty(work.file("folder")));
      if (existing) {
        EXPECT_EQ(proc::read_file(work.file("out.tap")), kOldOutput);
      }
    }
  }
  if (!have_dev_full) GTEST_SKIP() << "no /dev/full: its rows were not run";
}

TEST(HostileOutput, LongestOutputNameIsWritten) {
  // A name as long as a folder entry may be leaves no room for anything
  // added to it; the file itself can still be made.
  for (const size_t length : {size_t{200}, size_t{249}, size_t{255}}) {
    SCOPED_TRACE(length);
    proc::TempDir work;
    const std::string name = work.file(std::string(length, 'o'));
    proc::write_file(work.file("in.bas"), "10 PRINT 1\n");
    const proc::Outcome r = proc::run_program({TAPELOOM_BINARY, "-o", name, work.file("in.bas")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(proc::read_file(name), kPrintOneTape);
    EXPECT_EQ(listing(work.path()), (std::set<std::string>{"in.bas", std::string(length, 'o')}));
  }
}

// ---------------------------------------------------------------------------
// Unusual input that converts.

/// One unusual input and the output it must give.
struct Unusual {
  const char* what;
  std::string source;
  std::vector<std::string> args;  ///< the input is {in}, the output {out}
  std::string output;              ///< what the output file must hold
  const char* written = "out.tap";  ///< the output file in the work folder
  std::string err = "";             ///< the warnings on standard error
};

/// The warning after a run whose program has no lines.
const std::string kEmptyWarning =
    "warning: the program is empty: the 48K's LOAD \"\" stops at its empty data block with R Tape loading error\n";

/// The raw image of line 10, PRINT and a string of the bytes 0x80 to 0xFF,
/// and line 20, the same bytes bare: they are no letters, digits or blanks,
/// and 0xEA among them (the REM code) only makes the rest a comment, so every
/// one of them is stored as it stands; only 0xC4 (BIN) with no digits after
/// it gets the number 0 behind it there, as the ROM stores it.
std::string high_bytes_image() {
  std::string all;
  for (int c = 0x80; c <= 0xFF; ++c) all += static_cast<char>(c);
  const std::string body = "\xF5\"" + all + "\"\x0D";  // F5: PRINT
  std::string image = "\x00\x0A"s + static_cast<char>(body.size()) + "\x00"s + body;
  std::string bare = all + "\x0D";
  bare.insert(0xC4 - 0x80 + 1, "\x0E\x00\x00\x00\x00\x00"s);
  image += "\x00\x14"s + static_cast<char>(bare.size()) + "\x00"s + bare;
  return image;
}

TEST(HostileInput, UnusualInputConverts) {
  std::string high;
  for (int c = 0x80; c <= 0xFF; ++c) high += static_cast<char>(c);
  const Unusual rows[] = {
      {"CR LF line ends and CRs inside a line", "1\r0 PR\rINT\r 1\r\r\n\r\n", {"-o", "{out}", "{in}"},
       kPrintOneTape},
      {"a CR just before the end of the input", "10 PRINT 1\r", {"-o", "{out}", "{in}"}, kPrintOneTape},
      {"Ctrl-Z ends the input", "10 PRINT 1\n\x1A" "5 \0garbage\n"s, {"-o", "{out}", "{in}"}, kPrintOneTape},
      {"Ctrl-Z ends both passes in labels mode", "PRINT 1\n\x1A@x:\nGO TO @y\n", {"-l", "-o", "{out}", "{in}"},
       kPrintOneTape},
      // Line 20, bare graphics and keyword codes, is no statement the 48K takes.
      {"bytes 0x80 to 0xFF", "10 PRINT \"" + high + "\"\n20 " + high + "\n", {"-r", "-o", "{out}", "{in}"},
       high_bytes_image(), "out.tap",
       "warning: 1 line would be refused by the 48K's editor: line 2; -c shows where and why\n"},
      {"a million empty lines, then a program line", std::string(kMillion, '\n') + "10 PRINT 1\n",
       {"-o", "{out}", "{in}"}, kPrintOneTape},
      {"a million comment lines", lines(kMillion, [](int i) { return "# " + std::to_string(i) + "\n"; }),
       {"-o", "{out}", "{in}"}, kEmptyTape, "out.tap", kEmptyWarning},
      {"10 MB comment line without a newline", "#" + std::string(kTenMegabytes, 'x'), {"-o", "{out}", "{in}"},
       kEmptyTape, "out.tap", kEmptyWarning},
  };
  for (const Unusual& row : rows) {
    SCOPED_TRACE(row.what);
    proc::TempDir work;
    proc::write_file(work.file("in.bas"), row.source);
    const proc::Outcome r = proc::run_program(command(work, row.args));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, row.err);
    EXPECT_EQ(proc::read_file(work.file(row.written)), row.output);
    EXPECT_EQ(listing(work.path()), (std::set<std::string>{"in.bas", row.written}));
  }
}

// ---------------------------------------------------------------------------
// Memory.

TEST(HostileInput, MemoryStaysBoundedOnHugeLines) {
  // The source is streamed: a 10 MB line costs no more memory than a short
  // one. The reference run on a short line takes in whatever the build adds
  // (sanitizer runtimes, for one).
  // A tenth of the input: reading the line whole would cost all of it, while
  // the sanitizers' allocator alone was seen to vary by a little over 512 kB
  // between two runs of the same conversion.
  constexpr long kAllowedGrowthKb = 1024;
  proc::TempDir work;
  proc::write_file(work.file("short.bas"), "10 PRINT 1\n");
  const Outcome reference = launch_measured({TAPELOOM_BINARY, "-o", work.file("out.tap"), work.file("short.bas")});
  ASSERT_EQ(reference.status, 0) << reference.err;
  struct Row {
    const char* what;
    std::string source;
    int status;
  };
  const Row rows[] = {
      {"program line", "10 PRINT " + std::string(kTenMegabytes, 'x'), 1},
      {"comment line", "#" + std::string(kTenMegabytes, 'x'), 0},
      {"empty lines", std::string(kTenMegabytes, '\n'), 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    proc::write_file(work.file("huge.bas"), row.source);
    const Outcome r = launch_measured({TAPELOOM_BINARY, "-o", work.file("out.tap"), work.file("huge.bas")});
    EXPECT_EQ(r.status, row.status) << r.err;
    EXPECT_LT(r.max_rss_kb - reference.max_rss_kb, kAllowedGrowthKb)
        << "peak " << r.max_rss_kb << " kB against " << reference.max_rss_kb << " kB for a short line";
  }
}

}  // namespace
}  // namespace tapeloom
