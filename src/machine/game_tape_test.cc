// A whole game tape made with -S and -b, run through the ROM's own LOAD:
// the loader loads its SCREEN$ and its machine code and calls the code,
// on OpenSE and on the 48K ROM.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "driver/blocks.h"
#include "driver/convert.h"
#include "cli/memory_io.h"
#include "machine/session.h"
#include "machine/test_roms.h"
#include "tape/tape.h"
#include "tapeloom.h"

namespace tapeloom::machine {
namespace {

namespace fs = std::filesystem;

/// The ROMs the tape runs on.
struct Rom {
  const char* name;
  const std::vector<uint8_t>& (*bytes)();
};
const Rom kRoms[] = {{"OpenSE", test_roms::opense}, {"Rom48K", test_roms::rom48}};
void PrintTo(const Rom& rom, std::ostream* os) { *os << rom.name; }

/// A folder of its own for the block files, removed at the end.
struct Folder {
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "tapeloom-game-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~Folder() {
    std::error_code ignored;
    if (!path.empty()) fs::remove_all(path, ignored);
  }
  std::string put(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const std::string file = path + "/" + name;
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return file;
  }
  std::string path;
};

/// The machine code: stores 0x1234 at 40010 and returns 0x5678, the value of
/// USR, in BC.
const std::vector<uint8_t> kCode = {
    0x21, 0x34, 0x12,  // LD HL,0x1234
    0x22, 0x4A, 0x9C,  // LD (40010),HL
    0x01, 0x78, 0x56,  // LD BC,0x5678
    0xC9,              // RET
};

/// The loader: the standard one, keeping what USR returned at 40000. When
/// LOAD finds a header it prints it ("Bytes: game") on the upper screen, at
/// the print position after a new line; PRINT AT 0,0 puts that on line 1.
const char* const kLoader =
    "10 CLEAR 32767: LOAD \"\" SCREEN$: PRINT AT 0,0;: LOAD \"\" CODE: LET r=USR 32768\n"
    "20 POKE 40000,r-256*INT (r/256): POKE 40001,INT (r/256)\n";

/// A screen no ROM writes by itself: every byte differs from its neighbours.
std::vector<uint8_t> screen_pattern() {
  std::vector<uint8_t> screen(6912);
  for (size_t i = 0; i < screen.size(); ++i) screen[i] = static_cast<uint8_t>(i * 7 + 1 + i / 256);
  return screen;
}

/// Whether the ROM prints over the byte at `address` of the screen after
/// the SCREEN$ has loaded: the first 17 columns of line 1 (the header of the
/// CODE block; OpenSE's text is one column shorter) and the last two lines
/// (the report at the end).
bool printed_by_the_rom(unsigned address) {
  const unsigned offset = address - 16384;
  unsigned line, column;
  if (offset >= 6144) {  // attributes, line by line
    line = (offset - 6144) / 32;
    column = (offset - 6144) % 32;
  } else {  // the display file: thirds of 8 lines, each pixel row of a third together
    line = offset / 2048 * 8 + offset % 256 / 32;
    column = offset % 32;
  }
  return (line == 1 && column < 17) || line >= 22;
}

class GameTapeTest : public ::testing::TestWithParam<Rom> {};

TEST_P(GameTapeTest, LoadsTheScreenAndRunsTheCode) {
  TAPELOOM_REQUIRE_ROM(GetParam().bytes(), "the");
  Folder folder;
  ASSERT_FALSE(folder.path.empty());
  const std::vector<uint8_t> screen = screen_pattern();

  // The tape, as `tapeloom -a 10 -S title.scr -b game.bin@32768` makes it.
  auto conv = std::make_unique<tapeloom::Conversion>();
  conv->settings.startline = 10;
  BlockRequest title;
  title.screen = true;
  title.file = folder.put("title.scr", screen);
  title.address = 16384;
  BlockRequest game;
  game.file = folder.put("game.bin", kCode);
  game.address = 32768;
  conv->settings.blocks = {title, game};
  std::vector<std::string> warnings;
  conv->warn = [&](const std::string& w) { warnings.push_back(w); };
  MemorySource source(kLoader);
  convert(*conv, source);
  add_blocks(conv->settings, conv->program, conv->warn);
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  MemorySink tape;
  write_output(conv->settings, conv->program, tape);

  Spectrum m(GetParam().bytes());
  const Outcome outcome = run_program(m, tape.bytes(), {});
  // The program ran to its end: report 0 after the last statement of line 20.
  EXPECT_EQ(outcome.ending, Ending::report);
  EXPECT_EQ(outcome.report, 0);
  EXPECT_EQ(outcome.line, 20);
  EXPECT_EQ(outcome.statement, 2);
  // The code ran: it wrote its word, and USR gave back its BC.
  EXPECT_EQ(m.peek16(40010), 0x1234);
  EXPECT_EQ(m.peek16(40000), 0x5678);
  // The code is where the block put it.
  for (size_t i = 0; i < kCode.size(); ++i) EXPECT_EQ(m.peek(static_cast<uint16_t>(32768 + i)), kCode[i]);
  // The screen holds the SCREEN$ wherever the ROM has not printed since.
  size_t same = 0, checked = 0;
  for (unsigned a = 16384; a < 16384 + 6912; ++a) {
    if (printed_by_the_rom(a)) continue;
    ++checked;
    same += m.peek(static_cast<uint16_t>(a)) == screen[a - 16384];
  }
  EXPECT_EQ(checked, 6912u - 17 * 9 - 2 * 32 * 9);
  EXPECT_EQ(same, checked);
}

INSTANTIATE_TEST_SUITE_P(Roms, GameTapeTest, ::testing::ValuesIn(kRoms),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tapeloom::machine
