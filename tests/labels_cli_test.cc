// Labels mode through the built program: whole programs converted with -l
// must give the very bytes of the same program written with line numbers,
// the rewind between the passes works on a redirected file but not on a
// pipe, and a failing labels-mode run writes nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "process.h"

// In the namespace of the helpers that run the programs.
namespace tapeloom::testing {
namespace {

/// Runs the program with `args` and standard input from `stdin_path`.
Outcome tapeloom(const Args& args, const std::string& stdin_path = "/dev/null") {
  // A run that is given no path reads /dev/null, so it can never wait on the terminal or take in
  // the test runner's own input.
  return run_program(command(TAPELOOM_BINARY, args), stdin_path);
}

/// Quotes `text` for the shell.
std::string quote(const std::string& text) {
  // Inside single quotes the shell takes every character as it stands except the quote itself. So
  // each quote in the text closes the string, adds an escaped quote and opens the string again:
  // a'b becomes 'a'\''b'.
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

/// Runs `command` with the shell.
Outcome shell(const std::string& command) { return run_program({"/bin/sh", "-c", command}); }

/// Converts `source` with `args`, writing the output to standard output.
Outcome convert_text(const TempDir& dir, const std::string& source, Args args) {
  // Each call overwrites the same in.txt, so one folder serves many conversions in turn. The tape
  // comes back in the outcome's `out`, and `args` is a copy, so the caller's list stays as it was.
  const std::string path = dir.file("in.txt");
  write_file(path, source);
  args.insert(args.end(), {"-o", "-", path});
  return tapeloom(args);
}

/// The example shipped with the program, as its numbered-mode twin: every
/// label reference replaced by the number its line gets with -s 10 -i 2.
/// It has to follow examples/maze.lbas.
const char* const kMazeNumbered =
    "10 REM one cell: a diagonal, one way or the other\n"
    "12 IF RND<.5 THEN PRINT AT y,x;\"/\";: RETURN\n"
    "14 PRINT AT y,x;\"\\\\\";: RETURN\n"
    "16 BORDER 0: PAPER 0: INK 4: BRIGHT 1: CLS\n"
    "18 LET mazes=0\n"
    "20 LET mazes=mazes+1\n"
    "22 FOR y=0 TO 20\n"
    "24   FOR x=0 TO 31\n"
    "26     GO SUB 10\n"
    "28   NEXT x\n"
    "30 NEXT y\n"
    "32 PRINT AT 21,0; INK 7;\"Maze \";mazes;\": a key for more\";\n"
    "34 PAUSE 0: CLS\n"
    "36 GO TO 20\n";

TEST(LabelsCli, ProgramsMatchTheirNumberedTwins) {
  struct Case {
    const char* what;
    std::string labels;
    Args labels_args;
    std::string numbered;
    Args numbered_args;
  };
  // The comment line and the empty line take no number, which leaves eight numbered lines: @show
  // is on the first, @main on the fourth and @end on the eighth. The @show inside the REM must
  // come through as plain text, so the twin spells it the same way.
  const std::string program =
      "# a subroutine first, then the main loop\n"
      "@show: REM show @show\n"
      "PRINT i;\" \";\n"
      "RETURN\n"
      "\n"
      "@main:\n"
      "FOR i=1 TO 3\n"
      "  GO SUB @show\n"
      "NEXT i\n"
      "IF INKEY$=\"\" THEN GO TO @main\n"
      "@end: STOP\n";
  // Builds the twin for a given start and step. A % and one digit in a body stand for the number
  // of the line with that index, counted from 0: with start 10 and step 2, %0 becomes 10 and %3
  // becomes 10 + 3 * 2 = 16. One digit is enough for eight lines.
  auto numbered = [](int start, int step) {
    const char* const bodies[] = {"REM show @show", "PRINT i;\" \";", "RETURN", "FOR i=1 TO 3",
                                  "GO SUB %0", "NEXT i", "IF INKEY$=\"\" THEN GO TO %3", "STOP"};
    std::string text;
    for (int i = 0; i < 8; ++i) {
      std::string body = bodies[i];
      if (const size_t at = body.find('%'); at != std::string::npos) {
        body.replace(at, 2, std::to_string(start + (body[at + 1] - '0') * step));
      }
      text += std::to_string(start + i * step) + " " + body + "\n";
    }
    return text;
  };
  const std::string maze = read_file(std::string(TAPELOOM_SOURCE_DIR) + "/examples/maze.lbas");
  // The twin's -a value is the number the label's line gets: @main, index 3, is 10 + 3 * 2 = 16 or
  // 9000 + 3 * 100 = 9300, and @end, index 7, is 10 + 7 * 2 = 24. In the override row the plain
  // number comes last, so the label must win by its kind and not by its position.
  const Case cases[] = {
      {"defaults", program, {"-l"}, numbered(10, 2), {}},
      {"an auto-start label", program, {"-l", "-a", "@main"}, numbered(10, 2), {"-a", "16"}},
      {"the label overrides -a with a number", program, {"-l", "-a", "@end", "-a", "5"}, numbered(10, 2),
       {"-a", "24"}},
      {"-s and -i, raw output", program, {"-lr", "-s", "100", "-i", "10"}, numbered(100, 10), {"-r"}},
      {"-s 0 -i 1 and a tape name", program, {"-l", "-s", "0", "-i", "1", "-n", "LABELS"}, numbered(0, 1),
       {"-n", "LABELS"}},
      {"four-digit numbers", program, {"-l", "-s", "9000", "-i", "100", "-a", "@main"}, numbered(9000, 100),
       {"-a", "9300"}},
      {"CR LF line ends", "@a:CLS\r\nGO TO @a\r\n", {"-l"}, "10 CLS\n12 GO TO 10\n", {}},
      {"the example", maze, {"-l", "-a", "@start"}, kMazeNumbered, {"-a", "16"}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome labels = convert_text(dir, c.labels, c.labels_args);
    const Outcome twin = convert_text(dir, c.numbered, c.numbered_args);
    EXPECT_EQ(labels.status, 0);
    EXPECT_EQ(labels.err, "");
    // If the twin fails to convert there is nothing to compare with, so the row stops here. The
    // check for output that isn't empty keeps two empty results from passing as a match.
    ASSERT_EQ(twin.status, 0) << twin.err;
    EXPECT_FALSE(twin.out.empty());
    EXPECT_EQ(labels.out, twin.out);
  }
}

TEST(LabelsCli, StandardInputMustRewind) {
  struct Case {
    const char* what;
    std::string source;
    std::string command;  ///< %i: the input file, %t: the program, %o: the output file
    std::string err;      ///< empty: the run succeeds
  };
  const std::string good = "@top:CLS\nGO TO @top\n";
  const Case cases[] = {
      {"a pipe", good, "cat %i | %t -l -o %o", "Need seekable input for label support\n"},
      {"a pipe and '-'", good, "cat %i | %t -l -o %o -", "Need seekable input for label support\n"},
      {"a pipe: the errors of pass 1 first", "GO TO @nowhere\n10 CLS\n", "cat %i | %t -l -o %o",
       "line 2: line number used in labels mode\n"},
      {"a redirected file", good, "%t -l -o %o <%i", ""},
      {"a redirected file and '-'", good, "%t -l -o %o - <%i", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string in = dir.file("in.lbas"), out = dir.file("out.tap");
    write_file(in, c.source);
    std::string command = c.command;
    // Every command must hold each of the three marks, since `replace` throws when `find` comes
    // back with npos. Only the first occurrence of a mark is filled in.
    for (const auto& [mark, value] : {std::pair{"%i", in}, std::pair{"%t", std::string(TAPELOOM_BINARY)},
                                      std::pair{"%o", out}}) {
      command.replace(command.find(mark), 2, quote(value));
    }
    // A pipeline's exit status is that of its last command, so the status seen here is the
    // program's and not that of cat.
    const Outcome outcome = shell(command);
    EXPECT_EQ(outcome.err, c.err);
    if (!c.err.empty()) {
      EXPECT_EQ(outcome.status, 1);
      EXPECT_FALSE(std::filesystem::exists(out)) << "an output file was written";
      continue;
    }
    EXPECT_EQ(outcome.status, 0);
    // The same file given by name needs no redirection, so its tape is the reference for the
    // redirected runs.
    const Outcome named = tapeloom({"-l", "-o", "-", in});
    ASSERT_EQ(named.status, 0);
    EXPECT_EQ(read_file(out), named.out);
  }
}

TEST(LabelsCli, FailedRunsWriteNothing) {
  struct Case {
    const char* what;
    std::string source;
    Args args;
    std::string err;
  };
  // Numbered from 0 in steps of 1, 10000 lines just fit, as 0 to 9999; the last of these 10001
  // would get 10000.
  std::string lines;
  for (int i = 0; i < 10001; ++i) lines += "CLS\n";
  // With -s 9999 the first line still fits and the second, at the default step of 2, would be
  // 10001.
  const Case cases[] = {
      {"an auto-start label in numbered mode", "10 CLS\n", {"-a", "@x"},
       "Auto-start label specified, but not using labels!\n"},
      {"an undefined auto-start label", "@y:CLS\n", {"-l", "-a", "@x"}, "Auto-start label is undefined\n"},
      {"an undefined reference on the last line", "@y:CLS\nGO TO @x\n", {"-l"}, "line 2: undefined label\n"},
      {"numbers past 9999 with -s 9999", "CLS\nCLS\n", {"-l", "-s", "9999"},
       "Generated line number is >9999 - try using `-s 1 -i 1'\n"},
      {"10001 lines with -s 0 -i 1", lines, {"-l", "-s", "0", "-i", "1"},
       "Generated line number is >9999 - too many lines!\n"},
  };
  const std::string kept = "kept as it was";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string in = dir.file("in.txt"), out = dir.file("out.tap");
    write_file(in, c.source);
    // The output file exists beforehand, so a run that truncated it before finding the fault would
    // show up as a change in its contents.
    write_file(out, kept);
    Args args = c.args;
    args.insert(args.end(), {"-o", out, in});
    const Outcome outcome = tapeloom(args);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(read_file(out), kept);
  }
}

}  // namespace
}  // namespace tapeloom::testing
