#include "screen/colours.h"

#include <gtest/gtest.h>

namespace tapeloom::screen {
namespace {

TEST(Colours, FifteenColours) {
  EXPECT_EQ(spectrum_colour(0, true), (Rgb{0, 0, 0}));
  EXPECT_EQ(spectrum_colour(0, false), (Rgb{0, 0, 0}));
  EXPECT_EQ(spectrum_colour(1, false), (Rgb{0, 0, 0xD7}));
  EXPECT_EQ(spectrum_colour(2, false), (Rgb{0xD7, 0, 0}));
  EXPECT_EQ(spectrum_colour(4, false), (Rgb{0, 0xD7, 0}));
  EXPECT_EQ(spectrum_colour(5, false), (Rgb{0, 0xD7, 0xD7}));
  EXPECT_EQ(spectrum_colour(3, true), (Rgb{0xFF, 0, 0xFF}));
  EXPECT_EQ(spectrum_colour(7, true), (Rgb{0xFF, 0xFF, 0xFF}));
}

TEST(Colours, NearestColour) {
  // Each colour is its own nearest; bright black is black.
  for (const bool bright : {false, true}) {
    for (uint8_t number = 0; number < 8; ++number) {
      const Colour expected{number, number != 0 && bright};
      EXPECT_EQ(nearest_colour(spectrum_colour(number, bright)), expected) << int{number} << bright;
    }
  }
  struct Case {
    Rgb pixel;
    Colour nearest;
  };
  for (const Case& c : std::vector<Case>{
           {{0x70, 0, 0}, {2, false}},        // nearer red than black
           {{0x6B, 0, 0}, {0, false}},        // nearer black
           {{0x80, 0x80, 0x80}, {7, false}},  // mid grey: white
           {{0xF0, 0xF8, 0xF4}, {7, true}},   // near bright white
           {{0xEB, 0, 0}, {2, false}},        // halfway between red and bright red: not bright
           {{0x10, 0xE0, 0x20}, {4, false}},  // green, slightly off
           {{0xFF, 0xFF, 0x30}, {6, true}},   // bright yellow, slightly off
       }) {
    EXPECT_EQ(nearest_colour(c.pixel), c.nearest)
        << int{c.pixel.red} << "," << int{c.pixel.green} << "," << int{c.pixel.blue};
  }
}

}  // namespace
}  // namespace tapeloom::screen
