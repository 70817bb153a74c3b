// Whole programs through the built tapeloom binary, byte for byte: the
// translation stages seen from the command line.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "process.h"

namespace {

using tapeloom::testing::Outcome;
using tapeloom::testing::read_file;
using tapeloom::testing::run_program;
using tapeloom::testing::TempDir;
using tapeloom::testing::write_file;

/// Bytes as upper-case hexadecimal pairs, for readable failures.
std::string hex_of(const std::string& bytes) {
  std::string text;
  // Room for two digits and the terminating null, with one byte to spare.
  char pair[4];
  // The bytes must be read as unsigned: where char is signed, 0x80 would otherwise reach %02X as
  // FFFFFF80 and be cut to "FFF".
  for (unsigned char b : bytes) {
    std::snprintf(pair, sizeof pair, "%02X", b);
    if (!text.empty()) text += ' ';
    text += pair;
  }
  return text;
}

/// Converts `source` with `options` from a file into a file.
Outcome convert(const TempDir& dir, const std::string& source, std::vector<std::string> options,
                std::string& output) {
  write_file(dir.file("in.bas"), source);
  std::vector<std::string> argv = {TAPELOOM_BINARY};
  argv.insert(argv.end(), options.begin(), options.end());
  // The file names are the same on each call, so a test that converts twice in one directory
  // reuses out.tap.
  argv.insert(argv.end(), {"-o", dir.file("out.tap"), dir.file("in.bas")});
  Outcome outcome = run_program(argv);
  output = read_file(dir.file("out.tap"));
  return outcome;
}

TEST(TranslateCli, OverviewWorkedExample) {
  // "10 PRINT 1": 38 bytes, exactly as the Overview's road of one line.
  TempDir dir;
  std::string output;
  const Outcome outcome = convert(dir, "10 PRINT 1\n", {}, output);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  // Two tape blocks, each behind a two-byte length: 2 + 19 for the header and 2 + 15 for the
  // program make 38. The size is checked apart from the bytes, so a lost or extra byte shows as a
  // plain number.
  EXPECT_EQ(output.size(), 38u);
  EXPECT_EQ(hex_of(output),
            "13 00 00 00 20 20 20 20 20 20 20 20 20 20 0D 00 00 80 0D 00 80 "
            "0F 00 FF 00 0A 09 00 F5 31 0E 00 00 01 00 00 0D 3A");
}

// The lower-case keyword and the CR LF line end must leave no mark: the expected bytes are those
// of "10 PRINT 1" converted from file to file.
TEST(TranslateCli, StandardInputToStandardOutput) {
  TempDir dir;
  write_file(dir.file("in.bas"), "10 print 1\r\n");
  const Outcome outcome = run_program({TAPELOOM_BINARY, "-o", "-"}, dir.file("in.bas"));
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(hex_of(outcome.out),
            "13 00 00 00 20 20 20 20 20 20 20 20 20 20 0D 00 00 80 0D 00 80 "
            "0F 00 FF 00 0A 09 00 F5 31 0E 00 00 01 00 00 0D 3A");
}

TEST(TranslateCli, RawImageOfAProgram) {
  TempDir dir;
  std::string output;
  const Outcome outcome = convert(dir,
                                  "# a comment\n"
                                  "10 REM demo\n"
                                  "20 LET a=-1.5: PRINT \"A B\";a12\n"
                                  "30 DEF FN p(x,y)=x*y\n"
                                  "40 PRINT \\a;\\::;BIN 101\n",
                                  {"-r"}, output);
  EXPECT_EQ(outcome.status, 0);
  // Graphics characters are no PRINT items on the 48K.
  EXPECT_EQ(outcome.err, "warning: 1 line would be refused by the 48K's editor: line 5; -c shows where and why\n");
  EXPECT_EQ(hex_of(output),
            "00 0A 06 00 EA 64 65 6D 6F 0D "
            "00 14 19 00 F1 61 3D 2D 31 2E 35 0E 81 40 00 00 00 3A F5 22 41 20 42 22 3B 61 31 32 0D "
            "00 1E 18 00 CE 70 28 78 0E 00 00 00 00 00 2C 79 0E 00 00 00 00 00 29 3D 78 2A 79 0D "
            "00 28 10 00 F5 90 3B 8F 3B C4 31 30 31 0E 00 00 05 00 00 0D");
}

TEST(TranslateCli, NamedTapeWithAutoStart) {
  // Streams held in variables and CHR$/STR$ before a letter.
  TempDir dir;
  std::string output;
  const Outcome outcome = convert(dir,
                                  "10 OPEN #s,\"s\": PRINT #s;CHR$c;STR$c\n"
                                  "20 GO TO 10\n",
                                  {"-n", "streams", "-a", "10"}, output);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(hex_of(output),
            "13 00 00 00 73 74 72 65 61 6D 73 20 20 20 23 00 0A 00 23 00 45 "
            "25 00 FF 00 0A 11 00 D3 73 2C 22 73 22 3A F5 23 73 3B C2 63 3B C1 63 0D "
            "00 14 0A 00 EC 31 30 0E 00 00 0A 00 00 0D 70");
}

// GOSUB and RANDOMISE are accepted as spellings of GO SUB and RANDOMIZE. 2e-39 lies below 2^-128,
// about 2.94e-39, and must be neither refused nor turned into zero. 1e5 is above 65535, so it
// needs the floating-point form, while 0x1F fits the short integer form.
TEST(TranslateCli, NumbersAndKeywords) {
  TempDir dir;
  std::string output;
  const Outcome outcome = convert(dir,
                                  "1 IF a<>b THEN GOSUB 2e-39\n"
                                  "2 LET x=VAL$ \"1\"+1e5: RANDOMISE USR BIN 0x1F\n",
                                  {"-r"}, output);
  EXPECT_EQ(outcome.status, 0);
  // The 48K's editor takes neither a string added to a number nor BIN 0x.
  EXPECT_EQ(outcome.err, "warning: 1 line would be refused by the 48K's editor: line 2; -c shows where and why\n");
  EXPECT_EQ(hex_of(output),
            // IF a<>b THEN GO SUB 2e-39 (stored as 2^-128)
            "00 01 12 00 FA 61 C9 62 CB ED 32 65 2D 33 39 0E 01 00 00 00 00 0D "
            // LET x=VAL$ "1"+1e5: RANDOMIZE USR BIN 0x1F
            "00 02 20 00 F1 78 3D AE 22 31 22 2B 31 65 35 0E 91 43 50 00 00 3A F9 C0 C4 30 78 31 46 0E "
            "00 00 1F 00 00 0D");
}

TEST(TranslateCli, RomNumbersOption) {
  // -e: the 48K editor's forms, here for .5 and 0.1; without it the exact ones.
  TempDir dir;
  const std::string source = "10 PRINT INT (.5*2);0.1\n";
  std::string rom;
  const Outcome with_e = convert(dir, source, {"-e", "-r"}, rom);
  EXPECT_EQ(with_e.status, 0);
  EXPECT_EQ(with_e.err, "");
  // Only the fractions differ between the two runs: .5 ends in 7F FF FF FF here against 80 00 00
  // 00 00 below, and 0.1 ends in CC against CD. The whole number 2 is stored alike.
  EXPECT_EQ(hex_of(rom),
            "00 0A 1F 00 F5 BA 28 2E 35 0E 7F 7F FF FF FF 2A 32 0E 00 00 02 00 00 29 3B "
            "30 2E 31 0E 7D 4C CC CC CC 0D");
  std::string exact;
  EXPECT_EQ(convert(dir, source, {"-r"}, exact).status, 0);
  EXPECT_EQ(hex_of(exact),
            "00 0A 1F 00 F5 BA 28 2E 35 0E 80 00 00 00 00 2A 32 0E 00 00 02 00 00 29 3B "
            "30 2E 31 0E 7D 4C CC CC CD 0D");
}

TEST(TranslateCli, WarningLetsTheRunGoOn) {
  TempDir dir;
  std::string output;
  const Outcome outcome = convert(dir, "10 PRINT \"\\v\"\n", {"-r"}, output);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "line 1: warning: unknown escape `v', inserting literally\n");
  // The backslash is dropped and the v kept, so one character stands between the two quotes (22).
  EXPECT_EQ(hex_of(output), "00 0A 05 00 F5 22 76 22 0D");
}

TEST(TranslateCli, ErrorsEndTheRunWithoutOutput) {
  struct Case {
    std::string source;
    std::string err;
  };
  const Case cases[] = {
      {"10 PRINT\n20 PRINT BIN 2\n", "line 2: bad BIN number\n"},
      {"10 PRINT BIN 0x:\n", "line 1: bad BIN 0x... number\n"},
      {"10 PRINT 1e400\n", "line 1: exponent out of range (number too big)\n"},
      {"10 PRINT \\ x\n", "line 1: invalid block graphics escape\n"},
      {"10 PRINT 1\n\n30 PRINT 1" + std::string(310, '0') + "\n",
       "line 3: exponent out of range (number too big)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    // A fresh directory for each case, so that an out.tap found below can only come from this run.
    TempDir dir;
    std::string output;
    const Outcome outcome = convert(dir, c.source, {}, output);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, c.err);
    // The first case has a good line before the bad one, so this also shows that no partial tape
    // is left behind.
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.tap")));
  }
}

TEST(TranslateCli, LineTooBig) {
  std::string body;
  // Each "1:" takes 8 bytes: the digit, the number marker, five bytes of value and the colon. 126
  // of them make 1008; the last 1 adds 7 and the line end 1, giving 1016, or 0x03F8, the length in
  // the line's four-byte head.
  for (int i = 0; i < 126; ++i) body += "1:";
  TempDir dir;
  std::string output;
  Outcome outcome = convert(dir, "10 " + body + "1\n", {"-r"}, output);
  EXPECT_EQ(outcome.status, 0);
  ASSERT_EQ(output.size(), 4u + 1016u);
  EXPECT_EQ(hex_of(output.substr(0, 4)), "00 0A F8 03");
  // One blank after the last number is enough to pass the limit. The out.tap of the first run may
  // still be there, so only the status and the message are checked.
  outcome = convert(dir, "10 " + body + "1 \n", {"-r"}, output);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "line 1: line too big\n");
}

}  // namespace
