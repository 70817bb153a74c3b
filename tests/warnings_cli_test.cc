// The warnings about a whole program through the built converter: without
// -c, the count of the lines the 48K's editor would refuse; an empty
// program; an auto-start line that names no line of the program. Each is
// given once after the run, the output is written all the same and the exit
// status is 0; a clean program gives none. (src/run/rom_test.cc runs the
// start warnings' tapes on the ROM, which does what they say.)

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "process.h"

// In the namespace of the helpers that run the programs.
namespace tapeloom::testing {
namespace {

/// Converts the file `path` with `args` into `out`.
Outcome convert_file(const std::string& path, const Args& args, const std::string& out) {
  return run_program(command(TAPELOOM_BINARY, args, {"-o", out, path}));
}

/// Converts `source` with `args` into `dir`/out.tap (or what -o names).
Outcome convert_text(const TempDir& dir, const std::string& source, const Args& args) {
  const std::string path = dir.file("in.bas");
  write_file(path, source);
  return convert_file(path, args, dir.file("out.tap"));
}

const char* const kEmptyTape =
    "warning: the program is empty: the 48K's LOAD \"\" stops at its empty data block with R Tape loading error\n";

TEST(WarningsCli, EachWarningAfterARunThatWritesItsOutput) {
  struct Case {
    const char* what;
    std::string source;
    Args args;
    std::string err;  ///< standard error, exactly
  };
  const Case cases[] = {
      // `len` holds the keyword LEN, which LET cannot take as a variable.
      {"a keyword in a name", "10 LET len=10\n20 PRINT 1\n", {},
       "warning: 1 line would be refused by the 48K's editor: line 1; -c shows where and why\n"},
      // Labels mode names the source line: comment and empty lines count,
      // and an indented '#' starts no comment there.
      {"labels mode",
       "# a labels-mode program\n"
       "\n"
       "@top: PRINT 1\n"
       "LET play=1\n"
       "   # indented, so a program line\n"
       "GO TO @top\n",
       {"-l"},
       "warning: 2 lines would be refused by the 48K's editor, the first at line 4; -c lists them\n"},
      // A continued line is named by its last physical line, as every
      // message names it.
      {"a continued line", "10 PRINT 1\n20 LET =\\\n5\n30 PRINT 2\n", {"-r"},
       "warning: 1 line would be refused by the 48K's editor: line 3; -c shows where and why\n"},
      {"a gap", "10 PRINT 1\n1000 PRINT 2\n", {"-a", "999"},
       "warning: -a 999 names no line of the program: the Spectrum starts at the next line, 1000\n"},
      {"after the last line", "10 PRINT 1\n", {"-a", "9999", "-r"},
       "warning: -a 9999 names no line of the program, and no line follows it: the program does nothing\n"},
      {"a label after the last line", "PRINT 1\n@end:\n", {"-l", "-s", "100", "-i", "5", "-a", "@end"},
       "warning: -a @end (line 105) names no line of the program, and no line follows it: the program does "
       "nothing\n"},
      {"an empty tape", "# only a comment\n\n", {}, kEmptyTape},
      {"an empty tape with an auto-start line", "", {"-a", "10"}, kEmptyTape},
      {"an empty raw image", "", {"-r"}, "warning: the program is empty: it does nothing\n"},
      // Both kinds: the refused lines first.
      {"refused lines and a gap", "10 LET len=1\n20 LET play=2\n30 PRINT 3\n", {"-a", "15"},
       "warning: 2 lines would be refused by the 48K's editor, the first at line 1; -c lists them\n"
       "warning: -a 15 names no line of the program: the Spectrum starts at the next line, 20\n"},
      // -c still warns about the start of an accepted program.
      {"-c and a gap", "10 PRINT 1\n20 PRINT 2\n", {"-c", "-a", "11"},
       "warning: -a 11 names no line of the program: the Spectrum starts at the next line, 20\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const Outcome r = convert_text(dir, c.source, c.args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, c.err);
    EXPECT_TRUE(std::filesystem::exists(dir.file("out.tap")));
  }
}

TEST(WarningsCli, CleanProgramsGiveNone) {
  struct Case {
    const char* what;
    std::string source;
    Args args;
  };
  const Case cases[] = {
      {"no auto-start", "10 LET length=10: PRINT length\n", {}},
      {"an auto-start line the program has", "10 PRINT 1\n20 GO TO 10\n", {"-a", "20"}},
      {"the first line", "0 PRINT 1\n", {"-a", "0", "-r"}},
      {"a label", "@start: PRINT 1\nGO TO @start\n", {"-l", "-a", "@start"}},
      {"a label-only line before a line", "PRINT 1\n@next:\nPRINT 2\n", {"-l", "-a", "@next"}},
      {"the 48K's odd verdicts", "10 IF a THEN\n20 LET a$(1,2)=\"x\"\n", {}},
      {"a tapeloom comment line", "# not in the program\n10 REM a comment\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const Outcome r = convert_text(dir, c.source, c.args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
  }
}

TEST(WarningsCli, ExamplesWarnOnlyAboutWhatTheCheckRefuses) {
  // Two examples show forms that tapeloom stores and the plain 48K's editor
  // refuses: BIN 0x, and the Interface 1 words. The count names exactly the
  // line that -c refuses; the other examples convert silently.
  struct Case {
    const char* file;
    Args args;
    std::string err;
    std::string refused;  ///< -c's message begins so, or "" for none
  };
  const Case cases[] = {
      {"hello.bas", {}, "", ""},
      {"graphics.bas", {}, "", ""},
      {"maze.lbas", {"-l"}, "", ""},
      {"numbers.bas", {},
       "warning: 1 line would be refused by the 48K's editor: line 9; -c shows where and why\n",
       "line 9: Spectrum line 50, statement 2, "},
      {"streams.bas", {},
       "warning: 1 line would be refused by the 48K's editor: line 16; -c shows where and why\n",
       "line 16: Spectrum line 130, statement 1, "},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = std::string(TAPELOOM_SOURCE_DIR) + "/examples/" + c.file;
    const Outcome plain = convert_file(path, c.args, dir.file("plain.tap"));
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.err, c.err);
    Args checked = c.args;
    checked.push_back("-c");
    const Outcome check = convert_file(path, checked, dir.file("checked.tap"));
    if (c.refused.empty()) {
      EXPECT_EQ(check.status, 0);
      EXPECT_EQ(check.err, "");
      EXPECT_EQ(read_file(dir.file("checked.tap")), read_file(dir.file("plain.tap")));
    } else {
      EXPECT_EQ(check.status, 1);
      EXPECT_EQ(check.err.rfind(c.refused, 0), 0u) << check.err;
      EXPECT_EQ(check.err.find('\n'), check.err.size() - 1) << "one refused line only:\n" << check.err;
    }
  }
}

}  // namespace
}  // namespace tapeloom::testing
