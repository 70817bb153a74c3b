// tapeloom-renum through the built program: the text goes from a file or
// standard input to standard output or a file, the warnings to standard
// error, and a refused source or option writes nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "process.h"

// In the namespace of the helpers that run the programs.
namespace tapeloom::testing {
namespace {

/// Runs tapeloom-renum with `args` and standard input from `stdin_path`.
Outcome renum(const Args& args, const std::string& stdin_path = "/dev/null") {
  // Standard output and standard error come back as separate strings in the Outcome, which lets
  // the tests check the text and the warnings apart.
  return run_program(command(TAPELOOM_RENUM_BINARY, args), stdin_path);
}

/// The files in `dir`.
std::vector<std::string> files_in(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
  // directory_iterator yields entries in no specified order, so the names are sorted before a test
  // compares them with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

const std::string kHello = std::string(TAPELOOM_SOURCE_DIR) + "/examples/hello.bas";

TEST(RenumCli, RenumbersTheExampleFromAFileAndFromStandardInput) {
  const std::string original = read_file(kHello);
  // Every number ten times its own, the one GO TO too.
  std::string expected;
  for (size_t at = 0; at < original.size();) {
    // One past the newline, so each piece keeps its line end. The example must end in a newline:
    // otherwise find gives npos, adding 1 wraps to 0, and the loop starts over without end.
    const size_t end = original.find('\n', at) + 1;
    std::string line = original.substr(at, end - at);
    // A zero before the first blank multiplies the line number by ten, 80 becoming 800. That
    // equals renumbering from 100 in steps of 100 only because the source counts in tens from 10.
    // Lines that don't start with a digit stay as they are.
    if (std::isdigit(static_cast<unsigned char>(line[0]))) line.insert(line.find(' '), "0");
    // The last character is the newline, so the zero goes in just before it and GO TO 20 becomes
    // GO TO 200.
    if (line.ends_with("GO TO 20\n")) line.insert(line.size() - 1, "0");
    expected += line;
    at = end;
  }
  // Guards the expectation itself: if the example lost this jump, the comparison below would pass
  // without testing any renumbered reference.
  ASSERT_NE(expected.find("\n800 GO TO 200\n"), std::string::npos);
  // Both runs get the example on standard input, but only the one with "-" names it as the source.
  for (const Args& args : {Args{"-s", "100", "-i", "100", kHello}, Args{"-s", "100", "-i", "100", "-"}}) {
    const Outcome out = renum(args, kHello);
    EXPECT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(out.err, "");
    EXPECT_EQ(out.out, expected);
  }
}

TEST(RenumCli, WarnsOnStandardErrorAndStillWrites) {
  TempDir dir;
  const std::string in = dir.file("in.bas");
  write_file(in, "10 GO TO 15: GO TO n\n20 STOP\n");
  const Outcome out = renum({in});
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(out.out, "10 GO TO 20: GO TO n\n20 STOP\n");
  EXPECT_EQ(out.err,
            "line 1: column 10: warning: GO TO 15 reaches line 20, now 20\n"
            "line 1: column 20: warning: computed GO TO target left as it is\n");
}

TEST(RenumCli, WritesAFileWholeOrNotAtAll) {
  TempDir dir;
  const std::string in = dir.file("in.bas"), out = dir.file("out.bas");
  write_file(in, "5 GO TO 5\n");
  Outcome run = renum({"-o", out, in});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(read_file(out), "10 GO TO 10\n");
  // A refused source, then refused numbers: the file stays, nothing else appears.
  write_file(in, "5 PRINT\n3 PRINT\n");
  run = renum({"-o", out, in});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "line 2: line no. not greater than previous one\n");
  write_file(in, "5 PRINT\n6 PRINT\n");
  // Two lines from 9999 in the default step of 10 would put the second at 10009, past the highest
  // line number.
  run = renum({"-o", out, "-s", "9999", in});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "renumbering lines 5 to 6 from 9999 in steps of 10 would pass 9999 (the last would be 10009)\n");
  // Still the result of the first, successful run, so neither refusal truncated or replaced the
  // output.
  EXPECT_EQ(read_file(out), "10 GO TO 10\n");
  // An endless input is refused at its limit rather than filling the memory.
  run = renum({"-o", out, "/dev/zero"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "the input is larger than 16 MB: not renumbered\n");
  EXPECT_EQ(read_file(out), "10 GO TO 10\n");
  // The exact listing also catches a temporary file left beside the output by a refused run.
  EXPECT_EQ(files_in(dir), (std::vector<std::string>{"in.bas", "out.bas"}));
}

TEST(RenumCli, ToLabelsAndBack) {
  const Outcome labels = renum({"--to-labels", kHello});
  EXPECT_EQ(labels.status, 0) << labels.err;
  // rfind with position 0 can match only at the very start, which makes this a prefix test.
  EXPECT_EQ(labels.out.rfind("# tapeloom -l -s 10 -i 10\n", 0), 0u);
  TempDir dir;
  const std::string lbas = dir.file("hello.lbas");
  write_file(lbas, labels.out);
  const Outcome back = renum({"--to-numbers", lbas});
  EXPECT_EQ(back.status, 0) << back.err;
  // The round trip must restore the example byte for byte, spacing and line numbers included.
  EXPECT_EQ(back.out, read_file(kHello));
  const Outcome refused = renum({lbas});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "the source is in labels mode (-l): use --to-numbers\n");
}

TEST(RenumCli, RefusesFaultyOptions) {
  const std::pair<Args, const char*> cases[] = {
      {{"-s"}, "The `s' option takes a line number arg.\n"},
      {{"-i"}, "The `i' option takes a line step arg.\n"},
      {{"-f"}, "The `f' option takes a line number arg.\n"},
      {{"-t"}, "The `t' option takes a line number arg.\n"},
      {{"-o"}, "The `o' option takes a filename arg.\n"},
      {{"-s", "10000"}, "Start line must be in the range 0 to 9999.\n"},
      {{"-s", "1x"}, "Start line must be in the range 0 to 9999.\n"},
      {{"-i", "0"}, "Line step must be in the range 1 to 9999.\n"},
      {{"-f", "-1"}, "First line must be in the range 0 to 9999.\n"},
      {{"-t", ""}, "Last line must be in the range 0 to 9999.\n"},
      {{"-f", "30", "-t", "20"}, "The first line (-f) comes after the last (-t).\n"},
      {{"-q"}, "Option `q' not recognised.\n"},
      {{"--to-labels", "-s", "10"},
       "The `--to-labels' option chooses the start and step itself: it takes no -s, -i, -f or -t.\n"},
      {{"-f", "10", "--to-numbers"}, "The `--to-numbers' option numbers every line: it takes no -f or -t.\n"},
  };
  for (const auto& [args, message] : cases) {
    const Outcome out = renum(args, kHello);
    // The case's first argument is printed on failure, to tell which row of the table failed.
    EXPECT_EQ(out.status, 1) << args[0];
    EXPECT_EQ(out.err, message);
    EXPECT_EQ(out.out, "");
  }
  // -h prints the usage but exits with 1, whereas --help exits with 0.
  const Outcome usage = renum({"-h"});
  EXPECT_EQ(usage.status, 1);
  EXPECT_NE(usage.out.find("usage: tapeloom-renum [-h] [-f first]"), std::string::npos);
  EXPECT_EQ(renum({"--help"}).status, 0);
  EXPECT_EQ(renum({"--version"}).out.rfind("tapeloom-renum ", 0), 0u);
  EXPECT_EQ(renum({kHello, kHello}).status, 1);  // two inputs: the usage text
}

}  // namespace
}  // namespace tapeloom::testing
