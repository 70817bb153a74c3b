// The built tapeloom-run: bad input refused with its message and exit
// status 1 (never a hang or a crash), the exit statuses of finished runs,
// and the PNG it writes read back with libpng.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "run_cli.h"
#include "version.h"
#include "run/test_png.h"

namespace tapeloom::run::cli {
namespace {

/// A tape holding only a CODE file of `length` bytes.
std::string code_tape(int length) {
  std::string header(17, ' ');
  header[0] = 3;
  header.replace(1, 4, "code");
  header[11] = static_cast<char>(length);
  header[12] = 0;
  header[13] = 0;
  header[14] = static_cast<char>(0x80);
  header[15] = 0;
  header[16] = static_cast<char>(0x80);
  const auto block = [](char flag, const std::string& content) {
    std::string b;
    const size_t n = content.size() + 2;
    b += static_cast<char>(n & 0xFF);
    b += static_cast<char>(n >> 8);
    b += flag;
    b += content;
    char sum = flag;
    for (const char c : content) sum = static_cast<char>(sum ^ c);
    return b + sum;
  };
  return block(0, header) + block(static_cast<char>(0xFF), std::string(static_cast<size_t>(length), 'x'));
}

TEST(RunCli, HostileInputIsRefusedWithItsMessage) {
  proc::TempDir work;
  const std::string good = convert(work, "good", "10 PRINT \"good\"\n");
  const std::string tape = proc::read_file(good);
  proc::write_file(work.file("text.tap"), "10 PRINT \"not a tape\"\n");
  proc::write_file(work.file("cut.tap"), tape.substr(0, tape.size() - 3));
  proc::write_file(work.file("empty.tap"), "");
  proc::write_file(work.file("code.tap"), code_tape(10));
  // A TZX image whose first block is cut short, a +3DOS file cut inside its header.
  proc::write_file(work.file("cut.tzx"), std::string("ZXTape!\x1A\x01\x14\x10\xE8\x03", 13) + tape.substr(0, 10));
  proc::write_file(work.file("cut.p3"), "PLUS3DOS\x1A" + std::string(100, '\0'));
  proc::write_file(work.file("short.rom"), std::string(100, '\0'));
  proc::write_file(work.file("long.rom"), std::string(16385, '\0'));
  // HALT with interrupts off: a ROM that never gets anywhere.
  proc::write_file(work.file("halt.rom"), "\xF3\x76" + std::string(16382, '\0'));
  // RST 56 at every address: a ROM that only runs in a circle.
  proc::write_file(work.file("ff.rom"), std::string(16384, '\xFF'));
  // NOPs: the Z80 runs through the whole of memory, again and again.
  proc::write_file(work.file("zero.rom"), std::string(16384, '\0'));
  proc::write_file(work.file("big.bin"), std::string(40000, '\x0D'));
  mkdir(work.file("folder").c_str(), 0700);
  const std::string missing = work.file("missing.tap");

  struct Row {
    std::vector<std::string> args;
    std::string message;  ///< the start of the message on standard error
  };
  const std::vector<Row> rows = {
      {{missing}, "Couldn't read the tape file `" + missing + "'."},
      {{work.file("folder")}, "Couldn't read the tape file `" + work.file("folder") + "'."},
      {{"-R", missing, good}, "Couldn't read the ROM file `" + missing + "'."},
      {{"-R", work.file("short.rom"), good},
       "The ROM file `" + work.file("short.rom") + "' holds 100 bytes; a Spectrum ROM has 16384."},
      {{"-R", work.file("long.rom"), good},
       "The ROM file `" + work.file("long.rom") + "' holds 16385 bytes; a Spectrum ROM has 16384."},
      {{work.file("text.tap")}, work.file("text.tap") + ": not a .TAP tape image: block 1 at offset 0: its length"},
      {{work.file("cut.tap")}, work.file("cut.tap") + ": not a .TAP tape image: block 2 at offset 21: its length"},
      {{work.file("empty.tap")}, work.file("empty.tap") + ": the tape holds no BASIC program"},
      {{work.file("code.tap")}, work.file("code.tap") + ": the tape holds no BASIC program"},
#ifdef TAPELOOM_LIBSPECTRUM
      {{work.file("cut.tzx")}, work.file("cut.tzx") + ": libspectrum cannot read the TZX image: not enough data in buffer"},
#else
      {{work.file("cut.tzx")},
       work.file("cut.tzx") + ": the input is a TZX image, which this build reads only with libspectrum"},
#endif
      {{work.file("cut.p3")}, work.file("cut.p3") + ": the +3DOS file ends inside its 128-byte header"},
      {{"/dev/zero"}, "The tape file `/dev/zero' is longer than 16777216 bytes."},
      {{"-R", "/dev/zero", good}, "The ROM file `/dev/zero' is longer than 16777216 bytes."},
      {{"-R", work.file("big.bin"), good},
       "The ROM file `" + work.file("big.bin") + "' holds 40000 bytes; a Spectrum ROM has 16384."},
      {{"-r", work.file("big.bin")}, "program too big!"},
      {{"-p", work.file("no/such/folder.png"), good}, "Couldn't open output file."},
      {{"-x", good}, "Option `x' not recognised."},
      {{"--frames", "0", good}, "Frame count must be in the range 1 to 1000000."},
      {{"-k", "a\tb", good}, "no key types the character 0x09"},
      {{"-k", "caf\xC3\xA9", good}, "no key types the character U+00E9"},
      {{"-R", work.file("halt.rom"), good}, work.file("halt.rom") + ": the ROM does not boot: it never reaches its editor"},
      {{"-R", work.file("ff.rom"), good}, work.file("ff.rom") + ": the ROM does not boot: it never reaches its editor"},
      {{"-R", work.file("zero.rom"), good},
       work.file("zero.rom") + ": the ROM is not a 48K Spectrum BASIC: its main loop does not call LINE-RUN"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.args.back());
    const auto start = std::chrono::steady_clock::now();
    const proc::Outcome r = run_tool(row.args);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind(row.message, 0), 0u) << r.err;
    EXPECT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.back(), '\n');
    EXPECT_LT(seconds, 20.0);
  }
  EXPECT_FALSE(access(work.file("no/such/folder.png").c_str(), F_OK) == 0);

  // A run that fails leaves an existing picture as it was.
  proc::write_file(work.file("old.png"), "an older picture");
  EXPECT_EQ(run_tool({"-p", work.file("old.png"), "-R", work.file("halt.rom"), good}).status, 1);
  EXPECT_EQ(proc::read_file(work.file("old.png")), "an older picture");
}

TEST(RunCli, UsageAndExitStatuses) {
  proc::TempDir work;
  EXPECT_EQ(run_tool({}).status, 1);
  const proc::Outcome help = run_tool({"-h"});
  EXPECT_EQ(help.status, 1);
  EXPECT_NE(help.out.find("usage: tapeloom-run"), std::string::npos);
  const proc::Outcome long_help = run_tool({"--help"});
  EXPECT_EQ(long_help.status, 0);
  EXPECT_EQ(long_help.out, help.out);
  const proc::Outcome version = run_tool({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "tapeloom-run " TAPELOOM_VERSION "\n");

  struct Row { const char* source; std::vector<std::string> args; int status; const char* first_line; };
  const Row rows[] = {
      {"10 PRINT 1\n", {}, 0, "0 OK, 10:1"},
      {"10 STOP\n", {}, 0, "9 STOP statement, 10:1"},
      {"10 GO TO 20\n", {}, 0, "0 OK, 10:1"},
      {"10 RETURN\n", {}, 2, "7 RETURN without GOSUB, 10:1"},
      {"10 NEXT i\n", {}, 2, "2 Variable not found, 10:1"},
      {"10 GO TO 10\n", {"-f", "100"}, 3, "(still running after 100 frames)"},
      {"10 PAUSE 0\n", {}, 3, "(waiting for a key after "},
      {"10 INPUT a\n20 PRINT a*2\n", {"-k", "21\\n"}, 0, "0 OK, 20:1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.source);
    const std::string tap = convert(work, "p", row.source);
    std::vector<std::string> args = row.args;
    args.push_back(tap);
    const proc::Outcome r = run_tool(args);
    EXPECT_EQ(r.status, row.status) << r.err;
    EXPECT_EQ(r.out.rfind(row.first_line, 0), 0u) << r.out;
  }
  // Blocks that are whole but wrong are for the ROM's LOAD to judge: a
  // header without its data block waits for more tape, a data block
  // shorter than its header says gives the ROM's loading error.
  const std::string tape = proc::read_file(convert(work, "p", "10 PRINT 1\n"));
  proc::write_file(work.file("header-only.tap"), tape.substr(0, 21));
  proc::Outcome r = run_tool({work.file("header-only.tap")});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out.rfind("(waiting for another tape block after ", 0), 0u) << r.out << r.err;
  // The program's last byte (its line's 0x0D) taken out of the data block,
  // the block's length and checksum mended to match.
  std::string short_data = tape;
  short_data.erase(short_data.size() - 2, 1);
  short_data[21] = static_cast<char>(short_data[21] - 1);
  short_data.back() = static_cast<char>(short_data.back() ^ 0x0D);
  proc::write_file(work.file("short-data.tap"), short_data);
  r = run_tool({work.file("short-data.tap")});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out.rfind("R Tape loading error, 0:1\n", 0), 0u) << r.out << r.err;

  // The raw image of a program runs as its tape does, from standard input too.
  proc::write_file(work.file("p.bas"), "10 PRINT \"raw\"\n");
  ASSERT_EQ(proc::run_program({TAPELOOM_BINARY, "-r", "-o", work.file("p.bin"), work.file("p.bas")}).status, 0);
  const proc::Outcome raw = proc::run_program({TAPELOOM_RUN_BINARY, "-r", "-"}, work.file("p.bin"));
  EXPECT_EQ(raw.status, 0) << raw.err;
  EXPECT_EQ(raw.out.substr(0, 15), "0 OK, 10:1\nraw\n");
}

TEST(RunCli, AttachedArgumentsLongOptionsAndTheSameFile) {
  proc::TempDir work;
  const std::string tap = convert(work, "loop", "10 GO TO 10\n");
  const std::string tape = proc::read_file(tap);
  // --frames=100 and -f100 are -f 100.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--frames=100", tap}, {"-f100", tap}, {"--frames", "100", tap}, {"-vf100", "--", tap}}) {
    SCOPED_TRACE(args.front());
    const proc::Outcome r = run_tool(args);
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(r.out.rfind("(still running after 100 frames)", 0), 0u) << r.out;
  }
  const proc::Outcome junk = run_tool({"-f", "100x", tap});
  EXPECT_EQ(junk.status, 1);
  EXPECT_EQ(junk.err, "Frame count must be in the range 1 to 1000000.\n");
  // A picture written over the tape or the ROM is refused, through any name.
  const std::string rom = work.file("my.rom");
  const std::string rom_bytes = proc::read_file(TAPELOOM_DEFAULT_ROM);
  proc::write_file(rom, rom_bytes);
  ASSERT_EQ(symlink(tap.c_str(), work.file("link.tap").c_str()), 0);
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"-p", tap, tap}, {"-p" + tap, tap}, {"--png=" + work.file("link.tap"), tap}, {"-p", rom, "-R", rom, tap}}) {
    SCOPED_TRACE(args.front());
    const proc::Outcome r = run_tool(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Output file is the input file.\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(proc::read_file(tap), tape);
    EXPECT_EQ(proc::read_file(rom), rom_bytes);
  }
}

TEST(RunCli, PngOfAnExample) {
  proc::TempDir work;
  const std::string tap =
      convert(work, "hello", proc::read_file(std::string(TAPELOOM_SOURCE_DIR) + "/examples/hello.bas"), {"-a", "10"});
  const std::string png = work.file("hello.png");
  proc::write_file(png, "an older picture");
  const proc::Outcome r = run_tool({"-p", png, tap});
  ASSERT_EQ(r.status, 3) << r.err;
  const std::string bytes = proc::read_file(png);
  const fixture::Decoded picture = fixture::decode_png(bytes.data(), bytes.size());
  ASSERT_EQ(picture.width, 320);
  ASSERT_EQ(picture.height, 256);
  // BORDER 1: PAPER 1: INK 7; "Hello, Spectrum!" at row 1, column 1.
  const Rgb blue{0, 0, 0xD7}, white{0xD7, 0xD7, 0xD7};
  EXPECT_EQ(picture.at(0, 0), blue);
  EXPECT_EQ(picture.at(319, 255), blue);
  EXPECT_EQ(picture.at(32, 32), blue);  // paper, top-left cell
  // The H's left stroke: pixel column 1 of the cell, its lines 1 to 6.
  EXPECT_EQ(picture.at(32 + 8 + 1, 32 + 8 + 1), white);
  EXPECT_EQ(picture.at(32 + 8 + 1, 32 + 8 + 6), white);
  EXPECT_EQ(picture.at(32 + 8 + 0, 32 + 8 + 1), blue);
  EXPECT_EQ(picture.at(32 + 8 + 2, 32 + 8 + 3), white);  // the crossbar
}

}  // namespace
}  // namespace tapeloom::run::cli
