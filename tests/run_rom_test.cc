// The ROM-level table: small programs converted by tapeloom and run by
// tapeloom-run on OpenSE and on the real 48K ROM, each with the report and
// the top of the screen the ROM gives. The Spectrum is the judge: what is
// expected here is what its PRINT shows. The lower screen (rows 22 and 23)
// holds the ROM's own wording of the report, which differs between ROMs,
// so only the rows above it are compared.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_cli.h"

namespace tapeloom::run::cli {
namespace {

struct RomCase {
  const char* name;
  const char* source;
  std::vector<std::string> convert_options;  ///< for tapeloom
  std::vector<std::string> run_options;      ///< for tapeloom-run
  const char* report;                        ///< the first output line
  std::vector<std::string> screen;           ///< the top rows of the screen
};

const std::vector<RomCase>& rom_cases() {
  static const std::vector<RomCase> cases = {
      // One row each: a row of the screen holds 32 characters.
      {"literal_forms",
       "10 PRINT 7;\" \";-1.5;\" \";.25;\" \";1e5;\" \";2.5E-3\n"
       "20 PRINT 65535;\" \";65536;\" \";1E10;\" \";-.5e-3\n"
       "30 PRINT 3e-39;\" \";1.7e38;\" \";0.1;\" \";.01\n"
       "40 PRINT 123456789;\" \";12345678\n"
       "50 PRINT 1/3;\" \";.00001;\" \";.000001;\" \";-0\n",
       {}, {}, "0 OK, 50:1",
       {"7 -1.5 0.25 100000 .0025", "65535 65536 1E+10 -.0005", "3E-39 1.7E+38 0.1 .01",
        "1.2345679E+8 12345678", "0.33333333 .00001 1E-6 0"}},
      {"keyword_spellings",
       "10 print \"a\";: Print \"b\";: PRINT \"c\"\n"
       "20 goto 40\n"
       "30 STOP\n"
       "40 Go Sub 100: GOTO 50\n"
       "50 GOSUB 100: go to 60\n"
       "60 RANDOMIZE 1: rAnDoMiZe: IF NOT pi<3 THEN print \"pi\"\n"
       "65 randomise 1: open #4,\"s\": PRINT #4;\"four\": close#4: OPEN#5,\"s\": CLOSE #5\n"
       "70 DEF FN a(x)=x: deffn b(x)=x+1: PRINT FN a(1); FN b(1)\n"
       "80 STOP\n"
       "100 PRINT \"sub\": RETURN\n",
       {}, {}, "9 STOP statement, 80:1", {"abc", "sub", "sub", "pi", "four", "12"}},
      {"bin",
       "10 PRINT BIN 101;\" \";BIN 0x1F;\" \";BIN 0;\" \";BIN 11111111;\" \";BIN 0XFF00;\" \";BIN 1\n",
       {}, {}, "0 OK, 10:1", {"5 31 0 255 65280 1"}},
      {"escapes",
       "10 PRINT CODE \"\\a\";\" \";CODE \"\\u\";\" \";CODE \"\\*\";\" \";CODE \"\\::\";\" \";CODE \"\\  \";\" \";CODE \"\\\\\"\n"
       "20 POKE USR \"a\",255: PRINT \"\\:.\\\\\\*\\@\"\n",
       {}, {}, "0 OK, 20:2", {"144 164 127 143 128 92", "\\:.\\\\\\*@"}},
      {"def_fn",
       "10 DEF FN f(x)=x*x+1\n"
       "20 DEF FN h(x,y)=SQR (x*x+y*y)\n"
       "30 DEF FN c$(a$,n)=a$(n TO )\n"
       "40 PRINT FN f(3);\" \";FN h(3,4);\" \";FN c$(\"tapeloom\",5);\" \";FN f(FN f(1))\n",
       {}, {}, "0 OK, 40:1", {"10 5 loom 5"}},
      {"labels_mode",
       "@start: CLS\n"
       "   FOR i=1 TO 3\n"
       "   GO SUB @show\n"
       "   NEXT i\n"
       "   STOP\n"
       "@show: PRINT i;\" squared is \";i*i\n"
       "   RETURN\n",
       {"-l"}, {}, "9 STOP statement, 18:1", {"1 squared is 1", "2 squared is 4", "3 squared is 9"}},
      // From line 20, as the header says: from line 10 it would STOP.
      {"auto_start",
       "10 PRINT \"ten\": STOP\n"
       "20 CLS: PRINT \"twenty\"\n",
       {"-a", "20"}, {}, "0 OK, 20:2", {"twenty", ""}},
      {"run_without_auto_start",
       "10 PRINT \"ten\"\n"
       "20 PRINT \"twenty\"\n",
       {}, {}, "0 OK, 20:1", {"ten", "twenty"}},
      {"lines_0_and_9999",
       "0 PRINT \"zero\"\n"
       "9999 PRINT \"last\"\n",
       {}, {}, "0 OK, 9999:1", {"zero", "last"}},
      {"error_report",
       "10 LET a=1\n"
       "20 PRINT \"before\": PRINT 1/(a-1)\n",
       {}, {}, "6 Number too big, 20:2", {"before"}},
      // The printer's stream has no input: the ROM reports J before it
      // would wait for a key.
      {"input_from_the_printer",
       "10 LET x=1\n"
       "20 INPUT #3;x\n",
       {"-a", "10"}, {}, "J Invalid I/O device, 20:1", {}},
      // Keys in UTF-8, each typed with the keys that give it (Graphics
      // mode for the blocks), and what the ROM got shown with -u and without.
      {"utf8_keys_and_screen",
       "10 INPUT LINE a$: PRINT a$;CODE a$(1);CODE a$(3);CODE a$(4);CODE a$(5)\n",
       {}, {"-u", "-k", "\xC2\xA3\xE2\x86\x91\xC2\xA9\xE2\x96\x98\xE2\x96\x88\\n"}, "0 OK, 10:2",
       {"\xC2\xA3\xE2\x86\x91\xC2\xA9\xE2\x96\x98\xE2\x96\x88" "96127130143"}},
      {"utf8_keys_ascii_screen",
       "10 INPUT LINE a$: PRINT a$\n",
       {}, {"-k", "\xC2\xA3\xE2\x86\x91\xC2\xA9\xE2\x96\x98\xE2\x96\x88[1\\n"}, "0 OK, 10:2",
       {"`^\\*\\' \\::[1"}},
      {"input_from_keys",
       "10 INPUT \"name? \";n$\n"
       "20 PRINT \"Hello \";n$\n"
       "30 PAUSE 0: PRINT \"done\"\n",
       {}, {"-k", "Ada\\n "}, "0 OK, 30:2", {"Hello Ada", "done"}},
  };
  return cases;
}

class RomTable : public ::testing::TestWithParam<Rom> {};

TEST_P(RomTable, ProgramsGiveTheirReportAndScreen) {
  TAPELOOM_NEED_ROM(GetParam());
  proc::TempDir work;
  for (const RomCase& c : rom_cases()) {
    SCOPED_TRACE(c.name);
    const std::string tap = convert(work, c.name, c.source, c.convert_options);
    std::vector<std::string> args = {"-R", rom_path(GetParam())};
    args.insert(args.end(), c.run_options.begin(), c.run_options.end());
    args.push_back(tap);
    const proc::Outcome r = run_tool(args);
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 25u) << r.out << r.err;
    EXPECT_EQ(lines[0], c.report) << r.out;
    for (size_t i = 0; i < c.screen.size(); ++i) {
      EXPECT_EQ(lines[1 + i], c.screen[i]) << "row " << i << "\n" << r.out;
    }
  }
}

TEST_P(RomTable, NegativeControls) {
  TAPELOOM_NEED_ROM(GetParam());
  proc::TempDir work;
  const std::string tap = convert(work, "seven", "10 PRINT 7\n");
  std::string bytes = proc::read_file(tap);
  // The hidden form of 7 (0E 00 00 07 00 00) made 8: the ROM prints the
  // hidden number, not the digits. The block checksum is mended with it.
  const std::string seven("\x0E\x00\x00\x07\x00\x00", 6);
  const size_t at = bytes.find(seven);
  ASSERT_NE(at, std::string::npos);
  bytes[at + 3] = 8;
  bytes[bytes.size() - 1] = static_cast<char>(bytes[bytes.size() - 1] ^ 7 ^ 8);
  proc::write_file(work.file("eight.tap"), bytes);
  proc::Outcome r = run_tool({"-R", rom_path(GetParam()), work.file("eight.tap")});
  ASSERT_GE(lines_of(r.out).size(), 2u) << r.err;
  EXPECT_EQ(lines_of(r.out)[0], "0 OK, 10:1");
  EXPECT_EQ(lines_of(r.out)[1], "8");
  EXPECT_EQ(r.status, 0);

  // The same with the checksum left as it was: the ROM's LOAD refuses it.
  bytes[bytes.size() - 1] = static_cast<char>(bytes[bytes.size() - 1] ^ 7 ^ 8);
  proc::write_file(work.file("broken.tap"), bytes);
  r = run_tool({"-R", rom_path(GetParam()), work.file("broken.tap")});
  ASSERT_GE(lines_of(r.out).size(), 1u) << r.err;
  EXPECT_EQ(lines_of(r.out)[0], "R Tape loading error, 0:1");
  EXPECT_EQ(r.status, 2);
}

// What tapeloom's warnings about the start say, the ROM does: an auto-start
// line that names no line starts the program at the next line, one with no
// line after it runs nothing, and the tape of an empty program does not load.
TEST_P(RomTable, StartsAsTheWarningsSay) {
  TAPELOOM_NEED_ROM(GetParam());
  struct Case {
    const char* name;
    const char* source;
    std::vector<std::string> options;
    const char* warning;  ///< tapeloom's standard error
    const char* report;   ///< the first output line of the run
    std::vector<std::string> screen;  ///< its top rows; none: nothing ran
  };
  const Case cases[] = {
      {"next_line", "10 PRINT \"ten\"\n1000 CLS: PRINT \"thousand\"\n1010 PRINT \"ten-ten\"\n", {"-a", "999"},
       "warning: -a 999 names no line of the program: the Spectrum starts at the next line, 1000\n", "0 OK, 1010:1",
       {"thousand", "ten-ten", ""}},
      {"before_the_first", "10 CLS: PRINT \"ten\"\n", {"-a", "0"},
       "warning: -a 0 names no line of the program: the Spectrum starts at the next line, 10\n", "0 OK, 10:2", {"ten", ""}},
      {"after_the_last", "10 PRINT \"ten\"\n20 PRINT \"twenty\"\n", {"-a", "21"},
       "warning: -a 21 names no line of the program, and no line follows it: the program does nothing\n",
       "0 OK, 0:1", {}},
      {"label_after_the_last", "PRINT \"ten\"\n@end:\n", {"-l", "-a", "@end"},
       "warning: -a @end (line 12) names no line of the program, and no line follows it: the program does "
       "nothing\n",
       "0 OK, 0:1", {}},
      {"empty", "# nothing\n", {"-a", "10"},
       "warning: the program is empty: the 48K's LOAD \"\" stops at its empty data block with R Tape loading "
       "error\n",
       "R Tape loading error, 0:1", {}},
  };
  proc::TempDir work;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bas = work.file(std::string(c.name) + ".bas");
    const std::string tap = work.file(std::string(c.name) + ".tap");
    proc::write_file(bas, c.source);
    std::vector<std::string> argv = {TAPELOOM_BINARY};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    argv.insert(argv.end(), {"-o", tap, bas});
    const proc::Outcome made = proc::run_program(argv);
    EXPECT_EQ(made.status, 0);
    EXPECT_EQ(made.err, c.warning);
    const proc::Outcome r = run_tool({"-R", rom_path(GetParam()), tap});
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 25u) << r.out << r.err;
    EXPECT_EQ(lines[0], c.report);
    for (size_t i = 0; i < c.screen.size(); ++i) {
      EXPECT_EQ(lines[1 + i], c.screen[i]) << "row " << i << "\n" << r.out;
    }
    if (c.screen.empty()) {
      // Nothing ran: the upper screen holds only the line LOAD printed, on
      // its second row ("Program:" on the 48K, "Basic:" on OpenSE).
      for (size_t row = 0; row < 22; ++row) {
        if (row != 1) {
          EXPECT_EQ(lines[1 + row], "") << "row " << row << "\n" << r.out;
        }
      }
    }
  }
}

// The variables as -v shows them against the same values PRINTed by the
// ROM: our own number printing must agree with the Spectrum's. 22 values,
// one a row of the upper screen, which would ask "scroll?" after that.
TEST_P(RomTable, VariablesReadBackAsPrintShowsThem) {
  TAPELOOM_NEED_ROM(GetParam());
  const std::vector<std::string> values = {
      "0",      "1",        "-1",      "1/3",     "2/3",    "-1.5",   "PI",     "1e10",
      "123456789", "1234567890", "1e-5", "1e-6", ".1",  "-65535", "1.7e38",
      "3e-39",  "EXP 1",    "SQR 2",   "99999999", "0.00012345", "7/11", "-1e-10",
  };
  std::string source = "10 DIM z(2)\n";
  for (size_t i = 0; i < values.size(); ++i) {
    source += std::to_string(20 + i) + " LET v" + std::to_string(i) + "=" + values[i] + ": PRINT v" +
              std::to_string(i) + "\n";
  }
  proc::TempDir work;
  const std::string tap = convert(work, "values", source);
  const proc::Outcome r = run_tool({"-R", rom_path(GetParam()), "-v", tap});
  const std::vector<std::string> lines = lines_of(r.out);
  ASSERT_EQ(lines.size(), 1 + 24 + 1 + values.size()) << r.out << r.err;
  EXPECT_EQ(lines[25], "z(2) = 0, 0");
  for (size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(lines[26 + i], "v" + std::to_string(i) + " = " + lines[1 + i]) << values[i];
  }
}

// Every kind of variable, as the ROM lays it out in the variables area.
TEST_P(RomTable, VariablesOfEveryKind) {
  TAPELOOM_NEED_ROM(GetParam());
  proc::TempDir work;
  const std::string tap = convert(work, "kinds",
                                  "10 DIM a(2,3): LET a(2,3)=5: LET a(1,1)=-.5\n"
                                  "20 DIM b$(2,3): LET b$(1)=\"ab\": LET s$=\"q\"\"x\\\\\\a\"\n"
                                  "30 LET total=7: FOR i=1 TO 9 STEP 2: NEXT i\n"
                                  "40 FOR j=5 TO 1 STEP -1: GO TO 50\n"
                                  "50 STOP\n");
  const proc::Outcome r = run_tool({"-R", rom_path(GetParam()), "-v", tap});
  const std::vector<std::string> lines = lines_of(r.out);
  ASSERT_EQ(lines.size(), 31u) << r.out << r.err;
  EXPECT_EQ(lines[0], "9 STOP statement, 50:1");
  const std::vector<std::string> expected = {
      "a(2,3) = -0.5, 0, 0, 0, 0, 5",
      "b$(2,3) = \"ab \", \"   \"",
      "s$ = \"q\"\"x\\\\\\a\"",
      "total = 7",
      "i = 11 (FOR, TO 9 STEP 2, loop at 30:3)",
      "j = 5 (FOR, TO 1 STEP -1, loop at 40:2)",
  };
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 25, lines.end()), expected);
}

INSTANTIATE_TEST_SUITE_P(Roms, RomTable, ::testing::Values(Rom::opense, Rom::rom48),
                         [](const ::testing::TestParamInfo<Rom>& info) { return rom_name(info.param) == "48K" ? std::string("Rom48") : std::string("OpenSE"); });

}  // namespace
}  // namespace tapeloom::run::cli
