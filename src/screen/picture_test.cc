/*
 * Checks how pictures become screens, using small cells drawn as letters instead of image files.
 * pixel_of turns a letter into a pixel, plain_picture makes the background and paint_cell draws
 * one cell over it; make then runs the conversion and gathers the screen bytes together with the
 * warnings. The tests cover the picture sizes that are accepted, the attribute, bitmap and warning
 * of single cells, and the limit on how many cells are warned about one by one.
 */
#include "screen/picture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "screen/screen_layout.h"

namespace tapeloom::screen {
namespace {

/// The pixel of a letter: k b r m g c y w the colours 0 to 7, capitals
/// bright ('K' bright black), '?' a pixel off every colour (0x30, 0x30,
/// 0xA0: nearest blue).
Rgb pixel_of(char letter) {
  // Its squared distance to blue is 48 * 48 * 2 + 55 * 55 = 7633, against 13633 to bright blue and
  // 30208 to black, so the choice is not a close one.
  if (letter == '?') return {0x30, 0x30, 0xA0};
  // The place of a letter in this string is its colour number, so the order matters: c stands at
  // 5, which is green and blue together.
  const std::string letters = "kbrmgcyw";
  const bool bright = letter >= 'A' && letter <= 'Z';
  const size_t number = letters.find(static_cast<char>(bright ? letter - 'A' + 'a' : letter));
  return spectrum_colour(static_cast<int>(number), bright);
}

/// A picture of `width` x `height` in `fill`.
Picture plain_picture(int width, int height, Rgb fill) {
  Picture p{width, height, {}};
  // The pixels are appended in threes, which gives the row by row layout that Picture::at reads.
  for (int i = 0; i < width * height; ++i) p.pixels.insert(p.pixels.end(), {fill.red, fill.green, fill.blue});
  return p;
}

/// Paints the cell at `row`, `column` of the screen at `window` with eight
/// lines of eight letters.
void paint_cell(Picture& p, Window window, int row, int column, const std::array<const char*, 8>& lines) {
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const Rgb c = pixel_of(lines[y][x]);
      // The same offset as Picture::at works out, here for writing: whole rows of the picture's
      // full width, border included, then the column, times 3 bytes.
      const size_t at = (static_cast<size_t>(window.y + row * 8 + y) * p.width + window.x + column * 8 + x) * 3;
      p.pixels[at] = c.red;
      p.pixels[at + 1] = c.green;
      p.pixels[at + 2] = c.blue;
    }
  }
}

// The result of one conversion: the screen bytes, and the warnings in the order they were given.
struct Made {
  std::vector<uint8_t> screen;
  std::vector<std::string> warnings;
};

Made make(const Picture& p, Window window) {
  Made m;
  // The name is only put into the warning texts; no file of that name is needed.
  m.screen = screen_from_picture(p, window, "pic.png", [&](const std::string& w) { m.warnings.push_back(w); });
  return m;
}

TEST(Picture, ScreenWindow) {
  struct Case {
    unsigned width, height;
    // Both are left empty for a size that must be refused. 192 x 256 is among them to show that
    // width and height are not interchangeable.
    std::optional<int> x, y;
  };
  for (const Case& c : std::vector<Case>{{256, 192, 0, 0},
                                         {320, 256, 32, 32},
                                         {352, 296, 48, 48},
                                         {320, 240, {}, {}},
                                         {256, 193, {}, {}},
                                         {192, 256, {}, {}},
                                         {0, 0, {}, {}}}) {
    const std::optional<Window> w = screen_window(c.width, c.height);
    // Has to stop the test on a mismatch, as the lines below read c.x and c.y whenever a window
    // came back.
    ASSERT_EQ(w.has_value(), c.x.has_value()) << c.width << "x" << c.height;
    if (w) {
      EXPECT_EQ(w->x, *c.x);
      EXPECT_EQ(w->y, *c.y);
    }
  }
}

TEST(Picture, Cells) {
  struct Case {
    const char* what;
    std::array<const char*, 8> lines;
    uint8_t attribute;
    std::array<uint8_t, 8> bitmap;
    std::string warning;  // after "screen file `pic.png': warning: the cell AT 13,21 "
  };
  // The expected values follow from counting pixels. The yellow frame covers 20 pixels and blue
  // 44, so blue is PAPER. In the case with three colours yellow differs from white in one primary
  // and from blue in all three, so its four pixels join the white PAPER and leave 0xF0 in the
  // third line. With 24 bright blue pixels against 40 red ones, the cell takes the BRIGHT 0 of
  // red.
  const std::vector<Case> cases = {
      {"two colours: the one covering more is PAPER",
       {"bbbbbbbb", "byyyyyyb", "bybbbbyb", "bybbbbyb", "bybbbbyb", "bybbbbyb", "byyyyyyb", "bbbbbbbb"},
       attribute(6, 1, false),
       {0x00, 0x7E, 0x42, 0x42, 0x42, 0x42, 0x7E, 0x00},
       ""},
      {"of two halves the lower number is INK",
       {"wwwwkkkk", "wwwwkkkk", "wwwwkkkk", "wwwwkkkk", "wwwwkkkk", "wwwwkkkk", "wwwwkkkk", "wwwwkkkk"},
       attribute(0, 7, false),
       {0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F},
       ""},
      {"one colour is all PAPER under INK 0",
       {"GGGGGGGG", "GGGGGGGG", "GGGGGGGG", "GGGGGGGG", "GGGGGGGG", "GGGGGGGG", "GGGGGGGG", "GGGGGGGG"},
       attribute(0, 4, true),
       {},
       ""},
      {"black, bright or not, is PAPER 0 under INK 7",
       {"kkkkKKKK", "kkkkKKKK", "kkkkKKKK", "kkkkKKKK", "kkkkKKKK", "kkkkKKKK", "kkkkKKKK", "kkkkKKKK"},
       attribute(7, 0, false),
       {},
       ""},
      {"black with a bright colour is BRIGHT",
       {"kkkkkkkk", "kRRRRRRk", "kkkkkkkk", "kkkkkkkk", "kkkkkkkk", "kkkkkkkk", "kkkkkkkk", "kkkkkkkk"},
       attribute(2, 0, true),
       {0x00, 0x7E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
       ""},
      {"a pixel off the colours is its nearest",
       {"?ww?wwww", "wwwwwwww", "wwwwwwww", "wwwwwwww", "wwwwwwww", "wwwwwwww", "wwwwwwww", "wwwwwww?"},
       attribute(1, 7, false),
       {0x90, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01},
       ""},
      {"three colours: the two covering most, the third to the nearer",
       // 40 white, 20 blue, 4 yellow (nearer white than blue).
       {"bbbbbbbb", "bbbbbbbb", "bbbbyyyy", "wwwwwwww", "wwwwwwww", "wwwwwwww", "wwwwwwww", "wwwwwwww"},
       attribute(1, 7, false),
       {0xFF, 0xFF, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00},
       "has 3 colours; made with the two that cover most of it"},
      {"bright and non-bright: the BRIGHT of the one covering more",
       {"BBBBBBBB", "BBBBBBBB", "BBBBBBBB", "rrrrrrrr", "rrrrrrrr", "rrrrrrrr", "rrrrrrrr", "rrrrrrrr"},
       attribute(1, 2, false),
       {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00},
       "mixes BRIGHT and non-BRIGHT colours; made BRIGHT 0, as most of it is"},
      {"a colour beside its bright self is one colour",
       {"MMMMMMMM", "MMMMMMMM", "MMMMMMMM", "MMMMMMMM", "MMMMMMMM", "mmmmmmmm", "mmmmmmmm", "mmmmmmmm"},
       attribute(0, 3, true),
       {},
       "mixes BRIGHT and non-BRIGHT colours; made BRIGHT 1, as most of it is"},
  };
  // Each case runs without a border and with one of 48 pixels, so a window offset that was ignored
  // would show up as a wrong cell.
  for (const Window window : {Window{0, 0}, Window{48, 48}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // The rest of the picture, the border too, in white: the cell stands
      // in the second third, where the interleaving shows.
      Picture p = plain_picture(window.x ? 352 : 256, window.y ? 296 : 192, pixel_of('w'));
      paint_cell(p, window, 13, 21, c.lines);
      const Made m = make(p, window);
      ASSERT_EQ(m.screen.size(), kScreenLength);
      EXPECT_EQ(m.screen[attribute_offset(13, 21)], c.attribute);
      // Bit 7 is the leftmost pixel and a set bit is INK, so a line with only its right half in
      // INK is 0x0F.
      for (int k = 0; k < 8; ++k) EXPECT_EQ(m.screen[bitmap_offset(13, k, 21)], c.bitmap[k]) << "line " << k;
      // Every other cell is plain white paper.
      EXPECT_EQ(m.screen[attribute_offset(13, 20)], attribute(0, 7, false));
      EXPECT_EQ(m.screen[attribute_offset(0, 0)], attribute(0, 7, false));
      // This is the pixel line directly above the painted cell, where a bitmap offset one line out
      // would leave its mark.
      EXPECT_EQ(m.screen[bitmap_offset(12, 7, 21)], 0);
      if (c.warning.empty()) {
        // The message after << is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(m.warnings.empty()) << m.warnings.front();
      } else {
        // The whole list is compared, so a second warning from the same picture would fail as
        // well.
        EXPECT_EQ(m.warnings,
                  std::vector<std::string>{"screen file `pic.png': warning: the cell AT 13,21 " + c.warning});
      }
    }
  }
}

TEST(Picture, TheFirstCellsAreListedAndTheRestCounted) {
  Picture p = plain_picture(256, 192, pixel_of('k'));
  // Three single pixels on black make four colours, one of them black, so each painted cell is
  // sure to give a warning.
  const std::array<const char*, 8> four = {"rgbkkkkk", "kkkkkkkk", "kkkkkkkk", "kkkkkkkk",
                                           "kkkkkkkk", "kkkkkkkk", "kkkkkkkk", "kkkkkkkk"};
  // Cells in reading order: row 0 columns 30 and 31, then row 1 and on.
  for (int i = 0; i < kListedCells + 3; ++i) paint_cell(p, {0, 0}, (30 + i) / 32, (30 + i) % 32, four);
  const Made m = make(p, {0, 0});
  // With 13 such cells the first 10 are named and one last warning counts the other 3, 11 in all.
  // Stopping here on a mismatch protects the indexing below.
  ASSERT_EQ(m.warnings.size(), static_cast<size_t>(kListedCells) + 1);
  EXPECT_EQ(m.warnings[0],
            "screen file `pic.png': warning: the cell AT 0,30 has 4 colours; made with the two that "
            "cover most of it");
  // The third cell is number 32 in reading order, so it is named 1,0: the listing carries on into
  // the next row.
  EXPECT_EQ(m.warnings[2],
            "screen file `pic.png': warning: the cell AT 1,0 has 4 colours; made with the two that "
            "cover most of it");
  EXPECT_EQ(m.warnings.back(),
            "screen file `pic.png': warning: 3 more cells cannot show what is drawn there, as above");
}

}  // namespace
}  // namespace tapeloom::screen
