/*
 * Feeds argument lists held in memory to parse_run_options and checks the RunSettings it fills,
 * the RunCommand it returns or the exact text of the Error it throws. Each case goes through
 * parse(), which puts the program name in front. Most cases start from fresh settings, so that
 * what is checked comes from that command line or from the defaults. The ROM test also changes the
 * process environment, so its steps depend on their order.
 */
#include "run/run_options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tapeloom.h"

namespace tapeloom::run {
namespace {

// Takes the words by value, so that inserting argv[0] leaves the caller's list as it was. The
// array has no closing null pointer, unlike the argv of main, so the parser has to go by argc.
RunCommand parse(RunSettings& settings, std::vector<const char*> words) {
  words.insert(words.begin(), "tapeloom-run");
  return parse_run_options(settings, static_cast<int>(words.size()), words.data());
}

TEST(RunOptions, ShortAndLongFormsAndDefaults) {
  RunSettings plain;
  ASSERT_EQ(parse(plain, {"game.tap"}), RunCommand::run);
  EXPECT_EQ(plain.rom, TAPELOOM_DEFAULT_ROM);
  EXPECT_EQ(plain.frames, 500);
  EXPECT_EQ(plain.tape, "game.tap");
  EXPECT_FALSE(plain.vars || plain.raw || plain.utf8 || !plain.png.empty() || !plain.keys.empty());

  RunSettings s;
  // The letters of "-vru" are three flags in one word. The C++ literal "y\\n" is three characters,
  // y, backslash and n, which decode to two. A lone "-" is the tape operand, not an option.
  ASSERT_EQ(parse(s, {"-vru", "-f", "20", "-k", "y\\n", "-p", "a.png", "-R", "my.rom", "-"}), RunCommand::run);
  EXPECT_TRUE(s.vars && s.raw && s.utf8);
  EXPECT_EQ(s.frames, 20);
  EXPECT_EQ(s.keys, "y\n");
  EXPECT_EQ(s.png, "a.png");
  EXPECT_EQ(s.rom, "my.rom");
  EXPECT_EQ(s.tape, "-");

  RunSettings l;
  // The keys here are two backslashes, which decode to one.
  ASSERT_EQ(parse(l, {"--vars", "--raw", "--utf8", "--frames", "7", "--keys", "\\\\", "--png", "b.png", "--rom", "r",
                      "t"}),
            RunCommand::run);
  EXPECT_TRUE(l.vars && l.raw && l.utf8);
  EXPECT_EQ(l.frames, 7);
  EXPECT_EQ(l.keys, "\\");
  EXPECT_EQ(l.png, "b.png");
  EXPECT_EQ(l.rom, "r");

  RunSettings attached;
  // In "-vf20" the v takes no argument, so the scan goes on to f, which takes the rest, "20". A
  // long option splits at its first "=", leaving "x=y" as the ROM name, and after "--" the word
  // "-t" is a tape file.
  ASSERT_EQ(parse(attached, {"-vf20", "--keys=a", "-pc.png", "--rom=x=y", "--", "-t"}), RunCommand::run);
  EXPECT_TRUE(attached.vars);
  EXPECT_EQ(attached.frames, 20);
  EXPECT_EQ(attached.keys, "a");
  EXPECT_EQ(attached.png, "c.png");
  EXPECT_EQ(attached.rom, "x=y");
  EXPECT_EQ(attached.tape, "-t");
}

TEST(RunOptions, TheMachineAndItsRoms) {
  RunSettings plain;
  ASSERT_EQ(parse(plain, {"t"}), RunCommand::run);
  EXPECT_EQ(plain.machine, MachineKind::spectrum48);
  EXPECT_FALSE(plain.rom_named);

  RunSettings two;
  // Short and long forms count together: the first ROM named goes to rom and the second to rom1,
  // in command-line order.
  ASSERT_EQ(parse(two, {"-m", "128", "-R", "zero", "--rom=one", "t"}), RunCommand::run);
  EXPECT_EQ(two.machine, MachineKind::spectrum128);
  EXPECT_EQ(two.rom, "zero");
  EXPECT_EQ(two.rom1, "one");

  RunSettings one;
  ASSERT_EQ(parse(one, {"--machine", "128", "-Rboth", "t"}), RunCommand::run);
  EXPECT_EQ(one.rom, "both");
  EXPECT_EQ(one.rom1, "");

  RunSettings back;
  // The last -m wins, so the earlier 128 leaves no demand for its ROMs behind.
  ASSERT_EQ(parse(back, {"-m", "128", "-m", "48", "t"}), RunCommand::run);
  EXPECT_EQ(back.machine, MachineKind::spectrum48);

  // Without -R the 128's ROMs are the environment's.
  setenv(kRom128Env0, "env0", 1);
  setenv(kRom128Env1, "env1", 1);
  RunSettings by_env;
  ASSERT_EQ(parse(by_env, {"-m128", "t"}), RunCommand::run);
  EXPECT_EQ(by_env.rom, "env0");
  EXPECT_EQ(by_env.rom1, "env1");
  // With only the first variable left, the pair is incomplete, and -m 128 must throw rather than
  // run with one ROM.
  unsetenv(kRom128Env1);
  RunSettings half;
  EXPECT_THROW(parse(half, {"-m", "128", "t"}), Error);
  // The environment belongs to the whole process, so the second variable goes too before other
  // tests run.
  unsetenv(kRom128Env0);

  // An unknown or empty machine, a second ROM for the 48, and a third ROM even for the 128.
  for (const std::vector<const char*>& words :
       std::vector<std::vector<const char*>>{{"-m", "16", "t"},
                                             {"-m", "", "t"},
                                             {"-R", "a", "-R", "b", "t"},
                                             {"-m", "128", "-R", "a", "-R", "b", "-R", "c", "t"}}) {
    RunSettings s;
    EXPECT_THROW(parse(s, words), Error) << words[1];
  }
}

TEST(RunOptions, DebuggingOptions) {
  RunSettings s;
  // The breakpoints keep their command-line order. One without a statement gets statement 0, which
  // cannot be mistaken for a given one because those start at 1. "0:127" tries the lowest line
  // with the highest statement.
  ASSERT_EQ(parse(s, {"-t", "-b", "10", "--break", "20:3", "-b", "0:127", "--break-count", "4", "--profile", "t"}),
            RunCommand::run);
  EXPECT_TRUE(s.watch.trace && s.watch.profile);
  ASSERT_EQ(s.watch.breaks.size(), 3u);
  EXPECT_EQ(s.watch.breaks[0].line, 10);
  EXPECT_EQ(s.watch.breaks[0].statement, 0);
  EXPECT_EQ(s.watch.breaks[1].line, 20);
  EXPECT_EQ(s.watch.breaks[1].statement, 3);
  EXPECT_EQ(s.watch.breaks[2].statement, 127);
  EXPECT_EQ(s.watch.break_count, 4);
  EXPECT_TRUE(s.trace_file.empty());

  RunSettings attached;
  ASSERT_EQ(parse(attached, {"-tb10:2", "--break=30", "--break-count=2", "--trace-file=x", "t"}), RunCommand::run);
  ASSERT_EQ(attached.watch.breaks.size(), 2u);
  EXPECT_EQ(attached.watch.breaks[0].statement, 2);
  EXPECT_EQ(attached.watch.breaks[1].line, 30);
  EXPECT_EQ(attached.watch.break_count, 2);
  EXPECT_EQ(attached.trace_file, "x");
#ifdef TAPELOOM_SNAPSHOTS
  RunSettings z;
  // The upper-case ending shows that the format is recognised whatever the case of the letters.
  ASSERT_EQ(parse(z, {"-za.SZX", "t"}), RunCommand::run);
  EXPECT_EQ(z.snapshot, "a.SZX");
  ASSERT_EQ(parse(z, {"--snapshot", "b.sna", "t"}), RunCommand::run);
  EXPECT_EQ(z.snapshot, "b.sna");
  try {
    // The name is refused while the options are parsed, before any tape is run.
    parse(z, {"-z", "a.tap", "t"});
    ADD_FAILURE() << "-z a.tap";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "The snapshot file `a.tap' must be named .z80, .szx or .sna.");
  }
#endif

  RunSettings f;
  // Naming a trace file turns the trace on without -t, but neither the profile nor a breakpoint.
  ASSERT_EQ(parse(f, {"--trace-file", "t.txt", "t"}), RunCommand::run);
  EXPECT_TRUE(f.watch.trace);
  EXPECT_EQ(f.trace_file, "t.txt");
  EXPECT_FALSE(f.watch.profile || !f.watch.breaks.empty());
}

TEST(RunOptions, UsageAndFaults) {
  // No tape at all, -h even with a tape, and two tapes all end in the usage text.
  for (const auto& words : std::vector<std::vector<const char*>>{{}, {"-h", "t"}, {"a", "b"}}) {
    RunSettings s;
    EXPECT_EQ(parse(s, words), RunCommand::usage);
  }
  RunSettings s;
  // Neither --help nor --version goes on to a run: the first needs no tape, and the second ignores
  // the one given.
  EXPECT_EQ(parse(s, {"--help"}), RunCommand::help);
  EXPECT_EQ(parse(s, {"--version", "t"}), RunCommand::version);
  struct Fault { std::vector<const char*> words; const char* message; };
  // A missing argument is reported under the option's letter even when the long name was typed, so
  // "--rom" gives `R'; --break-count has no letter and keeps its long name. The counts 0 and
  // 1000001 lie just outside the range, and "12x" and "1e3" show that the whole word must be
  // digits. "-5" after -f is its argument, not another option.
  const Fault faults[] = {
      {{"-x", "t"}, "Option `x' not recognised."},
      {{"--colour", "t"}, "Option `--colour' not recognised."},
      {{"-f"}, "The `f' option takes a frame count arg."},
      {{"--rom"}, "The `R' option takes a filename arg."},
      {{"-k"}, "The `k' option takes a keys arg."},
      {{"-p", "", "t"}, "The `p' option takes a filename arg."},
      {{"-f", "0", "t"}, "Frame count must be in the range 1 to 1000000."},
      {{"-f", "1000001", "t"}, "Frame count must be in the range 1 to 1000000."},
      {{"-f", "12x", "t"}, "Frame count must be in the range 1 to 1000000."},
      {{"-f", "-5", "t"}, "Frame count must be in the range 1 to 1000000."},
      {{"--frames=", "t"}, "Frame count must be in the range 1 to 1000000."},
      {{"-f1e3", "t"}, "Frame count must be in the range 1 to 1000000."},
      {{"--png=", "t"}, "The `p' option takes a filename arg."},
      {{"--vars=1", "t"}, "The `--vars' option takes no arg."},
      {{"-k", "a\\tb", "t"}, "Unknown escape in the keys: only \\n (ENTER), \\\\ (a backslash), \\wN, \\hN, \\uN, \\r and \\d are known."},
      {{"-b"}, "The `b' option takes a breakpoint arg."},
      {{"--break-count"}, "The `--break-count' option takes a count arg."},
      {{"--trace-file"}, "The `--trace-file' option takes a filename arg."},
      {{"--trace-file", "", "t"}, "The `--trace-file' option takes a filename arg."},
      {{"-b", "10", "--break-count", "0", "t"}, "Break count must be in the range 1 to 1000000000."},
      {{"-b", "10", "--break-count", "1000000001", "t"}, "Break count must be in the range 1 to 1000000000."},
      {{"--break-count", "2", "t"}, "The `--break-count' option needs a breakpoint (-b)."},
      {{"-k", "a\\", "t"}, "Unknown escape in the keys: only \\n (ENTER), \\\\ (a backslash), \\wN, \\hN, \\uN, \\r and \\d are known."},
  };
  // A breakpoint is a line number, with a statement after a colon.
  for (const char* word : {"", "x", "10x", "-1", "10000", "10:", "10:0", "10:128", ":3", "10:2:1", " 10", "10 "}) {
    RunSettings s;
    try {
      // Even "-1" is taken as the argument of -b. The words 10000, 10:0 and 10:128 lie just past
      // the limits, and a blank on either side is refused.
      parse(s, {"-b", word, "t"});
      ADD_FAILURE() << "no error for -b '" << word << "'";
    } catch (const Error& e) {
      // The message quotes the word exactly as given, so the expected text is built from it.
      EXPECT_EQ(std::string(e.what()), "Bad breakpoint `" + std::string(word) +
                                           "': give a line number 0 to 9999, or LINE:STATEMENT with a statement 1 to 127.");
    }
  }
  for (const Fault& f : faults) {
    RunSettings s;
    try {
      // Reaching the next line means that nothing was thrown; the failure noted there does not
      // stop the loop, so the remaining faults are still tried.
      parse(s, f.words);
      ADD_FAILURE() << "no error for " << f.message;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), f.message);
    }
  }
}

}  // namespace
}  // namespace tapeloom::run
