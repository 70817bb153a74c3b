// A loading screen from a PNG, proved on the 48K ROM: the picture that
// tapeloom-run -p writes of a program's screen, made the SCREEN$ of another
// tape with tapeloom -S and loaded by LOAD "" SCREEN$, gives the very same
// picture back. The shipped examples/screen.png is what tapeloom-run makes
// of examples/screen.bas.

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

fixture::Decoded read_png(const std::string& file) {
  const std::string bytes = proc::read_file(file);
  return fixture::decode_png(bytes.data(), bytes.size());
}

/// The distinct colours of the screen inside the border of `picture`.
size_t screen_colours(const fixture::Decoded& picture) {
  std::set<std::tuple<int, int, int>> colours;
  for (int y = 32; y < 224; ++y) {
    for (int x = 32; x < 288; ++x) {
      const Rgb c = picture.at(x, y);
      colours.insert({c.red, c.green, c.blue});
    }
  }
  return colours.size();
}

/// Expects the two pictures equal pixel for pixel.
void expect_same_picture(const fixture::Decoded& before, const fixture::Decoded& after) {
  ASSERT_EQ(before.width, 320);
  ASSERT_EQ(before.height, 256);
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

/// Makes a tape that sets BORDER `border` and loads `png` as its screen,
/// runs it on `rom` and returns its picture.
fixture::Decoded loaded_picture(const proc::TempDir& work, const std::string& rom, int border, const std::string& png) {
  const std::string loader = work.file("loader.tap");
  proc::write_file(work.file("loader.bas"), "10 BORDER " + std::to_string(border) + ": LOAD \"\" SCREEN$: PAUSE 0\n");
  const proc::Outcome made =
      proc::run_program(proc::command(TAPELOOM_BINARY, {"-a", "10", "-S", png, "-o", loader, work.file("loader.bas")}));
  EXPECT_EQ(made.status, 0);
  EXPECT_EQ(made.err, "");  // a screen's own picture has no cell of three colours
  const std::string loaded = work.file("loaded.png");
  const proc::Outcome run = run_tool({"-R", rom, "-p", loaded, loader});
  EXPECT_EQ(run.status, 3) << run.err;
  return read_png(loaded);
}

TEST(RunScreen, APngOfTheScreenLoadsBackAsThatPng) {
  TAPELOOM_NEED_ROM(Rom::rom48);
  proc::TempDir work;
  const std::string rom = rom_path(Rom::rom48);
  const std::string drawing = convert(work, "drawing", kDrawing, {"-a", "10"});
  const std::string drawn = work.file("drawn.png");
  const proc::Outcome first = run_tool({"-R", rom, "-p", drawn, drawing});
  ASSERT_EQ(first.status, 3) << first.err;  // waiting for a key
  const fixture::Decoded before = read_png(drawn);
  // The picture is no plain one: it shows at least eight of the colours.
  EXPECT_GE(screen_colours(before), 8u);
  expect_same_picture(before, loaded_picture(work, rom, 2, drawn));
}

TEST(RunScreen, TheShippedScreenIsTheExamplesOwn) {
  proc::TempDir work;
  const std::string png = std::string(TAPELOOM_SOURCE_DIR) + "/examples/screen.png";
  const std::string drawn = work.file("drawn.png");
  const proc::Outcome run = run_tool({"-p", drawn, convert_example(work, "screen.bas", {})});
  ASSERT_EQ(run.status, 3) << run.err;
  const fixture::Decoded shipped = read_png(png);
  EXPECT_GE(screen_colours(shipped), 4u);
  expect_same_picture(read_png(drawn), shipped);
  expect_same_picture(shipped, loaded_picture(work, rom_path(Rom::opense), 1, png));
}

}  // namespace
}  // namespace tapeloom::run::cli
