#include "screen/png_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/picture.h"
#include "screen/screen_layout.h"
#include "screen/test_png.h"

namespace tapeloom::screen {
namespace {

/// The message of the Error that `f` throws, or "" when it throws none.
template <typename F>
std::string error_of(F f) {
  try {
    f();
  } catch (const Error& e) {
    return e.what();
  }
  return "";
}

TEST(PngScreen, PngNames) {
  for (const char* name : {"a.png", "dir/screen.PNG", ".png", "x.Png"}) EXPECT_TRUE(is_png_name(name)) << name;
  for (const char* name : {"screen.scr", "png", "a.png.scr", "apng", ""}) EXPECT_FALSE(is_png_name(name)) << name;
}

#ifdef TAPELOOM_PNG

std::span<const uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

const Warn kNoWarnings = [](const std::string& w) { ADD_FAILURE() << w; };

/// A picture of `width` x `height`: a magenta border, the screen inside it
/// in stripes of cyan and white paper four pixels wide with a black pixel
/// in each cell (so that every cell has three colours only where the test
/// makes it so: here two, black and one paper).
Picture test_picture(int width, int height, Window window) {
  Picture p{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int sx = x - window.x, sy = y - window.y;
      Rgb c = spectrum_colour(3, false);
      if (sx >= 0 && sy >= 0 && sx < kWidth && sy < kHeight) {
        c = (sx % 8 == sy % 8) ? spectrum_colour(0, false) : spectrum_colour((sx / 8 + sy / 8) % 2 ? 5 : 7, sy >= 96);
      }
      const size_t at = (static_cast<size_t>(y) * width + x) * 3;
      p.pixels[at] = c.red;
      p.pixels[at + 1] = c.green;
      p.pixels[at + 2] = c.blue;
    }
  }
  return p;
}

TEST(PngScreen, EverySizeAndKindOfPng) {
  // What the screen must be, made from the RGB pixels themselves.
  const Picture plain = test_picture(256, 192, {0, 0});
  const std::vector<uint8_t> expected = screen_from_picture(plain, {0, 0}, "x", kNoWarnings);
  ASSERT_EQ(expected[attribute_offset(0, 0)], attribute(0, 7, false));
  ASSERT_EQ(expected[attribute_offset(12, 1)], attribute(0, 5, true));
  ASSERT_EQ(expected[bitmap_offset(0, 3, 0)], 0x10);

  for (const auto& [width, height, x, y] :
       std::vector<std::array<int, 4>>{{256, 192, 0, 0}, {320, 256, 32, 32}, {352, 296, 48, 48}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    const Picture picture = test_picture(width, height, {x, y});
    EXPECT_EQ(screen_from_png(bytes_of(fixture::rgb_png(picture)), "s.png", kNoWarnings), expected);
  }

  // Other kinds of PNG, which libpng turns into 8-bit RGB.
  const Picture picture = test_picture(320, 256, {32, 32});
  const size_t pixels = picture.pixels.size() / 3;
  std::vector<uint8_t> rgba, palette_indexes, colormap;
  std::vector<uint16_t> linear;
  for (size_t i = 0; i < pixels; ++i) {
    const Rgb c = picture.at(static_cast<int>(i % 320), static_cast<int>(i / 320));
    // With alpha: the black pixels transparent, of any colour behind them.
    const bool black = c == Rgb{0, 0, 0};
    rgba.insert(rgba.end(), {black ? uint8_t{0x80} : c.red, c.green, c.blue, black ? uint8_t{0} : uint8_t{0xFF}});
    // 16 bits a channel, linear light: 0xD7 of sRGB is 0.6795 of 65535.
    for (const uint8_t v : {c.red, c.green, c.blue}) linear.push_back(v == 0 ? 0 : v == 0xD7 ? 44531 : 65535);
    // A palette of the colours met.
    size_t k = 0;
    while (k < colormap.size() && !(colormap[k] == c.red && colormap[k + 1] == c.green && colormap[k + 2] == c.blue)) {
      k += 3;
    }
    if (k == colormap.size()) colormap.insert(colormap.end(), {c.red, c.green, c.blue});
    palette_indexes.push_back(static_cast<uint8_t>(k / 3));
  }
  const std::string kinds[] = {
      fixture::encode_png(320, 256, PNG_FORMAT_RGBA, rgba.data()),
      fixture::encode_png(320, 256, PNG_FORMAT_LINEAR_RGB, linear.data()),
      fixture::encode_png(320, 256, PNG_FORMAT_RGB_COLORMAP, palette_indexes.data(), colormap.data(),
                          static_cast<png_uint_32>(colormap.size() / 3)),
  };
  for (const std::string& png : kinds) {
    EXPECT_EQ(screen_from_png(bytes_of(png), "s.png", kNoWarnings), expected);
  }

  // Grey: black and 0xD7 grey make black INK on white PAPER.
  std::vector<uint8_t> grey(256 * 192, 0xD7);
  grey[0] = 0;
  const std::vector<uint8_t> screen =
      screen_from_png(bytes_of(fixture::encode_png(256, 192, PNG_FORMAT_GRAY, grey.data())), "g.png", kNoWarnings);
  EXPECT_EQ(screen[attribute_offset(0, 0)], attribute(0, 7, false));
  EXPECT_EQ(screen[bitmap_offset(0, 0, 0)], 0x80);
  EXPECT_EQ(screen[bitmap_offset(23, 7, 31)], 0x00);
}

TEST(PngScreen, CellWarningsNameTheFile) {
  Picture picture = test_picture(256, 192, {0, 0});
  // A red pixel in the cell at row 2, column 3: three colours.
  const size_t at = (static_cast<size_t>(2 * 8 + 5) * 256 + 3 * 8 + 1) * 3;
  picture.pixels[at] = 0xD7;
  picture.pixels[at + 1] = 0;
  picture.pixels[at + 2] = 0;
  std::vector<std::string> warnings;
  screen_from_png(bytes_of(fixture::rgb_png(picture)), "art/s.png",
                  [&](const std::string& w) { warnings.push_back(w); });
  EXPECT_EQ(warnings, std::vector<std::string>{"screen file `art/s.png': warning: the cell AT 2,3 has 3 colours; "
                                               "made with the two that cover most of it"});
}

TEST(PngScreen, RefusedPngs) {
  const std::string good = fixture::rgb_png(test_picture(256, 192, {0, 0}));
  struct Case {
    std::string bytes, message;
  };
  const std::string unreadable = "Screen file `s.png' is not a PNG that libpng can read: ";
  for (const Case& c : std::vector<Case>{
           {fixture::rgb_png(test_picture(320, 240, {32, 24})),
            "Screen file `s.png' is 320 x 240 pixels, not 256 x 192, 320 x 256 or 352 x 296."},
           {fixture::rgb_png(test_picture(1, 1, {0, 0})),
            "Screen file `s.png' is 1 x 1 pixels, not 256 x 192, 320 x 256 or 352 x 296."},
           {"GIF89a and the rest", unreadable + "Not a PNG file."},
           {"", unreadable + "png_image_begin_read_from_memory: invalid argument."},
           {good.substr(0, 100), unreadable + "read beyond end of data."},
           {good.substr(0, 30), unreadable + "read beyond end of data."},
       }) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(error_of([&] { screen_from_png(bytes_of(c.bytes), "s.png", kNoWarnings); }), c.message);
  }
  // A damaged byte inside the image data: libpng's checksum of the chunk.
  std::string damaged = good;
  damaged[damaged.size() / 2] ^= 0x55;
  EXPECT_EQ(error_of([&] { screen_from_png(bytes_of(damaged), "s.png", kNoWarnings); }).rfind(unreadable, 0), 0u);
  EXPECT_EQ(error_of([] { require_png_support("s.png"); }), "");
}

#else

TEST(PngScreen, WithoutPngSupportEveryPngIsRefused) {
  const std::string message = "Screen file `s.png' is a PNG, and this tapeloom was built without PNG support.";
  EXPECT_EQ(error_of([] { require_png_support("s.png"); }), message);
  EXPECT_EQ(error_of([] { screen_from_png({}, "s.png", [](const std::string&) {}); }), message);
}

#endif

}  // namespace
}  // namespace tapeloom::screen
