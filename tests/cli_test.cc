// The built tapeloom program, run through the shell: exit status, standard
// error, standard output and the files it leaves behind.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "driver/options.h"
#include "process.h"
#include "version.h"

namespace tapeloom {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;
using namespace std::string_literals;  // "...\0..."s keeps embedded NULs

/// Quotes `text` for the shell.
std::string quote(const std::string& text) {
  // A single quote cannot be escaped inside single quotes, so each one closes the string, adds an
  // escaped quote and opens a new string: it's becomes 'it'\''s'. Everything else is literal
  // between the quotes, blanks and dollar signs included.
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

/// What a run of the program gave.
struct Result {
  int status = -1;  ///< exit status; -1 when it did not exit normally
  std::string out;
  std::string err;
};

/// A fresh temporary folder for every test: `work` is the program's current
/// folder and holds nothing but what a test puts there and the program
/// writes; the captured streams are kept beside it.
class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string
    // of our own.
    std::string pattern = (fs::temp_directory_path() / "tapeloom-cli-XXXXXX").string();
    // On failure root_ stays empty, so TearDown has no folder to remove.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    work_ = root_ / "work";
    fs::create_directory(work_);
  }
  void TearDown() override {
    // The error_code overload does not throw, so a folder that cannot be removed does not turn a
    // passed test into a failed one.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  /// Runs `command` in the work folder; the word "tapeloom" at its start or
  /// after a "| " stands for the program under test. Standard input is empty
  /// unless the command says otherwise.
  Result shell(const std::string& command) {
    // The path is quoted once here, since the shell splits the finished line into words again.
    const std::string name = "tapeloom", program = quote(TAPELOOM_BINARY);
    std::string expanded = command;
    if (expanded.starts_with(name)) expanded.replace(0, name.size(), program);
    // The loop ends because the text put in starts with a quote, so the same "| tapeloom" is not
    // found again. The offset of 2 keeps the pipe sign and the blank.
    for (size_t at; (at = expanded.find("| " + name)) != std::string::npos;) {
      expanded.replace(at + 2, name.size(), program);
    }
    const fs::path out = root_ / "stdout", err = root_ / "stderr";
    // The redirections stand outside the parentheses and so are only defaults: a "<in.bas" or
    // ">/dev/full" within the command takes precedence. The exit status of a pipeline is that of
    // its last command, so "cat in.bas | tapeloom" reports the program and not cat.
    const std::string line = "(cd " + quote(work_.string()) + " && " + expanded + ") </dev/null >" +
                             quote(out.string()) + " 2>" + quote(err.string());
    const int status = std::system(line.c_str());
    Result result;
    // system returns a wait status, not an exit code; WEXITSTATUS has a meaning only when
    // WIFEXITED holds, otherwise the -1 of Result stays.
    if (status != -1 && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    result.out = read_file(out);
    result.err = read_file(err);
    return result;
  }

  void put(const std::string& name, const std::string& bytes) { write_file(work_ / name, bytes); }
  std::string get(const std::string& name) { return read_file(work_ / name); }
  bool has(const std::string& name) { return fs::exists(work_ / name); }

  /// The names in the work folder.
  std::set<std::string> listing() {
    std::set<std::string> names;
    // Not recursive: a folder counts as one name, so what it holds needs a check of its own.
    for (const auto& entry : fs::directory_iterator(work_)) names.insert(entry.path().filename());
    return names;
  }

  // root_ holds work_ and the captured streams side by side, which keeps stdout and stderr out of
  // listing().
  fs::path root_, work_;
};

// The values are unsigned because 0x80 and above in a braced list of char would be a narrowing
// error where char is signed.
std::string bytes(std::initializer_list<unsigned> values) {
  std::string s;
  for (const unsigned v : values) s += static_cast<char>(v);
  return s;
}

/// The tape of a program holding only line 10 with an empty body.
const std::string kLineTenTape =
    bytes({0x13, 0x00, 0x00, 0x00, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x05,
           0x00, 0x00, 0x80, 0x05, 0x00, 0x80, 0x07, 0x00, 0xFF, 0x00, 0x0A, 0x01, 0x00, 0x0D, 0xF9});

/// The tape of a program without lines.
const std::string kEmptyTape =
    bytes({0x13, 0x00, 0x00, 0x00, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
           0x20, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x80, 0x02, 0x00, 0xFF, 0xFF});

/// Numbered lines of quoted letters whose records take exactly `size` bytes.
std::string source_of_size(size_t size) {
  // A record takes 7 bytes besides its letters: two for the number, two for the length, two quotes
  // and the closing 0D. The digits typed for the number do not count. `size` must be 0 or at least
  // 7, or record - 7 wraps around.
  std::string source;
  for (int line = 1; size > 0; ++line) {
    size_t record = std::min<size_t>(size, 400);
    // A remainder of 1 to 6 bytes could not hold a record, so this one gives up 7 bytes to the
    // next. For size 405, 400 would leave 5; taking 393 leaves 12, a last line of 5 letters.
    if (size - record > 0 && size - record < 7) record -= 7;
    source += std::to_string(line) + " \"" + std::string(record - 7, 'Q') + "\"\n";
    size -= record;
  }
  return source;
}

// The comment line leaves no trace in the tape, and a number alone still makes a program line.
TEST_F(CliTest, ConvertsANamedFile) {
  put("in.bas", "# a comment\n10\n");
  const Result r = shell("tapeloom -o prog.tap in.bas");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(get("prog.tap"), kLineTenTape);
  EXPECT_EQ(listing(), (std::set<std::string>{"in.bas", "prog.tap"})) << "a temporary file was left";
}

// The source ends its line with CR LF, yet the tape must equal the one made from a bare LF.
TEST_F(CliTest, DefaultOutputIsOutTap) {
  put("in.bas", "10\r\n");
  const Result r = shell("tapeloom in.bas");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(get("out.tap"), kLineTenTape);
}

TEST_F(CliTest, ReplacesAnExistingOutputFile) {
  put("in.bas", "10\n");
  // Longer than the 30 bytes of the new tape, so an output written over the old file without
  // cutting it would show a tail of x.
  put("out.tap", std::string(100, 'x'));
  const Result r = shell("tapeloom in.bas");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(get("out.tap"), kLineTenTape);
  EXPECT_EQ(listing(), (std::set<std::string>{"in.bas", "out.tap"}));
}

TEST_F(CliTest, EmptySource) {
  put("in.bas", "");
  Result r = shell("tapeloom -o empty.tap in.bas");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(get("empty.tap"), kEmptyTape);
  r = shell("tapeloom -r -o empty.bin in.bas");
  EXPECT_EQ(r.status, 0);
  // With -r there is no header or checksum around the image, so a program without lines gives a
  // file of 0 bytes.
  EXPECT_TRUE(has("empty.bin")) << "an empty raw image is still written";
  EXPECT_EQ(get("empty.bin"), "");
}

TEST_F(CliTest, StandardOutputGetsTheSameBytes) {
  // Line numbers 13, 2570 and 3338 put 0D, 0A 0A and 0D 0A into the image.
  put("in.bas", "10\n13\n2570\n3338\n");
  const Result to_stdout = shell("tapeloom -o - in.bas");
  EXPECT_EQ(to_stdout.status, 0);
  EXPECT_EQ(to_stdout.err, "");
  const Result to_file = shell("tapeloom -o named.tap in.bas");
  EXPECT_EQ(to_file.status, 0);
  EXPECT_EQ(to_stdout.out, get("named.tap"));
  const std::string image = bytes({0x00, 0x0A, 0x01, 0x00, 0x0D, 0x00, 0x0D, 0x01, 0x00, 0x0D,
                                   0x0A, 0x0A, 0x01, 0x00, 0x0D, 0x0D, 0x0A, 0x01, 0x00, 0x0D});
  // The 25 bytes around the image are the header block with its length word (2 + 19), the data
  // block's length word (2), its flag (1) and its checksum (1). The image therefore starts at 24
  // and one byte follows it.
  ASSERT_EQ(to_stdout.out.size(), 25u + image.size());
  EXPECT_EQ(to_stdout.out.substr(24, image.size()), image);

  const Result raw = shell("tapeloom -r -o - in.bas");
  EXPECT_EQ(raw.status, 0);
  EXPECT_EQ(raw.out, image);
  EXPECT_EQ(listing(), (std::set<std::string>{"in.bas", "named.tap"}));
}

// The name starts at offset 4 and has room for 10 characters, so the last two of the twelve are
// cut. Offset 16 holds the auto-start line, low byte first; without -a it is 00 80, as in
// kLineTenTape, so -a 0 must not be taken for a missing option.
TEST_F(CliTest, OptionsReachTheTape) {
  put("in.bas", "10\n");
  const Result r = shell("tapeloom -n ABCDEFGHIJKL -a 0 -o - in.bas");
  ASSERT_EQ(r.status, 0);
  ASSERT_EQ(r.out.size(), 30u);
  EXPECT_EQ(r.out.substr(4, 10), "ABCDEFGHIJ");
  EXPECT_EQ(r.out.substr(16, 2), bytes({0x00, 0x00}));
}

TEST_F(CliTest, StandardInputPipeOrRedirectedFile) {
  put("in.bas", "10\n");
  // Standard input is read both when no input is named and when it is named "-"; in "-o - -" the
  // first dash belongs to -o and the second is the input.
  for (const char* command : {"cat in.bas | tapeloom -o -", "tapeloom -o - <in.bas",
                              "tapeloom -o - - <in.bas", "cat in.bas | tapeloom -o - -"}) {
    SCOPED_TRACE(command);
    const Result r = shell(command);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, kLineTenTape);
  }
}

TEST_F(CliTest, ByteOrderMarkSkipped) {
  // The literal is split because a hex escape runs on over all hex digits: the 1 and 0 of the line
  // number would become part of \xBF.
  put("in.bas", "\xEF\xBB\xBF" "10\n");
  put("in.lbas", "\xEF\xBB\xBF" " \n");  // labels mode: line 10, empty
  // These cover a pipe, a named file and a redirected file in labels mode, where -s 10 gives the
  // unnumbered line its number.
  const Result files[] = {shell("cat in.bas | tapeloom -o -"), shell("tapeloom -o - in.bas"),
                          shell("tapeloom -l -s 10 -o - <in.lbas")};
  for (const Result& r : files) {
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
  }
  EXPECT_EQ(files[0].out, kLineTenTape);
  EXPECT_EQ(files[1].out, kLineTenTape);
  EXPECT_EQ(files[2].out, kLineTenTape);
}

TEST_F(CliTest, LabelsModeNeedsInputThatRewinds) {
  put("in.bas", "# nothing but a comment\n");
  // A redirected file can be rewound, a pipe cannot, so the same source succeeds here and is
  // refused below. The warning about the empty program does not change the exit status.
  const Result file = shell("tapeloom -l -o - <in.bas");
  EXPECT_EQ(file.status, 0);
  EXPECT_EQ(file.err,
            "warning: the program is empty: the 48K's LOAD \"\" stops at its empty data block with R Tape loading "
            "error\n");
  EXPECT_EQ(file.out, kEmptyTape);
  const Result pipe = shell("cat in.bas | tapeloom -l -o -");
  EXPECT_EQ(pipe.status, 1);
  EXPECT_EQ(pipe.err, "Need seekable input for label support\n");
  EXPECT_EQ(pipe.out, "");
}

TEST_F(CliTest, HelpAndUsage) {
  // Usage asked for with -h exits with 1, unlike --help. An option after the input name and a
  // second input name give the same text. None of the named files exists, and the empty error
  // stream shows that usage comes before any attempt to open them.
  for (const char* command : {"tapeloom -h", "tapeloom -h -s 10000", "tapeloom in.bas -r",
                              "tapeloom a.bas b.bas"}) {
    SCOPED_TRACE(command);
    const Result r = shell(command);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, usage_text());
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(listing().empty());
  }
}

TEST_F(CliTest, LongHelpAndVersion) {
  // The unknown -x after --help is not reported, so --help takes effect as soon as it is reached.
  for (const char* command : {"tapeloom --help", "tapeloom -l --help -x"}) {
    SCOPED_TRACE(command);
    const Result r = shell(command);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, usage_text());
    EXPECT_EQ(r.err, "");
  }
  const Result version = shell("tapeloom --version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "tapeloom " + std::string(TAPELOOM_VERSION) + "\n");
  EXPECT_EQ(version.err, "");
  EXPECT_TRUE(listing().empty());
}

/// A failing run: its inputs and the one message it must give.
struct FailCase {
  const char* what;
  std::vector<std::pair<std::string, std::string>> files;  ///< put in the work folder
  // Exactly one %o is required: the test replaces the first without checking that it was found.
  std::string args;                                        ///< %o: the output file
  // Without the newline, which the test appends.
  std::string message;
};

// The s suffix is needed for the NUL: built from a plain literal, the string would end before it.
// The line ends and the FF byte would reveal a file rewritten as text.
const std::string kSentinel = "keep me\n\r\n\x00\xFF"s;

TEST_F(CliTest, FailedRunsLeaveOutputAlone) {
  const FailCase cases[] = {
      {"error on the last line", {{"in.bas", "10\n20\n15\n"}}, "-o %o in.bas",
       "line 3: line no. not greater than previous one"},
      {"missing line number", {{"in.bas", "10\n\n \"A\"\n"}}, "-o %o in.bas",
       "line 3: missing line number"},
      {"line number out of range", {{"in.bas", "10000\n"}}, "-o %o in.bas",
       "line 1: line no. out of range"},
      {"NUL byte", {{"in.bas", "10\n\0\n"s}}, "-o %o in.bas", "line 2: NUL byte in source"},
      {"line too long", {{"in.bas", "10 \"" + std::string(495, 'A') + "\"\n"}}, "-o %o in.bas",
       "line 1: line too big for input buffer"},
      {"program too big", {{"in.bas", source_of_size(32767) + "9999\n"}}, "-o %o in.bas",
       "program too big!"},
      {"program too big by standard input", {{"in.bas", source_of_size(32768)}}, "-o %o - <in.bas",
       "program too big!"},
      {"no such input file", {}, "-o %o nosuch.bas", "Couldn't open input file."},
      {"input is a folder", {}, "-o %o .", "Couldn't read input file."},
      {"unknown option", {{"in.bas", "10\n"}}, "-o %o -x in.bas", "Option `x' not recognised."},
      {"option range", {{"in.bas", "10\n"}}, "-o %o -a 10000 in.bas",
       "Auto-start line must be in the range 0 to 9999."},
      {"missing option argument", {{"in.bas", "10\n"}}, "-o %o -o",
       "The `o' option takes a filename arg."},
  };
  for (const FailCase& c : cases) {
    // Each case runs once with an output that already exists and once with a new name, so both
    // overwriting and creating are caught.
    for (const char* output : {"out.tap", "new.tap"}) {
      SCOPED_TRACE(std::string(c.what) + ", output " + output);
      // SetUp runs once per test, not per case, so the folder is emptied here by hand.
      fs::remove_all(work_);
      fs::create_directory(work_);
      for (const auto& [name, content] : c.files) put(name, content);
      put("out.tap", kSentinel);
      // Taken after the sentinel is written, so the later comparison finds a new.tap or a
      // temporary file left by the failed run.
      const std::set<std::string> before = listing();
      std::string args = c.args;
      args.replace(args.find("%o"), 2, output);
      const Result r = shell("tapeloom " + args);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, c.message + "\n");
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(get("out.tap"), kSentinel);
      EXPECT_EQ(listing(), before) << "a file was created";
    }
  }
}

TEST_F(CliTest, OutputThatCannotBeOpened) {
  put("in.bas", "10\n");
  fs::create_directory(work_ / "folder");
  // One target is an existing folder, the other lies in a folder that does not exist.
  for (const char* target : {"folder", "nosuch/x.tap"}) {
    SCOPED_TRACE(target);
    const Result r = shell(std::string("tapeloom -o ") + target + " in.bas");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Couldn't open output file.\n");
    EXPECT_EQ(listing(), (std::set<std::string>{"folder", "in.bas"}));
    // listing() does not look inside folders, so a temporary file left in the target folder would
    // otherwise go unnoticed.
    EXPECT_TRUE(fs::is_empty(work_ / "folder"));
  }
}

TEST_F(CliTest, FailedWriteToStandardOutput) {
  // /dev/full refuses every write as if the disk were full, but not every system has it.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  put("in.bas", "10\n");
  const Result r = shell("tapeloom -o - in.bas >/dev/full");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Couldn't write output file.\n");
}

TEST_F(CliTest, BackslashesRemovedAtTheEndOfTheInputDoNotCount) {
  // The end of the input removes every backslash a last line ends in; only
  // what is left must fit in 493 characters.
  const std::string line = "10 REM " + std::string(486, 'x');
  // Guards the arithmetic: "10 REM " is 7 characters, and 7 + 486 is exactly the limit, so one
  // backslash that counted would make the line too long.
  ASSERT_EQ(line.size(), 493u);
  put("in.bas", line);
  const Result plain = shell("tapeloom -r -o - in.bas");
  ASSERT_EQ(plain.status, 0) << plain.err;
  // Odd and even counts are both tried, since a pair must vanish like a single one; with 50 the
  // line as typed is 543 characters. The file has no final newline, which puts the backslashes at
  // the very end of the input.
  for (const size_t backslashes : {1, 2, 3, 4, 50}) {
    SCOPED_TRACE(std::to_string(backslashes) + " backslashes");
    put("in.bas", line + std::string(backslashes, '\\'));
    const Result r = shell("tapeloom -r -o - in.bas");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, plain.out);
  }
}

TEST_F(CliTest, LongFileNames) {
  // Each part stays within what a file system allows; the whole path is
  // longer than 255 characters.
  const std::string folder(200, 'd');
  // 200 characters for the folder, a slash and 200 for the file make 401, relative to the work
  // folder.
  fs::create_directory(work_ / folder);
  const std::string in = folder + "/" + std::string(200, 'i');
  const std::string out = folder + "/" + std::string(200, 'o');
  put(in, "10\n");
  const Result r = shell("tapeloom -o " + out + " " + in);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(get(out), kLineTenTape);
}

TEST_F(CliTest, ShippedExampleConverts) {
  const std::string example = std::string(TAPELOOM_SOURCE_DIR) + "/examples/hello.bas";
  const Result r = shell("tapeloom -o - " + quote(example));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // Must stop the test on failure, because the bytes at 14 and 15 are read next; more than 25
  // bytes also means that the program is not empty.
  ASSERT_GT(r.out.size(), 25u);
  // The data length in the header matches the data block.
  const size_t length = static_cast<uint8_t>(r.out[14]) | static_cast<uint8_t>(r.out[15]) << 8;
  EXPECT_EQ(r.out.size(), 25u + length);
}

}  // namespace
}  // namespace tapeloom
