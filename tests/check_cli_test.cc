// The syntax check (-c) through the built program: one message per refused
// line, in source order, with the source column in numbered mode, labels
// mode and continued lines; a refused program writes nothing; without -c the
// same source converts as before.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "process.h"

// In the namespace of the helpers that run the programs.
namespace tapeloom::testing {
namespace {

/// Converts `source` with `args` into `dir`/out.tap.
Outcome convert_text(const TempDir& dir, const std::string& source, Args args) {
  const std::string path = dir.file("in.bas");
  write_file(path, source);
  return run_program(command(TAPELOOM_BINARY, args, {"-o", dir.file("out.tap"), path}));
}

TEST(CheckCli, TheIssuesExamplesAreRefusedOneMessageEach) {
  const std::string source =
      "10 PRINT \"fine\"\n"
      "20 LET =5\n"
      "30 PRINT \"hello\n"
      "40 IF a THEN 100\n"
      "50 FOR i=1 10\n"
      "60 DEF FNa(x)=x*x\n"
      "70 GO  TO 10\n"
      "80 PRINT \\a;\\b\n"
      "90 LET play=1\n";
  TempDir dir;
  const Outcome refused = convert_text(dir, source, {"-c"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "line 2: Spectrum line 20, statement 1, column 8: a variable must follow LET\n"
            "line 3: Spectrum line 30, statement 1, column 16: the string has no closing '\"'\n"
            "line 4: Spectrum line 40, statement 2, column 15: a statement must begin with a command keyword\n"
            "line 5: Spectrum line 50, statement 1, column 14: 'TO' expected\n"
            "line 6: Spectrum line 60, statement 1, column 5: a statement must begin with a command keyword\n"
            "line 7: Spectrum line 70, statement 1, column 5: a statement must begin with a command keyword\n"
            "line 8: Spectrum line 80, statement 1, column 10: a value is needed here\n"
            "line 9: Spectrum line 90, statement 1, column 8: a variable must follow LET (SPECTRUM and PLAY are "
            "no keywords on the 48K, but graphics characters; -m 128 checks the line for the 128)\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("out.tap")));

  // Without -c the tape is written, and one warning counts the lines.
  const Outcome unchecked = convert_text(dir, source, {});
  EXPECT_EQ(unchecked.status, 0);
  EXPECT_EQ(unchecked.err, "warning: 8 lines would be refused by the 48K's editor, the first at line 2; -c lists them\n");
  EXPECT_TRUE(std::filesystem::exists(dir.file("out.tap")));
}

TEST(CheckCli, TheMachine128ChecksAsThe128sBasic) {
  const std::string source =
      "10 PLAY \"a\",\"b\"\n"
      "20 SPECTRUM\n"
      "30 CAT !\n"
      "40 PLAY 1\n"
      "50 SAVE !\"x\" CODE\n"
      "60 IF INKEY$=\"\" THEN PLAY \"c\": GO TO 60\n";
  TempDir dir;
  // The 128's own commands pass; its own refusals in the same form.
  const Outcome on_128 = convert_text(dir, source, {"-c", "-m", "128"});
  EXPECT_EQ(on_128.status, 1);
  EXPECT_EQ(on_128.err,
            "line 4: Spectrum line 40, statement 1, column 10: a string is needed here, not a number\n"
            "line 5: Spectrum line 50, statement 1, column 18: SAVE ... CODE needs a start and a length\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("out.tap")));
  // On the 48K, PLAY and SPECTRUM are refused, with the word that -m 128
  // checks them for the 128.
  const Outcome on_48 = convert_text(dir, source, {"--check", "--machine=48"});
  EXPECT_EQ(on_48.status, 1);
  const std::string hint =
      " (SPECTRUM and PLAY are no keywords on the 48K, but graphics characters; -m 128 checks the line for the 128)\n";
  EXPECT_EQ(on_48.err,
            "line 1: Spectrum line 10, statement 1, column 9: a statement must begin with a command keyword" + hint +
                "line 2: Spectrum line 20, statement 1, column 12: a statement must begin with a command keyword" +
                hint + "line 3: Spectrum line 30, statement 1, column 8: ':' or the end of the line expected\n" +
                "line 4: Spectrum line 40, statement 1, column 9: a statement must begin with a command keyword" +
                hint + "line 5: Spectrum line 50, statement 1, column 9: a value is needed here\n" +
                "line 6: Spectrum line 60, statement 2, column 27: a statement must begin with a command keyword" +
                hint);
  // Without -c the warning counts the 128's refusals, and an options line
  // may choose the machine.
  const Outcome unchecked = convert_text(dir, source, {"-m", "128"});
  EXPECT_EQ(unchecked.status, 0);
  EXPECT_EQ(unchecked.err, "warning: 2 lines would be refused by the 128's editor, the first at line 4; -c lists them\n");
  const Outcome from_line = convert_text(dir, "# tapeloom -m 128\n" + source, {"-c"});
  EXPECT_EQ(from_line.err,
            "line 5: Spectrum line 40, statement 1, column 10: a string is needed here, not a number\n"
            "line 6: Spectrum line 50, statement 1, column 18: SAVE ... CODE needs a start and a length\n");
  EXPECT_EQ(convert_text(dir, "# tapeloom -m 128\n10 PLAY \"a\"\n", {"-c", "-m", "48"}).status, 1);
}

TEST(CheckCli, ColumnsFollowTheSourceText) {
  TempDir dir;
  // The ROM's marker on a BIN stands on its B, though its code is stored
  // after the blanks it consumed.
  const Outcome bin = convert_text(dir, "10 PRINT 1 BIN\n20 LET BIN=1\n30 PRINT 1  BIN  \n", {"-c"});
  EXPECT_EQ(bin.err,
            "line 1: Spectrum line 10, statement 1, column 12: ':' or the end of the line expected\n"
            "line 2: Spectrum line 20, statement 1, column 8: a variable must follow LET\n"
            "line 3: Spectrum line 30, statement 1, column 13: ':' or the end of the line expected\n");
  // Labels mode: a reference counts at its '@', whatever number replaced it.
  const Outcome labels = convert_text(dir,
                                      "@top: PRINT 1\n"
                                      "GO TO @top x\n",
                                      {"-c", "-l"});
  EXPECT_EQ(labels.status, 1);
  EXPECT_EQ(labels.err, "line 2: Spectrum line 12, statement 1, column 12: ':' or the end of the line expected\n");
  // A continued line: the marker on its second physical line, then on its
  // first.
  const Outcome continued = convert_text(dir,
                                         "10 PRINT 1;\\\n"
                                         "2 x\n"
                                         "20 LET =\\\n"
                                         "5\n",
                                         {"-c"});
  EXPECT_EQ(continued.status, 1);
  EXPECT_EQ(continued.err,
            "line 2: Spectrum line 10, statement 1, column 3: ':' or the end of the line expected\n"
            "line 4: Spectrum line 20, statement 1, column 8 of line 3: a variable must follow LET\n");
}

TEST(CheckCli, ColumnsCountCharactersOfTheSource) {
  TempDir dir;
  // A decoded pound sign and a kept UTF-8 character count one column each,
  // on a continued line's later physical line too; a marker on a kept
  // character's later byte (U+0140 is OR and a block graphic on the 48K)
  // has the character's column.
  const Outcome numbered = convert_text(dir,
                                        "10 PRINT \"£\";é x\n"
                                        "20 PRINT \"£\\\n"
                                        "£\" x\n"
                                        "30 PRINT 1ŀ\n",
                                        {"-c"});
  EXPECT_EQ(numbered.status, 1);
  EXPECT_EQ(numbered.err,
            "line 1: column 14: warning: U+00E9 has no Spectrum character; its UTF-8 bytes are stored as they are\n"
            "line 4: column 11: warning: U+0140 has no Spectrum character; its UTF-8 bytes are stored as they are\n"
            "line 1: Spectrum line 10, statement 1, column 16: '(' expected\n"
            "line 3: Spectrum line 20, statement 1, column 4: ':' or the end of the line expected\n"
            "line 4: Spectrum line 30, statement 1, column 11: a value is needed here\n");
  // Labels mode: the kept character before the reference counts once.
  const Outcome labels = convert_text(dir,
                                      "@a: PRINT 1\n"
                                      "PRINT \"é\";@a x\n",
                                      {"-c", "-l"});
  EXPECT_EQ(labels.status, 1);
  EXPECT_EQ(labels.err,
            "line 2: column 8: warning: U+00E9 has no Spectrum character; its UTF-8 bytes are stored as they are\n"
            "line 2: Spectrum line 12, statement 1, column 14: ':' or the end of the line expected\n");
}

TEST(CheckCli, ARefusedLineWarnsOnce) {
  // Its columns come from encoding it a second time, which must not warn.
  TempDir dir;
  const Outcome out = convert_text(dir, "10 PRINT \"\\v\" x\n", {"-c"});
  EXPECT_EQ(out.status, 1);
  EXPECT_EQ(out.err,
            "line 1: warning: unknown escape `v', inserting literally\n"
            "line 1: Spectrum line 10, statement 1, column 15: ':' or the end of the line expected\n");
}

TEST(CheckCli, RefusalsComeBeforeAnErrorThatStopsTheRun) {
  TempDir dir;
  const Outcome out = convert_text(dir, "10 LET =5\n5 PRINT\n", {"-c"});
  EXPECT_EQ(out.status, 1);
  EXPECT_EQ(out.err,
            "line 1: Spectrum line 10, statement 1, column 8: a variable must follow LET\n"
            "line 2: line no. not greater than previous one\n");
}

TEST(CheckCli, AcceptedProgramIsTheSameBytesAsWithoutTheCheck) {
  TempDir dir;
  const std::string source =
      "10 FOR i=1 TO 10: PRINT AT i,i;\"*\";: NEXT i\n20 DEF FN f(x)=x*x: PRINT FN f(3.7e-3)\n";
  // With -e too: the check reads the numbers as typed, whatever their form.
  for (const Args& mode : {Args{}, Args{"-e"}}) {
    ASSERT_EQ(convert_text(dir, source, mode).status, 0);
    const std::string plain = read_file(dir.file("out.tap"));
    Args with_check = mode;
    with_check.push_back("-c");
    const Outcome checked = convert_text(dir, source, with_check);
    EXPECT_EQ(checked.status, 0);
    EXPECT_EQ(checked.err, "");
    EXPECT_EQ(read_file(dir.file("out.tap")), plain);
  }
}

}  // namespace
}  // namespace tapeloom::testing
