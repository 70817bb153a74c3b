// Whole tapes through the built program: -b and -S add code and screen
// blocks after the program, every fault in a block file or its option ends
// the run with one message and nothing written, and the loader's warnings
// reach standard error while the tape is still written. A PNG screen becomes
// its SCREEN$, or ends the run as a faulty block file does.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "process.h"
#include "screen/colours.h"
#include "screen/picture.h"
#include "screen/screen_layout.h"
#include "screen/test_png.h"

namespace tapeloom {
namespace {

namespace fs = std::filesystem;
namespace proc = tapeloom::testing;
using namespace std::string_literals;  // "...\0..."s keeps embedded NULs

/// The standard loader of a game.
const std::string kLoader = "10 CLEAR 32767: LOAD \"\" SCREEN$: LOAD \"\" CODE: RANDOMIZE USR 32768\n";
/// LD HL,0x1234 : RET.
const std::string kGameCode = "\x21\x34\x12\xC9"s;
/// What an existing output file holds before a run that must not touch it.
const std::string kOldOutput = "old output, must survive\n";

// Collects bare file names rather than paths. The set sorts them, so two listings compare equal
// whatever order the directory iterator yields.
std::set<std::string> listing(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

/// Runs tapeloom with `args`, in which "{dir}" stands for the folder.
proc::Outcome tapeloom(const proc::TempDir& work, std::vector<std::string> args) {
  std::vector<std::string> argv = {TAPELOOM_BINARY};
  for (std::string& a : args) {
    // Replaces each marker in the argument, restarting the search from its front. The loop ends
    // only if the folder's own path does not contain "{dir}".
    for (size_t at; (at = a.find("{dir}")) != std::string::npos;) a.replace(at, 5, work.path());
    argv.push_back(a);
  }
  return proc::run_program(argv);
}

/// Runs tapeloom with `args` ("{dir}" the folder) in a folder with the
/// loader as in.bas and `file` as `name` (unless empty), once with an
/// output there and once without, and expects each run to end with `err`
/// ("{dir}" the folder) and to write nothing, the output left as it was.
void expect_fault(const std::vector<std::string>& args, const std::string& name, const std::string& file,
                  const std::string& err) {
  for (const bool existing : {true, false}) {
    SCOPED_TRACE(existing ? "output exists" : "no output yet");
    proc::TempDir work;
    proc::write_file(work.file("in.bas"), kLoader);
    if (!file.empty()) proc::write_file(work.file(name), file);
    if (existing) proc::write_file(work.file("out.tap"), kOldOutput);
    const std::set<std::string> before = listing(work.path());
    const proc::Outcome r = tapeloom(work, args);
    std::string expected = err + "\n";
    for (size_t at; (at = expected.find("{dir}")) != std::string::npos;) expected.replace(at, 5, work.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, expected);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(listing(work.path()), before) << "a file was created or left behind";
    if (existing) {
      EXPECT_EQ(proc::read_file(work.file("out.tap")), kOldOutput);
    }
  }
}

/// A folder with the loader, a screen of 6912 bytes of a pattern and the
/// four bytes of game code.
struct GameFiles : proc::TempDir {
  // Writes the three input files into the temporary folder that the base class provides; a test
  // may overwrite loader.bas afterwards.
  GameFiles() {
    std::string screen(6912, '\0');
    // The cast keeps the low eight bits. Since 7 is odd, the pattern runs through all 256 byte
    // values before repeating: 1, 8, 15, up to 253 at i = 36, then 260, which becomes 4. A shifted
    // or truncated copy therefore does not compare equal.
    for (size_t i = 0; i < screen.size(); ++i) screen[i] = static_cast<char>(i * 7 + 1);
    proc::write_file(file("loader.bas"), kLoader);
    proc::write_file(file("screen.scr"), screen);
    proc::write_file(file("game.bin"), kGameCode);
    screen_bytes = screen;
  }
  std::string screen_bytes;
};

// Takes the expected program part from a second run without blocks and spells out the bytes of the
// added blocks by hand, so the comparison covers both their content and their order on the tape.
TEST(BlocksCli, AWholeGameTape) {
  GameFiles work;
  const proc::Outcome r = tapeloom(work, {"-n", "game", "-a", "10", "-S", "{dir}/screen.scr", "-b",
                                          "{dir}/game.bin@32768", "-o", "{dir}/game.tap", "{dir}/loader.bas"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string tape = proc::read_file(work.file("game.tap"));
  // The program's tape as without blocks, then the screen, then the code.
  const proc::Outcome alone = tapeloom(work, {"-n", "game", "-a", "10", "-o", "-", "{dir}/loader.bas"});
  ASSERT_EQ(alone.status, 0);
  const std::string program = alone.out;
  // Twenty bytes: the length 0x0013 (19), flag 0, type 3, the name padded to ten characters, then
  // the low-byte-first words 0x1B00 (6912 bytes), 0x4000 (address 16384) and 0x8000. The checksum
  // that follows on the tape is not part of this string.
  const std::string screen_header = "\x13\x00\x00\x03screen    \x00\x1B\x00\x40\x00\x80"s;
  // The checksum is the XOR of the flag byte and the data, so it starts from the flag 0xFF instead
  // of zero.
  char screen_sum = static_cast<char>(0xFF);
  for (const char c : work.screen_bytes) screen_sum ^= c;
  // Here both checksums are included. The data block's length is 6: flag, four code bytes and
  // checksum, where FF ^ 21 ^ 34 ^ 12 ^ C9 gives 31. In the header the six padding blanks and the
  // two 0x80 bytes cancel out, leaving 09.
  const std::string code = "\x13\x00\x00\x03game      \x04\x00\x00\x80\x00\x80\x09"
                           "\x06\x00\xFF\x21\x34\x12\xC9\x31"s;
  // A header takes 21 bytes with its length word, and the screen's data block 2 + 1 + 6912 + 1 =
  // 6916. This is an ASSERT because the fixed offsets below rely on the size, and substr throws
  // when it starts past the end.
  ASSERT_EQ(tape.size(), program.size() + 21 + 6916 + code.size());
  EXPECT_EQ(tape.substr(0, program.size()), program);
  EXPECT_EQ(tape.substr(program.size(), 20), screen_header);
  // The length word 0x1B02 is 6914, the screen plus flag and checksum; the data flag 0xFF follows.
  // The pixels thus start at 21 + 3 = 24 after the program.
  EXPECT_EQ(tape.substr(program.size() + 21, 3), "\x02\x1B\xFF"s);
  EXPECT_EQ(tape.substr(program.size() + 24, 6912), work.screen_bytes);
  EXPECT_EQ(tape[program.size() + 24 + 6912], screen_sum);
  EXPECT_EQ(tape.substr(tape.size() - code.size()), code);

  // Standard output gets the same bytes; hexadecimal gives the same address.
  const proc::Outcome to_stdout = tapeloom(work, {"-n", "game", "-a", "10", "-S", "{dir}/screen.scr", "-b",
                                                  "{dir}/game.bin@0x8000", "-o", "-", "{dir}/loader.bas"});
  EXPECT_EQ(to_stdout.status, 0);
  EXPECT_EQ(to_stdout.out, tape);
}

TEST(BlocksCli, FaultsEndTheRunAndWriteNothing) {
  struct Row {
    const char* what;
    std::string file;  ///< put in the folder as "block" (empty: none)
    std::vector<std::string> options;
    std::string err;
  };
  const std::string dir_block = "{dir}/block";
  const Row rows[] = {
      {"a missing file", "", {"-b", "{dir}/nosuch.bin@32768"}, "Couldn't open block file `{dir}/nosuch.bin'."},
      {"a missing screen", "", {"-S", "{dir}/nosuch.scr"}, "Couldn't open block file `{dir}/nosuch.scr'."},
      {"a folder", "", {"-b", "{dir}@32768"}, "Couldn't read block file `{dir}'."},
      {"an empty file", "", {"-b", "/dev/null@32768"}, "Block file `/dev/null' is empty."},
      {"a file larger than the memory", std::string(65537, 'x'), {"-b", dir_block + "@0"},
       "Block file `{dir}/block' holds more than 65536 bytes."},
      {"an endless file", "", {"-b", "/dev/zero@0"}, "Block file `/dev/zero' holds more than 65536 bytes."},
      {"a block past 65535", "12345", {"-b", dir_block + "@65532"},
       "Block file `{dir}/block' (5 bytes at 65532) runs past address 65535."},
      {"a block that fits the memory but no tape block", std::string(65534, 'x'), {"-b", dir_block + "@2"},
       "Block file `{dir}/block' (65534 bytes) is longer than a tape block holds (65533 bytes)."},
      {"a screen too short", std::string(6911, 'x'), {"-S", dir_block},
       "Screen file `{dir}/block' holds 6911 bytes, not 6912."},
      {"an empty screen", "", {"-S", "/dev/null"}, "Screen file `/dev/null' holds 0 bytes, not 6912."},
      {"a screen too long", std::string(6913, 'x'), {"-S", dir_block},
       "Screen file `{dir}/block' holds more than 6912 bytes."},
      {"no address", "x", {"-b", dir_block}, "-b {dir}/block: expected file@address, for example game.bin@32768"},
      {"a bad address", "x", {"-b", dir_block + "@0x8O00"},
       "-b {dir}/block@0x8O00: the address must be decimal digits, or hexadecimal digits after 0x"},
      {"an address too large", "x", {"-b", dir_block + "@65536"},
       "-b {dir}/block@65536: the address must be in the range 0 to 65535"},
      {"raw output", "x", {"-r", "-b", dir_block + "@32768"},
       "The `b' and `S' options add tape blocks, which a raw file (-r) cannot hold."},
      {"the second of two blocks", "x", {"-b", dir_block + "@32768", "-S", dir_block},
       "Screen file `{dir}/block' holds 1 byte, not 6912."},
      {"a missing argument", "", {"-b"}, "The `b' option takes a file@address arg."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<std::string> args = {"-o", "{dir}/out.tap"};
    args.insert(args.end(), row.options.begin(), row.options.end());
    if (row.options != std::vector<std::string>{"-b"}) args.push_back("{dir}/in.bas");
    expect_fault(args, "block", row.file, row.err);
  }
}

TEST(BlocksCli, LoaderWarningsAndTheTapeIsWritten) {
  struct Row {
    const char* what;
    std::string loader;
    std::vector<std::string> blocks;
    // Complete standard error, newlines included; empty means that no warning may appear.
    std::string err;
  };
  // Blocks are matched to the LOAD statements in tape order, so swapping -b and -S makes LOAD
  // SCREEN$ meet the game code, which then lands at 16384-16387. The four code bytes at 32768 end
  // at 32771, which makes USR 32772 the first address outside. With LOAD CODE 40000 the block
  // moves there, so USR 40000 draws no warning.
  const Row rows[] = {
      {"the standard loader", kLoader, {"-S", "{dir}/screen.scr", "-b", "{dir}/game.bin@32768"}, ""},
      {"no blocks: nothing is checked", "10 LOAD \"\" CODE 1: RANDOMIZE USR 40000\n", {}, ""},
      {"a block below CLEAR", kLoader, {"-S", "{dir}/screen.scr", "-b", "{dir}/game.bin@30000"},
       "program line 10: warning: CODE block \"game\" loads at 30000, not above CLEAR 32767 (program line 10): "
       "into the BASIC area\n"
       "program line 10: warning: USR 32768 points outside every CODE block (screen 16384-23295, game "
       "30000-30003)\n"},
      {"a LOAD CODE at another address", "10 CLEAR 32767\n20 LOAD \"\" CODE 40000\n30 RANDOMIZE USR 40000\n",
       {"-b", "{dir}/game.bin@32768"},
       "program line 20: warning: LOAD CODE 40000 disagrees with CODE block \"game\", saved for address 32768\n"},
      {"a LOAD SCREEN$ meeting code", kLoader, {"-b", "{dir}/game.bin@32768", "-S", "{dir}/screen.scr"},
       "program line 10: warning: LOAD SCREEN$ (address 16384) disagrees with CODE block \"game\", saved for "
       "address 32768\n"
       "program line 10: warning: USR 32768 points outside every CODE block (game 16384-16387, screen "
       "16384-23295)\n"},
      {"a USR outside the code", "10 LOAD \"\" CODE\n20 PRINT USR 32772\n", {"-b", "{dir}/game.bin@32768"},
       "program line 20: warning: USR 32772 points outside every CODE block (game 32768-32771)\n"},
      {"more loads than blocks", kLoader, {"-S", "{dir}/screen.scr"},
       "program line 10: warning: this LOAD CODE loads block 2, but the tape has only 1 block after the program\n"
       "program line 10: warning: USR 32768 points outside every CODE block (screen 16384-23295)\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    GameFiles work;
    proc::write_file(work.file("loader.bas"), row.loader);
    std::vector<std::string> args = {"-o", "{dir}/game.tap"};
    args.insert(args.end(), row.blocks.begin(), row.blocks.end());
    args.push_back("{dir}/loader.bas");
    const proc::Outcome r = tapeloom(work, args);
    // Warnings leave the exit status at 0, unlike the faults above, which give 1.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, row.err);
    // The tape holds the program's two blocks and two for each added one,
    // which is as many as the option words that added them.
    const std::string tape = proc::read_file(work.file("game.tap"));
    size_t blocks = 0;
    // Hops from one length word to the next; the condition makes sure both of its bytes exist
    // before they are read.
    for (size_t at = 0; at + 2 <= tape.size(); ++blocks) {
      // The casts stop a char of 0x80 or more from being sign-extended and spoiling the sum. The
      // shift binds tighter than the OR, so the bytes 13 00 give 19 and the step is 21.
      at += 2 + (static_cast<uint8_t>(tape[at]) | static_cast<uint8_t>(tape[at + 1]) << 8);
    }
    // With -S and -b and their arguments there are four words, so six blocks are expected; with no
    // options, just two.
    EXPECT_EQ(blocks, 2 + row.blocks.size());
  }
}

/// The faults of a PNG screen (`file` written as {dir}/`name`, unless
/// empty) end the run with `err` and write nothing, an existing output
/// left as it was.
void expect_png_fault(const std::string& name, const std::string& file, const std::string& err) {
  SCOPED_TRACE(name);
  expect_fault({"-o", "{dir}/out.tap", "-S", "{dir}/" + name, "{dir}/in.bas"}, name, file, err);
}

#ifdef TAPELOOM_PNG

TEST(BlocksCli, APngScreen) {
  // White paper, the border yellow; in the cell AT 5,9 a blue, a red and a
  // green pixel in its top line.
  screen::Picture picture{320, 256, {}};
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool border = x < 32 || y < 32 || x >= 288 || y >= 224;
      const int sx = x - 32, sy = y - 32;
      int colour = border ? 6 : 7;
      if (sy == 5 * 8 && sx >= 9 * 8 && sx < 9 * 8 + 3) colour = 1 + (sx - 9 * 8) % 3;  // blue, red, magenta
      const screen::Rgb c = screen::spectrum_colour(colour, false);
      picture.pixels.insert(picture.pixels.end(), {c.red, c.green, c.blue});
    }
  }
  GameFiles work;
  proc::write_file(work.file("screen.png"), screen::fixture::rgb_png(picture));
  // The same screen as a SCREEN$ file: white paper under black ink, the
  // cell's blue (the first of the two most after white) as its INK.
  std::string scr(6912, '\0');
  for (size_t i = screen::kBitmapLength; i < scr.size(); ++i) scr[i] = 7 << 3;
  scr[screen::attribute_offset(5, 9)] = (7 << 3) | 1;
  scr[screen::bitmap_offset(5, 0, 9)] = static_cast<char>(0x80);
  proc::write_file(work.file("screen.scr"), scr);
  const proc::Outcome png = tapeloom(work, {"-a", "10", "-S", "{dir}/screen.png", "-b", "{dir}/game.bin@32768", "-o",
                                            "{dir}/png.tap", "{dir}/loader.bas"});
  EXPECT_EQ(png.status, 0);
  EXPECT_EQ(png.err, "screen file `" + work.file("screen.png") +
                         "': warning: the cell AT 5,9 has 4 colours; made with the two that cover most of it\n");
  const proc::Outcome scr_run = tapeloom(work, {"-a", "10", "-S", "{dir}/screen.scr", "-b", "{dir}/game.bin@32768",
                                                "-o", "{dir}/scr.tap", "{dir}/loader.bas"});
  ASSERT_EQ(scr_run.status, 0) << scr_run.err;
  // Block names from "screen.png" and "screen.scr" are both "screen".
  EXPECT_EQ(proc::read_file(work.file("png.tap")), proc::read_file(work.file("scr.tap")));
}

TEST(BlocksCli, PngScreenFaults) {
  const std::string good = [] {
    screen::Picture p{256, 192, std::vector<uint8_t>(256 * 192 * 3, 0xD7)};
    return screen::fixture::rgb_png(p);
  }();
  screen::Picture small{320, 200, std::vector<uint8_t>(320 * 200 * 3, 0)};
  expect_png_fault("s.png", screen::fixture::rgb_png(small),
                   "Screen file `{dir}/s.png' is 320 x 200 pixels, not 256 x 192, 320 x 256 or 352 x 296.");
  expect_png_fault("s.PNG", good.substr(0, good.size() - 20),
                   "Screen file `{dir}/s.PNG' is not a PNG that libpng can read: read beyond end of data.");
  expect_png_fault("s.png", std::string(6912, '\0'),
                   "Screen file `{dir}/s.png' is not a PNG that libpng can read: Not a PNG file.");
  expect_png_fault("none.png", "", "Couldn't open block file `{dir}/none.png'.");
  // An endless file is read only as far as the limit.
  proc::TempDir work;
  proc::write_file(work.file("in.bas"), kLoader);
  const std::string zero = work.file("zero.png");
  ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
  const proc::Outcome r = tapeloom(work, {"-o", "-", "-S", zero, "{dir}/in.bas"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Screen file `" + zero + "' holds more than 16777216 bytes.\n");
}

#else

TEST(BlocksCli, NoPngScreenWithoutPngSupport) {
  expect_png_fault("s.png", "x",
                   "Screen file `{dir}/s.png' is a PNG, and this tapeloom was built without PNG support.");
}

#endif

}  // namespace
}  // namespace tapeloom
