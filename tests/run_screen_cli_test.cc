// A loading screen from a PNG, proved on the 48K ROM: the picture that
// tapeloom-run -p writes of a program's screen, made the SCREEN$ of another
// tape with tapeloom -S and loaded by LOAD "" SCREEN$, gives the very same
// picture back.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "run/test_png.h"
#include "run_cli.h"

namespace tapeloom::run::cli {
namespace {

/// Draws lines, colours every third cell with a POKE (INK, PAPER and BRIGHT
/// of every kind, INK on its own PAPER too, never FLASH), prints a BRIGHT
/// text and waits for a key, the picture whole.
const char* const kDrawing =
    "10 BORDER 2: PAPER 6: INK 1: BRIGHT 0: CLS\n"
    "20 FOR i=0 TO 255 STEP 4: PLOT i,0: DRAW 255-i,175: NEXT i\n"
    "30 FOR r=0 TO 23: FOR c=0 TO 31 STEP 3: POKE 22528+r*32+c,(r*8+c) AND 127: NEXT c: NEXT r\n"
    "40 PRINT AT 10,4; INK 7; PAPER 2; BRIGHT 1;\"tapeloom loading screen\"\n"
    "50 POKE 23692,255: PAUSE 0\n";

TEST(RunScreen, APngOfTheScreenLoadsBackAsThatPng) {
  TAPELOOM_NEED_ROM(Rom::rom48);
  proc::TempDir work;
  const std::string rom = rom_path(Rom::rom48);
  const std::string drawing = convert(work, "drawing", kDrawing, {"-a", "10"});
  const std::string drawn = work.file("drawn.png");
  const proc::Outcome first = run_tool({"-R", rom, "-p", drawn, drawing});
  ASSERT_EQ(first.status, 3) << first.err;  // waiting for a key

  // A loader that sets the same border and loads the picture as its screen.
  const std::string loader = work.file("loader.tap");
  proc::write_file(work.file("loader.bas"), "10 BORDER 2: LOAD \"\" SCREEN$: PAUSE 0\n");
  const proc::Outcome made =
      proc::run_program(proc::command(TAPELOOM_BINARY, {"-a", "10", "-S", drawn, "-o", loader, work.file("loader.bas")}));
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(made.err, "");  // a screen's own picture has no cell of three colours
  const std::string loaded = work.file("loaded.png");
  const proc::Outcome second = run_tool({"-R", rom, "-p", loaded, loader});
  ASSERT_EQ(second.status, 3) << second.err;

  const std::string drawn_bytes = proc::read_file(drawn), loaded_bytes = proc::read_file(loaded);
  const fixture::Decoded before = fixture::decode_png(drawn_bytes.data(), drawn_bytes.size());
  const fixture::Decoded after = fixture::decode_png(loaded_bytes.data(), loaded_bytes.size());
  ASSERT_EQ(before.width, 320u);
  ASSERT_EQ(before.height, 256u);
  // The picture is no plain one: it shows at least eight of the colours.
  std::set<std::tuple<int, int, int>> colours;
  for (int y = 32; y < 224; ++y) {
    for (int x = 32; x < 288; ++x) {
      const Rgb c = before.at(x, y);
      colours.insert({c.red, c.green, c.blue});
    }
  }
  EXPECT_GE(colours.size(), 8u);
  ASSERT_EQ(after.width, before.width);
  ASSERT_EQ(after.height, before.height);
  int differing = 0;
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (!(after.at(x, y) == before.at(x, y)) && ++differing <= 5) ADD_FAILURE() << "pixel " << x << "," << y;
    }
  }
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace tapeloom::run::cli
