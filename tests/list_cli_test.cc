// The built tapeloom-list: its options, its exit statuses (0 exact, 3 listed
// but not exact, 1 error with nothing written), every reason for a line or
// a header that does not come back, every malformed input with its message,
// and the whole way round through both programs.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "list_cli.h"
#include "process.h"
#include "list/test_bytes.h"
#include "version.h"

namespace tapeloom::list {
namespace {

using namespace test_bytes;
using tapeloom::testing::Outcome;
using tapeloom::testing::read_file;
using tapeloom::testing::run_program;
using tapeloom::testing::TempDir;
using tapeloom::testing::write_file;

// Built from the iterator pair rather than a C string, so zero bytes, which tapes are full of,
// stay in the result.
std::string text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

using ListCli = ListerTest;

// Each example goes through convert, list and convert again, and the last tape must equal the
// first byte for byte. The second conversion takes its options from the listing's own "# tapeloom"
// line, so the name and auto-start line in the header have to survive the trip as well as the
// program.
TEST_F(ListCli, ExamplesGoAllTheWayRound) {
  namespace fs = std::filesystem;
  // Counts the sources tried. Without the check after the loop, a folder with no .bas file would
  // let the test pass having compared nothing.
  int examples = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(TAPELOOM_SOURCE_DIR) / "examples")) {
    if (entry.path().extension() != ".bas") continue;
    SCOPED_TRACE(entry.path().filename().string());
    const std::string source = read_file(entry.path().string());
    // The apostrophe and the blank in the name force the lister to quote it for a shell: It's
    // becomes 'It'\''s in the listing, and options_line must undo exactly that to get the name
    // back.
    const std::string tape = convert(source, {"-n", "It's " + entry.path().stem().string(), "-a", "10"});
    const Outcome listed = list({}, Bytes(tape.begin(), tape.end()));
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.err, "");
    // rfind with position 0 can match only at the very start, so this is a prefix test. The rest
    // of the name differs from one example to the next and is left open.
    EXPECT_EQ(listed.out.rfind("# program \"It's ", 0), 0u) << listed.out;
    EXPECT_NE(listed.out.find(", auto-start line 10\n# tapeloom -n 'It'\\''s "), std::string::npos) << listed.out;
    // convert reuses the same "src.bas" and "out" files on each call. The comparison still holds
    // because `tape` is a copy of the first output, read before this call overwrites it.
    EXPECT_EQ(convert(listed.out, options_line(listed.out)), tape) << listed.out;
    ++examples;
  }
  EXPECT_GT(examples, 0);
}

// The listing is converted back with no options at all, so whatever makes the result a +3 file
// again, auto-start line included, has to come out of the listing's text.
TEST_F(ListCli, APlus3FileComesBackAsOneFromItsListingAlone) {
  const std::string source = read_file(std::string(TAPELOOM_SOURCE_DIR) + "/examples/hello.bas");
  // One case with an auto-start line and one without. Their sizes, 3 and 1, are enough to tell
  // them apart in a failure trace.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"-3", "-a", "10"}, {"-3"}}) {
    SCOPED_TRACE(args.size());
    const std::string file = convert(source, args);
    const Outcome listed = list({}, Bytes(file.begin(), file.end()));
    EXPECT_EQ(listed.status, 0) << listed.err;
    const std::vector<std::string> words = options_line(listed.out);
    // Fatal, unlike the checks around it, because calling back() on an empty vector is undefined;
    // options_line returns an empty one when the listing has no "# tapeloom" line.
    ASSERT_FALSE(words.empty()) << listed.out;
    EXPECT_EQ(words.back(), "-3") << listed.out;
    EXPECT_EQ(convert(listed.out, {}), file) << listed.out;
  }
}

TEST_F(ListCli, SourcesOnlyTheExactListingGivesBackGoAllTheWayRound) {
  // The third source sits on a limit: "10 DEFFN a(x)=x+" is 16 characters, so kMaxLineText - 16
  // letters fill the line to exactly kMaxLineText, the newline not counted. In the fourth, each
  // "\xF5" is a literal of its own because the 'a' of "at" is a hex digit and would otherwise be
  // read as part of the escape.
  const std::string sources[] = {
      "10 LET PREMIUM=1: REM PRINT IT\n",
      "10 PRINT \"\x10\x02red\x11\x07\": PRINT \\REM 1\n20 PRINT \\\" 2 a b: PRINT \"a\\\"b c\"\n",
      "10 DEFFN a(x)=x+" + std::string(kMaxLineText - 16, 'y') + "\n",
      "10 \"\xF5" "at\"\xF5" "at\"\xF5" "at\n",
  };
  for (const std::string& source : sources) {
    SCOPED_TRACE(source);
    const std::string tape = convert(source, {"-n", "exact"});
    const Outcome listed = list({}, Bytes(tape.begin(), tape.end()));
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.err, "");
    // Only a whole-tape comparison proves the listing exact. Text that merely looks the same could
    // still be stored as different bytes, for example a keyword as a token instead of as letters.
    EXPECT_EQ(convert(listed.out, options_line(listed.out)), tape) << listed.out;
  }
}

// One small tape is read in three ways, from a named file, from standard input by default and from
// standard input as "-", and each must give the same text.
TEST_F(ListCli, InputOutputAndOptions) {
  const Bytes tape = program_tape("IO", record(10, cat({k("print"), lit("1", 1)})));
  const std::string expected = "# program \"IO\"\n# tapeloom -n IO\n10 PRINT 1\n";
  EXPECT_EQ(list({}, tape).out, expected);
  write_file(dir_.file("stdin"), text(tape));
  // These command lines are built by hand because list() puts an input file's path on the command,
  // which would keep the program from reading standard input.
  for (const std::vector<std::string>& argv : {std::vector<std::string>{TAPELOOM_LIST_BINARY},
                                               std::vector<std::string>{TAPELOOM_LIST_BINARY, "-"}}) {
    const Outcome piped = run_program(argv, dir_.file("stdin"));
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.out, expected);
  }
  // With -o the listing goes to the file alone, so standard output must stay empty.
  const Outcome to_file = list({"-o", dir_.file("listing")}, tape);
  EXPECT_EQ(to_file.status, 0);
  EXPECT_EQ(to_file.out, "");
  EXPECT_EQ(read_file(dir_.file("listing")), expected);
  // The input here is a bare line record with no tape blocks around it. There is no header to take
  // a name from, so the listing has neither of the two comment lines expected above.
  const Outcome raw = list({"-r"}, record(10, cat({k("print"), lit("1", 1)})));
  EXPECT_EQ(raw.status, 0);
  EXPECT_EQ(raw.out, "10 PRINT 1\n");
}

// The short -h prints the usage on standard output but exits with 1, and two input files get the
// same text and status. LongHelpAndVersion pins the other half: --help prints the same text and
// exits with 0.
TEST_F(ListCli, UsageAndBadOptions) {
  const Outcome help = run_program({TAPELOOM_LIST_BINARY, "-h"});
  EXPECT_EQ(help.status, 1);
  EXPECT_NE(help.out.find("usage: tapeloom-list [-hru] [-o output_file] [-x folder] [input_file]\n"), std::string::npos);
  EXPECT_EQ(run_program({TAPELOOM_LIST_BINARY, "a", "b"}).out, help.out);
  EXPECT_EQ(run_program({TAPELOOM_LIST_BINARY, "a", "b"}).status, 1);
  // Full command lines again. Through list(), the input path would follow a bare -o or -x and
  // could be taken as its missing argument.
  const struct {
    std::vector<std::string> argv;
    std::string err;
  } cases[] = {
      {{TAPELOOM_LIST_BINARY, "-q"}, "Option `q' not recognised.\n"},
      {{TAPELOOM_LIST_BINARY, "-x"}, "The `x' option takes a folder arg.\n"},
      {{TAPELOOM_LIST_BINARY, "-o"}, "The `o' option takes a filename arg.\n"},
      {{TAPELOOM_LIST_BINARY, dir_.file("missing")}, "Couldn't open input file.\n"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = run_program(c.argv);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_EQ(outcome.out, "");
  }
}

TEST_F(ListCli, LongHelpAndVersion) {
  const Outcome usage = run_program({TAPELOOM_LIST_BINARY, "-h"});
  const Outcome help = run_program({TAPELOOM_LIST_BINARY, "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, usage.out);
  EXPECT_NE(help.out.find("       tapeloom-list --help | --version\n"), std::string::npos) << help.out;
  EXPECT_EQ(help.err, "");
  // The -r in front shows that --version is still honoured after another option, and that no input
  // file is needed for it.
  const Outcome version = run_program({TAPELOOM_LIST_BINARY, "-r", "--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "tapeloom-list " + std::string(TAPELOOM_VERSION) + "\n");
  EXPECT_EQ(version.err, "");
  const Outcome unknown = run_program({TAPELOOM_LIST_BINARY, "--verbose"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.err, "Option `--verbose' not recognised.\n");
}

// Two limits apply to a line, the length of its text when listed and the number of bytes stored.
// The second body, 1100 letters, is over both 491 and 1023, and the storage note must be the one
// that comes first.
TEST_F(ListCli, LinesThatDoNotComeBack) {
  const struct {
    const char* what;
    Bytes body;
    std::string listed;  ///< the line as listed
    std::string note;    ///< the first note
  } cases[] = {
      {"a line too long to list", Bytes(600, 'a'), "10 aaaa",
       "line 10: its listing is 600 characters long after the line number, more than the 491 the converter reads"},
      {"a line too long to store", Bytes(1100, 'a'), "10 aaaa",
       "line 10: the line holds 1100 bytes, more than the converter stores in a line (1023)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome outcome = list({"-r"}, record(10, c.body));
    EXPECT_EQ(outcome.status, 3);
    // The line is still listed although it cannot be converted back; only its start is compared,
    // as the rest is a long run of the same letter.
    EXPECT_EQ(outcome.out.rfind(c.listed, 0), 0u) << outcome.out;
    // Cuts standard error at its first newline, since the count of lines that do not come back is
    // printed in the same stream.
    EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n')), c.note);
    EXPECT_NE(outcome.err.find("1 of 1 lines do not convert back identically\n"), std::string::npos);
  }
}

TEST_F(ListCli, NumberFormsTheConverterDoesNotWriteComeBackAsByteEscapes) {
  // A number form inside a string, or one with no digits before it, is
  // listed as its bytes' escapes, which the converter stores as they are.
  for (const Bytes& body : {cat({k("print"), b("\""), form(5), b("\"")}), cat({k("go to"), form(5)})}) {
    // The image is a raw program, so both directions use -r and the comparison covers the line
    // records alone, with no tape header involved.
    const Bytes image = record(10, body);
    const Outcome listed = list({"-r"}, image);
    EXPECT_EQ(listed.status, 0) << listed.err;
    // These are the six bytes of the number 5 in the Spectrum's short integer form: the marker 14,
    // a zero, the sign byte 0, then 5 and 0 as the value with its low byte first, and a closing
    // zero.
    EXPECT_NE(listed.out.find("\\{14}\\{0}\\{0}\\{5}\\{0}\\{0}"), std::string::npos) << listed.out;
    EXPECT_EQ(convert(listed.out, {"-r"}), std::string(image.begin(), image.end()));
  }
}

TEST_F(ListCli, HiddenNumbersOtherThanTheirTextsComeBack) {
  // The digits as unknown escapes, which start no literal, the number's
  // bytes as they are, its zeros as byte escapes.
  // (A filled DEF FN value slot is named in a comment instead and listed as
  // zeros: list_numbers_cli_test.cc.)
  for (const Bytes& body : {cat({k("randomize"), k("usr"), b("0"), form(32768)}),
                            cat({k("print"), b("1+"), form(3)})}) {
    const Bytes image = record(10, body);
    const Outcome listed = list({"-r"}, image);
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find("\\{0}"), std::string::npos) << listed.out;
    // Equality of the raw bytes is what shows that the hidden value survived; a converter that
    // worked the number out again from the digits would store another one.
    EXPECT_EQ(convert(listed.out, {"-r"}), std::string(image.begin(), image.end()));
  }
}

TEST_F(ListCli, ByteEscapesGoAllTheWayRound) {
  // Colour codes in a string, written as the byte escapes the lister writes
  // for them: tapeloom -> tapeloom-list -> tapeloom gives the same tape.
  const std::string tape =
      convert("10 PRINT \"\\{16}\\{2}red\\{17}\\{0x06}\\{22}\\{1}\\{2}x\": GO TO \\{14}\\{0}\\{0}\\{5}\\{0}\\{0}\n", {});
  // Escapes stay escapes with and without -u, so one expected text serves both runs.
  for (const std::vector<std::string>& options : {std::vector<std::string>{}, std::vector<std::string>{"-u"}}) {
    const Outcome listed = list(options, Bytes(tape.begin(), tape.end()));
    EXPECT_EQ(listed.status, 0) << listed.err;
    // The source wrote one code as \{0x06} and the listing gives \{6}: the byte is kept, not the
    // spelling, and the lister writes these codes in decimal.
    EXPECT_NE(listed.out.find("10 PRINT \"\\{16}\\{2}red\\{17}\\{6}\\{22}\\{1}\\{2}x\": GO TO \\{14}\\{0}\\{0}\\{5}\\{0}\\{0}\n"),
              std::string::npos)
        << listed.out;
    EXPECT_EQ(convert(listed.out, {}), tape);
  }
}

// The first source opens with a UTF-8 byte order mark. It is a literal of its own because the '1'
// of the line number would otherwise continue the last hex escape.
TEST_F(ListCli, Utf8SourcesGoAllTheWayRound) {
  // The lister writes the decoded codes in ASCII (` for the pound sign, ^
  // for the up arrow, \* and the block escapes), which come back the same.
  const std::string tape = convert(
      "\xEF\xBB\xBF" "10 PRINT \"£5 ©1982 ↑\";2↑3\n20 PRINT \"▝▘▀▗▐▚▜▖▞▌▛▄▟▙█\": REM £ and ↑\n", {});
  const Outcome listed = list({}, Bytes(tape.begin(), tape.end()));
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_NE(listed.out.find("10 PRINT \"`5 \\*1982 ^\";2^3\n"), std::string::npos) << listed.out;
  EXPECT_EQ(convert(listed.out, {}), tape);
  // In a REM comment escapes are not decoded: the copyright sign and the
  // block graphic are listed as their raw bytes, which come back as typed.
  const std::string rem = convert("10 REM ©▌\n", {});
  const Outcome rem_listed = list({}, Bytes(rem.begin(), rem.end()));
  EXPECT_EQ(rem_listed.status, 0) << rem_listed.err;
  // Only the bytes are compared here, not the listed text, because the raw bytes in the comment
  // are not valid UTF-8 to search for.
  EXPECT_EQ(convert(rem_listed.out, {}), rem);
}

TEST_F(ListCli, UTF8ListingsGoAllTheWayRound) {
  // With -u the same tapes are listed in UTF-8, a pound sign typed as a
  // backtick included, and come back the same; the options line is the same.
  const std::string tape = convert(
      "10 PRINT \"£5 `6 ©1982 ↑\";2↑3;2^3: PRINT \"\\{16}\\{2}\\{17}\\{6}red \\  \\a\"\n"
      "20 PRINT \"▝▘▀▗▐▚▜▖▞▌▛▄▟▙█\": REM £ © ▌ ↑ ` ^ \\*\n"
      "30 LET a£=1: PRINT a`\n",
      {"-n", "utf8", "-a", "10"});
  const Outcome ascii = list({}, Bytes(tape.begin(), tape.end()));
  const Outcome listed = list({"-u"}, Bytes(tape.begin(), tape.end()));
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.err, "");
  EXPECT_EQ(listed.out.substr(0, listed.out.find("\n10 ")), ascii.out.substr(0, ascii.out.find("\n10 ")));
  // A typed £ and a typed backtick are one code on the tape, so both come back as £, and likewise
  // ↑ and ^ both come back as ↑. The source's spelling is lost but the tape is not changed.
  EXPECT_NE(listed.out.find("10 PRINT \"£5 £6 ©1982 ↑\";2↑3;2↑3: PRINT \"\\{16}\\{2}\\{17}\\{6}red \\  \\a\"\n"),
            std::string::npos)
      << listed.out;
  // In the comment too: UTF-8 is decoded there, escapes are not.
  EXPECT_NE(listed.out.find("20 PRINT \"▝▘▀▗▐▚▜▖▞▌▛▄▟▙█\": REM £ © ▌ ↑ £ ↑ \\*\n"), std::string::npos)
      << listed.out;
  EXPECT_NE(listed.out.find("30 LET a£=1: PRINT a£\n"), std::string::npos) << listed.out;
  // Searches the whole listing, so with the next check it also catches an ASCII spelling left in a
  // line that no other expectation quotes.
  EXPECT_EQ(listed.out.find('`'), std::string::npos);
  EXPECT_EQ(listed.out.find('^'), std::string::npos);
  // The options are given by hand, the same as for the first conversion. The listing in UTF-8 and
  // the ASCII one must both lead to the same tape.
  EXPECT_EQ(convert(listed.out, {"-n", "utf8", "-a", "10"}), tape);
  EXPECT_EQ(convert(ascii.out, {"-n", "utf8", "-a", "10"}), tape);
  // By default: ASCII, but for the raw bytes of the exact listing, which
  // gives line 20 (escapes are not decoded in its comment).
  EXPECT_NE(ascii.out.find("10 PRINT \"`5 `6 \\*1982 ^\";2^3;2^3: PRINT \"\\{16}\\{2}\\{17}\\{6}red \\  \\a\"\n"),
            std::string::npos)
      << ascii.out;
  EXPECT_NE(ascii.out.find("30 LET a`=1: PRINT a`\n"), std::string::npos) << ascii.out;
}

TEST_F(ListCli, RecordsThatDoNotComeBack) {
  const Bytes fine = record(20, k("stop"));
  Bytes no_cr = record(30, k("stop"));
  // Overwrites the 0x0D that ends the record and leaves its length field alone, so the record
  // still parses and only its last byte is wrong.
  no_cr.back() = 0x00;
  // The second case repeats number 20 instead of going backwards: line numbers must rise strictly,
  // so a duplicate is out of order too.
  const struct {
    const char* what;
    Bytes image;
    std::string note;
  } cases[] = {
      {"a line number above 9999", cat({fine, record(10000, k("stop"))}), "line 10000: its line number is above 9999"},
      {"a line number out of order", cat({fine, record(20, k("cls"))}), "line 20: its line number does not follow 20"},
      {"a record not ending in 0x0D", cat({fine, no_cr}), "line 30: its record ends in 0, not 13"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome outcome = list({"-r"}, c.image);
    EXPECT_EQ(outcome.status, 3);
    EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n')), c.note);
    EXPECT_NE(outcome.err.find("1 of 2 lines do not convert back identically\n"), std::string::npos);
    EXPECT_EQ(outcome.out.rfind("20 STOP\n", 0), 0u) << outcome.out;
  }
}

TEST_F(ListCli, HeadersThatDoNotComeBack) {
  const Bytes image = record(10, k("stop"));
  // The record is 6 bytes: two for the line number, two for the length, the STOP token and the
  // closing 0x0D. The expected notes rest on this, as in the header that claims n + 1 = 7 bytes
  // where the block holds 6.
  const auto n = static_cast<unsigned>(image.size());
  Bytes big;
  // Each record takes 4 + 400 + 1 = 405 bytes, and 90 of them make the 36450 in the note. With 400
  // letters a line stays under the 491 limit, so the program's size is the only thing to report.
  for (int i = 0; i < 90; ++i) big = cat({big, record(static_cast<unsigned>(i), Bytes(400, 'a'))});
  const auto nb = static_cast<unsigned>(big.size());
  const struct {
    const char* what;
    Bytes tape;
    std::string heading;
    std::string note;
  } cases[] = {
      {"variables after the program",
       cat({block(0x00, header(0, "V", n + 6, 0x8000, n)), block(0xFF, cat({image, {0x61, 0, 0, 1, 0, 0}}))}),
       "# program \"V\"\n# tapeloom -n V\n", "program \"V\": the 6 bytes of variables after the program are not listed"},
      {"an auto-start line above 9999", program_tape("A", image, 12000),
       "# program \"A\", auto-start line 12000\n# tapeloom -n A\n",
       "program \"A\": its auto-start line 12000 is above 9999, which -a refuses"},
      {"an auto-start field of none, not 32768", program_tape("N", image, 0xFF00), "# program \"N\"\n",
       "program \"N\": its auto-start field holds 65280, which means none; the converter writes 32768"},
      {"a data length other than the block's",
       cat({block(0x00, header(0, "D", n + 1, 0x8000, n)), block(0xFF, image)}), "# program \"D\"\n",
       "program \"D\": its header gives the data length 7, but the data block holds 6 bytes"},
      {"a name no option can give", program_tape("\x90x", image), "# program \"\\ax\"\n# tapeloom -n '\\ax'\n",
       "program \"\\ax\": its name holds bytes that the -n option cannot be given as text"},
      {"a program too big for the converter",
       cat({block(0x00, header(0, "BIG", nb, 0x8000, nb)), block(0xFF, big)}), "# program \"BIG\"\n",
       "program \"BIG\": the program is 36450 bytes long, more than the 32767 the converter builds"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome outcome = list({}, c.tape);
    EXPECT_EQ(outcome.status, 3);
    EXPECT_EQ(outcome.out.rfind(c.heading, 0), 0u) << outcome.out;
    // The whole of standard error is compared, so each tape must give exactly one note, with no
    // count of lines, because the lines themselves do convert back.
    EXPECT_EQ(outcome.err, c.note + "\n");
  }
}

TEST_F(ListCli, MalformedInputIsAnError) {
  const Bytes good = program_tape("P", record(10, k("stop")));
  Bytes cut = good;
  cut.pop_back();
  // The first 21 bytes are the header block alone: a two-byte length, the flag, 17 header bytes
  // and the checksum. The data block takes another 10, which is why the trailing length in a case
  // below is reported at offset 31.
  const Bytes header_only(good.begin(), good.begin() + 21);
  const struct {
    const char* what;
    bool raw;
    Bytes input;
    std::string err;
  } cases[] = {
      {"a file shorter than a block's length", false, cut,
       "block 2 at offset 21: its length 8 runs past the end of the file (7 bytes follow)"},
      {"a file ending inside a length", false, cat({good, {0x02}}), "block 3 at offset 31: the file ends inside its length"},
      {"a header without a data block", false, header_only, "block 1: program \"P\" has a header but no data block"},
      {"a data block shorter than the program length", false,
       cat({block(0x00, header(0, "P", 2, 0x8000, 9)), block(0xFF, {0x00, 0x0A})}),
       "block 2: the data block of program \"P\" holds 2 bytes, fewer than the header's program length 9"},
      {"a record running past the end", false, program_tape("P", {0x00, 0x0A, 0x09, 0x00, 0xE2, 0x0D}),
       "program \"P\": the line record at offset 0 (line 10) has length 9, which runs past the program's end "
       "(2 bytes follow)"},
      {"a zero-length record", true, cat({record(10, {}), {0x00, 0x14, 0x00, 0x00}}),
       "the line record at offset 5 (line 20) has length 0"},
      {"a record head cut short", true, {0x00, 0x0A},
       "the program ends inside the line record at offset 0 (2 bytes of its 4-byte head)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The output file exists beforehand with known text, so the check below can tell an untouched
    // file from one that was opened and emptied before the error was found. It is rewritten for
    // each case so that one failure cannot spoil the next.
    write_file(dir_.file("listing"), "left alone\n");
    std::vector<std::string> args = {"-o", dir_.file("listing")};
    if (c.raw) args.push_back("-r");
    const Outcome outcome = list(args, c.input);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, c.err + "\n");
    EXPECT_EQ(read_file(dir_.file("listing")), "left alone\n");
    // The same input without -o: nothing may reach standard output either, not even the lines
    // listed before the bad spot.
    const Outcome to_stdout = list(c.raw ? std::vector<std::string>{"-r"} : std::vector<std::string>{}, c.input);
    EXPECT_EQ(to_stdout.status, 1);
    EXPECT_EQ(to_stdout.out, "");
  }
}

TEST_F(ListCli, ABadChecksumIsNotExact) {
  Bytes tape = program_tape("SUM", record(10, k("stop")));
  // Flips every bit of the last byte, the data block's checksum. That checksum is the XOR of the
  // flag and the data, FF 00 0A 02 00 E2 0D, which gives 0x18; flipped it reads 0xE7, the two
  // values in the message.
  tape.back() ^= 0xFF;
  const Outcome outcome = list({}, tape);
  EXPECT_EQ(outcome.status, 3);
  EXPECT_EQ(outcome.err, "block 2 (data of program \"SUM\"): checksum 0xE7, but its bytes give 0x18\n");
  // The listing is the full one, options line included; a wrong checksum shows only in the note
  // and the exit status.
  EXPECT_EQ(outcome.out, "# program \"SUM\"\n# tapeloom -n SUM\n10 STOP\n");
}

TEST_F(ListCli, EveryProgramOfATape) {
  const Bytes tape = cat({
      program_tape("ONE", record(10, k("cls")), 10),
      block(0x00, header(3, "SCREEN", 2, 16384, 32768)), block(0xFF, {1, 2}),
      program_tape("", record(5, k("stop"))),
  });
  // Exit 3: the listing holds every program, and names the code block
  // where it stands, but its bytes are in no file.
  const Outcome outcome = list({}, tape);
  EXPECT_EQ(outcome.status, 3);
  // The second program has an empty name and gets no "# tapeloom" line. A blank line sets it off
  // from what comes before.
  EXPECT_EQ(outcome.out,
            "# program \"ONE\", auto-start line 10\n# tapeloom -n ONE -a 10\n10 CLS\n"
            "# code \"SCREEN\", 2 bytes at 16384\n"
            "\n# program \"\"\n5 STOP\n");
  EXPECT_EQ(outcome.err,
            "code \"SCREEN\" (blocks 3 and 4): its 2 bytes are not in the listing; -x DIR writes them out\n");
  // A tape that is well formed but holds no program gets exit status 3, not 1: the block is still
  // named in a comment and the notes say what was left out.
  const Outcome none = list({}, cat({block(0xFF, {1, 2, 3})}));
  EXPECT_EQ(none.status, 3);
  EXPECT_EQ(none.out, "# a data block without a header, 3 bytes\n");
  EXPECT_EQ(none.err, "no program found on the tape\na data block without a header (block 1): not listed\n");
  // An empty file counts as a tape with no blocks, not as malformed input, so it too ends with 3.
  const Outcome empty = list({}, {});
  EXPECT_EQ(empty.status, 3);
  EXPECT_EQ(empty.err, "no program found on the tape\n");
  // Many headerless blocks: each in a comment line, some named in notes,
  // the rest counted.
  Bytes headerless;
  for (int i = 0; i < 30; ++i) headerless = cat({headerless, block(0xFF, {1})});
  const Outcome many = list({}, headerless);
  EXPECT_EQ(many.status, 3);
  // The comment lines have no cap: 30 blocks give 30 lines. Only the notes on standard error stop
  // after 20 blocks, with the remaining 10 counted in one line.
  EXPECT_EQ(std::count(many.out.begin(), many.out.end(), '\n'), 30);
  EXPECT_NE(many.err.find("a data block without a header (block 20): not listed\n"
                          "10 more blocks are not in the listing\n"),
            std::string::npos)
      << many.err;
  // Guards the edge of that cap: block 20 is the last to be named, so block 21 must not be
  // mentioned.
  EXPECT_EQ(many.err.find("(block 21)"), std::string::npos) << many.err;
  // Many tiny blocks: some named, the rest counted.
  const Outcome blocks = list({}, Bytes(200, 0));
  EXPECT_EQ(blocks.status, 3);
  // Each pair of zero bytes reads as a block of length 0, so 200 bytes are 100 blocks: 20 are
  // named and 80 counted. They are skipped rather than treated as an error, which is why the run
  // still reaches the "no program" note.
  EXPECT_NE(blocks.err.find("skipping block 20: length 0, too short for a flag and a checksum\nskipping 80 more blocks\n"
                            "no program found on the tape\n"),
            std::string::npos)
      << blocks.err;
}

}  // namespace
}  // namespace tapeloom::list
