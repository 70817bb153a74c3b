// The command line that tapeloom and tapeloom-list share, typed into a shell
// as a user types it: arguments attached to their letter, long options in
// both forms, whole numbers, an output that is the input, and the options
// line of a listing that the converter takes back.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "process.h"

namespace tapeloom {
namespace {

using testing::Outcome;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

constexpr const char* kSource = "10 PRINT \"catch\"\n20 GO TO 10\n";

/// A folder with the programs on the PATH of the shell that runs commands
/// in it, so that a command reads as the user types it.
class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mkdir(dir_.file("bin").c_str(), 0700), 0);
    ASSERT_EQ(symlink(TAPELOOM_BINARY, dir_.file("bin/tapeloom").c_str()), 0);
    ASSERT_EQ(symlink(TAPELOOM_LIST_BINARY, dir_.file("bin/tapeloom-list").c_str()), 0);
    ASSERT_EQ(mkdir(dir_.file("here").c_str(), 0700), 0);
  }

  /// `name` in the work folder.
  std::string file(const std::string& name) const { return dir_.file("here/" + name); }

  /// Runs `command` with /bin/sh in the work folder, standard input empty.
  Outcome sh(const std::string& command) {
    return testing::run_program(
        {"/bin/sh", "-c", "PATH='" + dir_.file("bin") + "':$PATH && cd '" + dir_.file("here") + "' && " + command});
  }

  /// The tape that `options` make of `source`, from a file of their own.
  std::string tape(const std::string& options, const std::string& source = kSource) {
    write_file(dir_.file("reference.bas"), source);
    const Outcome made = sh("tapeloom " + options + " -o ../reference.tap ../reference.bas");
    EXPECT_EQ(made.status, 0) << made.err;
    return read_file(dir_.file("reference.tap"));
  }

  TempDir dir_;
};

TEST_F(CommandLine, TheIssuesDataLossCases) {
  // The option's argument is the rest of its word; the source stays as it was.
  write_file(file("victim.bas"), kSource);
  const Outcome victim = sh("tapeloom -ovictim.tap victim.bas </dev/null");
  EXPECT_EQ(victim.status, 0) << victim.err;
  EXPECT_EQ(read_file(file("victim.bas")), kSource);
  EXPECT_EQ(read_file(file("victim.tap")), tape(""));

  write_file(file("catch.bas"), kSource);
  ASSERT_EQ(sh("tapeloom -o catch.tap catch.bas").status, 0);
  const std::string catch_tap = read_file(file("catch.tap"));
  const Outcome listed = sh("tapeloom-list -ofoo.bas catch.tap");
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(read_file(file("catch.tap")), catch_tap);
  EXPECT_EQ(read_file(file("foo.bas")), sh("tapeloom-list catch.tap").out);

  // -a10 is auto-start line 10, and catch.bas the input, not standard input.
  const Outcome autostart = sh("tapeloom -a10 catch.bas");
  EXPECT_EQ(autostart.status, 0) << autostart.err;
  EXPECT_EQ(read_file(file("out.tap")), tape("-a 10"));
}

TEST_F(CommandLine, LongOptionsInBothForms) {
  write_file(file("catch.bas"), kSource);
  const std::string expected = tape("-n hello -a 10 -e");
  for (const char* command : {"tapeloom --output=a.tap --name=hello --autostart=10 --rom-numbers catch.bas",
                              "tapeloom --output a.tap --name hello --autostart 10 --rom-numbers catch.bas",
                              "tapeloom -oa.tap -nhello -ea10 catch.bas",
                              "tapeloom -o a.tap -n hello -a 10 -e -- catch.bas"}) {
    SCOPED_TRACE(command);
    std::remove(file("a.tap").c_str());
    const Outcome r = sh(command);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(file("a.tap")), expected);
  }
  ASSERT_EQ(sh("tapeloom -o catch.tap catch.bas").status, 0);
  const std::string listing = sh("tapeloom-list catch.tap").out;
  for (const char* command : {"tapeloom-list --output=l.bas catch.tap", "tapeloom-list --output l.bas -- catch.tap",
                              "tapeloom-list -ol.bas - <catch.tap"}) {
    SCOPED_TRACE(command);
    std::remove(file("l.bas").c_str());
    EXPECT_EQ(sh(command).status, 0);
    EXPECT_EQ(read_file(file("l.bas")), listing);
  }
}

TEST_F(CommandLine, FaultyWordsAreRefusedWithTheirMessage) {
  write_file(file("catch.bas"), kSource);
  const struct {
    const char* command;
    const char* err;
  } cases[] = {
      {"tapeloom -a ten catch.bas", "Auto-start line must be in the range 0 to 9999.\n"},
      {"tapeloom -a 20abc catch.bas", "Auto-start line must be in the range 0 to 9999.\n"},
      {"tapeloom --autostart= catch.bas", "Auto-start line must be in the range 0 to 9999.\n"},
      {"tapeloom -l -s 1O catch.bas", "Label start line must be in the range 0 to 9999.\n"},
      {"tapeloom -l -i2x catch.bas", "Label line incr. must be in the range 1 to 1000.\n"},
      {"tapeloom --verbose catch.bas", "Option `--verbose' not recognised.\n"},
      {"tapeloom --raw=yes catch.bas", "The `--raw' option takes no arg.\n"},
      {"tapeloom --output", "The `o' option takes a filename arg.\n"},
      {"tapeloom-list --extract", "The `x' option takes a folder arg.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const Outcome r = sh(c.command);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(read_file(file("catch.bas")), kSource);
  EXPECT_FALSE(access(file("out.tap").c_str(), F_OK) == 0) << "nothing was written";
}

TEST_F(CommandLine, AnOutputThatIsTheInputIsRefused) {
  write_file(file("in.bas"), kSource);
  write_file(file("code.bin"), "\x01\x02");
  ASSERT_EQ(sh("tapeloom -o in.tap in.bas").status, 0);
  const std::string in_tap = read_file(file("in.tap"));
  ASSERT_EQ(symlink("in.bas", file("soft.bas").c_str()), 0);
  ASSERT_EQ(link(file("in.bas").c_str(), file("hard.bas").c_str()), 0);
  ASSERT_EQ(symlink("/proc/self/fd/1", file("out").c_str()), 0);
  for (const char* command : {
           "tapeloom -o in.bas in.bas",
           "tapeloom -oin.bas in.bas",
           "tapeloom --output=./in.bas in.bas",
           "tapeloom -o soft.bas in.bas",
           "tapeloom -o in.bas soft.bas",
           "tapeloom -o hard.bas in.bas",
           "tapeloom -o \"$PWD/in.bas\" ../here/in.bas",
           "tapeloom -o out in.bas >>in.bas",   // a link to our own standard output, which is the input
           "tapeloom -o code.bin -b code.bin@32768 in.bas",
           "tapeloom -l -o in.bas in.bas",
           "tapeloom-list -o in.tap in.tap",
           "tapeloom-list -oin.tap ./in.tap",
       }) {
    SCOPED_TRACE(command);
    const Outcome r = sh(command);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Output file is the input file.\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read_file(file("in.bas")), kSource);
    EXPECT_EQ(read_file(file("in.tap")), in_tap);
    EXPECT_EQ(read_file(file("code.bin")), "\x01\x02");
  }
  // A file that -x would write over the input: the tape in a file named as
  // its program's listing.
  ASSERT_EQ(rename(file("in.tap").c_str(), file("in_tape.bas").c_str()), 0);
  ASSERT_EQ(sh("tapeloom -n in_tape -o in_tape.bas in.bas").status, 0);
  const std::string named = read_file(file("in_tape.bas"));
  const Outcome extract = sh("tapeloom-list -x . in_tape.bas");
  EXPECT_EQ(extract.status, 1);
  EXPECT_EQ(extract.err, "Output file is the input file.\n");
  EXPECT_EQ(read_file(file("in_tape.bas")), named);

  // Standard input and output are never the input; a new name is none.
  EXPECT_EQ(sh("tapeloom -o - in.bas >in.copy").status, 0);
  EXPECT_EQ(read_file(file("in.copy")), in_tap);
  EXPECT_EQ(sh("tapeloom -o new.tap - <in.bas").status, 0);
  EXPECT_EQ(read_file(file("new.tap")), in_tap);
  EXPECT_EQ(read_file(file("in.bas")), kSource);
}

TEST_F(CommandLine, TheListingsOptionsLineIsTakenBack) {
  // A tape with a name, an auto-start line and the ROM's numbers: its
  // listing converts back to the very tape without retyping the options.
  write_file(file("game.bas"), "10 PRINT .5\n20 GO TO 10\n");
  ASSERT_EQ(sh("tapeloom -n hello -a 10 -e -o game.tap game.bas").status, 0);
  const Outcome listed = sh("tapeloom-list -o listed.bas game.tap");
  ASSERT_EQ(listed.status, 0) << listed.err;
  ASSERT_NE(read_file(file("listed.bas")).find("\n# tapeloom -n hello -a 10 -e\n"), std::string::npos)
      << read_file(file("listed.bas"));
  const Outcome back = sh("tapeloom -o back.tap listed.bas");
  EXPECT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(read_file(file("back.tap")), read_file(file("game.tap")));
  // The command line overrides it, option by option.
  EXPECT_EQ(sh("tapeloom -a 20 -o back.tap listed.bas").status, 0);
  EXPECT_EQ(read_file(file("back.tap")), tape("-n hello -a 20 -e", "10 PRINT .5\n20 GO TO 10\n"));
  EXPECT_EQ(sh("tapeloom -n other -o back.tap - <listed.bas").status, 0);
  EXPECT_EQ(read_file(file("back.tap")), tape("-n other -a 10 -e", "10 PRINT .5\n20 GO TO 10\n"));
}

TEST_F(CommandLine, AListingOfA128ProgramIsCheckedForThe128) {
  // PLAY as a keyword makes the listing's options line say -m 128, so -c
  // checks it back for the 128; in a string or a comment it does not.
  write_file(file("music.bas"), "10 PLAY \"cde\": SPECTRUM\n20 GO TO 10\n");
  ASSERT_EQ(sh("tapeloom -n music -o music.tap music.bas").status, 0);
  ASSERT_EQ(sh("tapeloom-list -o listed.bas music.tap").status, 0);
  ASSERT_NE(read_file(file("listed.bas")).find("\n# tapeloom -n music -m 128\n"
                                               "# SPECTRUM and PLAY are keywords here: the program is for the 128 "
                                               "(-m 128)\n"),
            std::string::npos)
      << read_file(file("listed.bas"));
  // A raw image has no options line: the comment says it alone.
  ASSERT_EQ(sh("tapeloom -r -o music.raw music.bas").status, 0);
  ASSERT_EQ(sh("tapeloom-list -r -o raw_listed.bas music.raw").status, 0);
  EXPECT_EQ(read_file(file("raw_listed.bas")).rfind("# SPECTRUM and PLAY are keywords here", 0), 0u)
      << read_file(file("raw_listed.bas"));
  const Outcome back = sh("tapeloom -c -o back.tap listed.bas");
  EXPECT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(read_file(file("back.tap")), read_file(file("music.tap")));

  write_file(file("text.bas"), "10 PRINT \"\\{164}\": REM \\{163}\n");
  ASSERT_EQ(sh("tapeloom -n text -o text.tap text.bas").status, 0);
  ASSERT_EQ(sh("tapeloom-list -o text_listed.bas text.tap").status, 0);
  EXPECT_NE(read_file(file("text_listed.bas")).find("\n# tapeloom -n text\n10 "), std::string::npos)
      << read_file(file("text_listed.bas"));
}

TEST_F(CommandLine, WhatAnOptionsLineMayChoose) {
  const struct {
    const char* what;
    std::string source;
    const char* same_as;  ///< the options that give the same tape of the plain program
  } cases[] = {
      {"the first comment lines, before the first program line",
       "# program \"x\"\n\n# tapeloom -n hi -a 20\n10 PRINT \"catch\"\n20 GO TO 10\n", "-n hi -a 20"},
      {"never an output, a block file nor -r",
       "# tapeloom -o evil.tap -r -b evil.bin@1 -S evil.scr -n hi\n10 PRINT \"catch\"\n20 GO TO 10\n", "-n hi"},
      {"only the first options line", "# tapeloom -n one\n# tapeloom -n two -a 1\n" + std::string(kSource),
       "-n one"},
      {"not after a program line", "10 PRINT \"catch\"\n# tapeloom -n hi\n20 GO TO 10\n", ""},
      {"a word that is no option: a plain comment", "# tapeloom -n hi catch.bas\n" + std::string(kSource), ""},
      {"an unknown option: a plain comment", "# tapeloom -n hi --frames 10\n" + std::string(kSource), ""},
      {"an open quote: a plain comment", "# tapeloom -n 'hi\n" + std::string(kSource), ""},
      {"another program's options: a plain comment", "# tapeloom-list -o x.bas\n" + std::string(kSource), ""},
      {"labels mode with its numbering", "# tapeloom -l -s 10 -i 10 -a @top\n@top:\nPRINT \"catch\"\nGO TO @top\n",
       "-a 10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(file("src.bas"), c.source);
    const Outcome r = sh("tapeloom src.bas");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(file("out.tap")), tape(c.same_as));
    EXPECT_EQ(access(file("evil.tap").c_str(), F_OK), -1);
  }
  // A faulty value in it is refused, naming its line.
  write_file(file("src.bas"), "# program \"x\"\n# tapeloom -a ten\n" + std::string(kSource));
  const Outcome faulty = sh("tapeloom -o bad.tap src.bas");
  EXPECT_EQ(faulty.status, 1);
  EXPECT_EQ(faulty.err, "line 2: Auto-start line must be in the range 0 to 9999.\n");
  EXPECT_EQ(access(file("bad.tap").c_str(), F_OK), -1);
  // ... unless the command line gives that option.
  EXPECT_EQ(sh("tapeloom -a 5 -o bad.tap src.bas").status, 0);
}

}  // namespace
}  // namespace tapeloom
