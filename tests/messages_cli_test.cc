// tapeloom -w and the GNU form of the messages (--gnu-messages) of tapeloom
// and tapeloom-renum, through the built programs: the warnings of what a
// run would stop at come after the conversion's own, the output is written
// and the exit status is 0; every message in the GNU form names the file
// (<stdin> for standard input), the line and the column. Neovim, where it
// is installed, reads them into its quickfix list at those places.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "process.h"

// In the namespace of the helpers that run the programs.
namespace tapeloom::testing {
namespace {

/// A program that stops at its line 20 and jumps to a line it does not have.
const char* const kStopping = "10 GO TO 15\n20 PRINT a: READ x\n30 GO TO 100\n";

const char* const kStoppingWarnings =
    "line 1: column 10: note: GO TO 15 reaches line 20\n"
    "line 2: column 10: warning: the variable a is assigned nowhere: the Spectrum stops here with 2 Variable not "
    "found\n"
    "line 2: column 13: warning: READ with no DATA in the program: the Spectrum stops here with E Out of DATA\n"
    "line 3: column 10: warning: GO TO 100 is past the last line: the program ends here with 0 OK\n";

TEST(RunWarningsCli, AfterTheConversionsOwnWarningsWithTheOutputWritten) {
  const TempDir dir;
  const std::string in = dir.file("in.bas"), out = dir.file("out.tap"), plain = dir.file("plain.tap");
  write_file(in, std::string(kStopping) + "40 LET len=1\n");
  const Outcome warned = run_program(command(TAPELOOM_BINARY, {"-w", "-o", out, in}));
  EXPECT_EQ(warned.status, 0);
  EXPECT_EQ(warned.err,
            "warning: 1 line would be refused by the 48K's editor: line 4; -c shows where and why\n" +
                std::string(kStoppingWarnings));
  // The same tape as without -w, which warns of none of it.
  const Outcome quiet = run_program(command(TAPELOOM_BINARY, {"-o", plain, in}));
  EXPECT_EQ(quiet.err, "warning: 1 line would be refused by the 48K's editor: line 4; -c shows where and why\n");
  EXPECT_EQ(read_file(out), read_file(plain));
  EXPECT_FALSE(read_file(out).empty());
}

TEST(RunWarningsCli, ReadStandardInputAndLabelsModeWithTheOptionsLine) {
  const TempDir dir;
  const std::string in = dir.file("in.lbas");
  // The options line's -l makes it a labels-mode source; the line named is
  // the physical line.
  write_file(in, "# tapeloom -l\n@top: PRINT n\nGO TO @top\n");
  const Outcome out = run_program(command(TAPELOOM_BINARY, {"-w", "-o", dir.file("out.tap"), "-"}), in);
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(out.err,
            "line 2: column 13: warning: the variable n is assigned nowhere: the Spectrum stops here with 2 Variable "
            "not found\n");
}

TEST(GnuMessagesCli, EveryMessageNamesTheFileLineAndColumn) {
  const TempDir dir;
  const std::string in = dir.file("game.bas");
  struct Case {
    const char* what;
    std::string source;
    Args args;
    int status;
    std::string err;  ///< with FILE for the input's name
  };
  const Case cases[] = {
      {"run warnings", kStopping, {"-w"}, 0,
       "FILE:1:10: note: GO TO 15 reaches line 20\n"
       "FILE:2:10: warning: the variable a is assigned nowhere: the Spectrum stops here with 2 Variable not found\n"
       "FILE:2:13: warning: READ with no DATA in the program: the Spectrum stops here with E Out of DATA\n"
       "FILE:3:10: warning: GO TO 100 is past the last line: the program ends here with 0 OK\n"},
      {"an error with a line", "10 PRINT\n5 PRINT\n", {}, 1, "FILE:2: error: line no. not greater than previous one\n"},
      {"every refusal of -c", "10 LET\n20 PRINT 1\n30 LET x=\n", {"-c"}, 1,
       "FILE:1:7: error: Spectrum line 10, statement 1, column 7: a variable must follow LET\n"
       "FILE:3:10: error: Spectrum line 30, statement 1, column 10: a value is needed here\n"},
      {"a warning with no line", "", {}, 0,
       "FILE: warning: the program is empty: the 48K's LOAD \"\" stops at its empty data block with R Tape loading "
       "error\n"},
      {"a warning of a line", "10 PRINT \"\\z\"\n", {}, 0, "FILE:1: warning: unknown escape `z', inserting literally\n"},
      {"a warning of a column", "10 PRINT \"\xC3\xA9\"\n", {}, 0,
       "FILE:1:11: warning: U+00E9 has no Spectrum character; its UTF-8 bytes are stored as they are\n"},
  };
  for (const Case& c : cases) {
    write_file(in, c.source);
    Args args = c.args;
    args.push_back("--gnu-messages");
    const Outcome named = run_program(command(TAPELOOM_BINARY, args, {"-o", dir.file("out.tap"), in}));
    const Outcome piped = run_program(command(TAPELOOM_BINARY, args, {"-o", dir.file("out.tap")}), in);
    std::string want_named = c.err, want_piped = c.err;
    for (size_t at; (at = want_named.find("FILE")) != std::string::npos;) want_named.replace(at, 4, in);
    for (size_t at; (at = want_piped.find("FILE")) != std::string::npos;) want_piped.replace(at, 4, "<stdin>");
    EXPECT_EQ(named.status, c.status) << c.what;
    EXPECT_EQ(named.err, want_named) << c.what;
    EXPECT_EQ(piped.err, want_piped) << c.what;
  }
  const Outcome missing =
      run_program(command(TAPELOOM_BINARY, {"--gnu-messages", "-o", dir.file("out.tap"), dir.file("none.bas")}));
  EXPECT_EQ(missing.err, dir.file("none.bas") + ": error: Couldn't open input file.\n");
}

TEST(GnuMessagesCli, TheRenumberersWarningsAndErrors) {
  const TempDir dir;
  const std::string in = dir.file("game.bas");
  write_file(in, "10 GO TO 15\n20 GO TO x\n");
  const Outcome warned = run_program(command(TAPELOOM_RENUM_BINARY, {"--gnu-messages", in}));
  EXPECT_EQ(warned.status, 0);
  EXPECT_EQ(warned.err, in + ":1:10: warning: GO TO 15 reaches line 20, now 20\n" + in +
                            ":2:10: warning: computed GO TO target left as it is\n");
  write_file(in, "20 PRINT\n10 PRINT\n");
  const Outcome refused = run_program(command(TAPELOOM_RENUM_BINARY, {"--gnu-messages"}), in);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "<stdin>:2: error: line no. not greater than previous one\n");
}

/// Neovim's path, or empty where it is not installed.
std::string neovim() {
  for (const char* dir : {"/usr/bin", "/usr/local/bin"}) {
    const std::string path = std::string(dir) + "/nvim";
    if (std::filesystem::exists(path)) return path;
  }
  return "";
}

TEST(GnuMessagesCli, NeovimsQuickfixListReadsThem) {
  const std::string nvim = neovim();
  if (nvim.empty()) {
    if (const char* ci = std::getenv("CI"); ci != nullptr && std::string(ci) == "true") FAIL() << "no nvim (CI=true)";
    GTEST_SKIP() << "nvim is not installed";
  }
  const TempDir dir;
  const std::string in = dir.file("game.bas"), messages = dir.file("messages.txt"), list = dir.file("list.txt");
  write_file(in, std::string(kStopping) + "40 LET\n");
  const Outcome out = run_program(command(TAPELOOM_BINARY, {"-w", "-c", "--gnu-messages", "-o", dir.file("o.tap"), in}));
  ASSERT_EQ(out.status, 1);
  write_file(messages, out.err);
  // Neovim's own errorformat, no set-up of ours: each entry as
  // "file|line|column|valid".
  const Outcome vim = run_program(
      {nvim, "--headless", "-u", "NONE", "-i", "NONE", "-n", "-c", "cfile " + messages, "-c",
       "call writefile(map(getqflist(), {_, e -> bufname(e.bufnr) . '|' . e.lnum . '|' . e.col . '|' . e.valid}), '" +
           list + "')",
       "-c", "qa!"});
  ASSERT_EQ(vim.status, 0) << vim.err;
  EXPECT_EQ(read_file(list), in + "|4|7|1\n");
}

}  // namespace
}  // namespace tapeloom::testing
