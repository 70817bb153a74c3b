/*
 * Paints the screen found in memory into a plain RGB buffer and has libpng encode it. The border
 * colour is first laid over the whole buffer, then the 256 x 192 screen pixels overwrite the
 * middle. Nothing is kept between calls, so the same memory, border and frame count give the same
 * picture.
 */
#include "run/png.h"

#include <png.h>

#include <cstring>
#include <utility>

#include "tapeloom.h"

namespace tapeloom::run {
namespace {

/// The frames in each half of the FLASH cycle.
constexpr uint64_t kFlashHalf = 16;

}  // namespace

std::vector<uint8_t> screen_picture(Memory memory, int border, uint64_t frames) {
  std::vector<uint8_t> picture(static_cast<size_t>(kPictureWidth) * kPictureHeight * 3);
  const Rgb edge = spectrum_colour(border & 7, false);
  for (size_t i = 0; i < picture.size(); i += 3) {
    picture[i] = edge.red;
    picture[i + 1] = edge.green;
    picture[i + 2] = edge.blue;
  }
  // Odd sixteens are the swapped half: frame 20 gives 1 and swaps, frame 40 gives 2 and does not.
  const bool flash_swapped = (frames / kFlashHalf) % 2 == 1;
  for (int y = 0; y < 192; ++y) {
    const int row = y / 8;
    for (int column = 0; column < kColumns; ++column) {
      const uint8_t attribute = memory[attribute_address(row, column)];
      const bool bright = attribute & screen::kBright;
      Rgb ink = spectrum_colour(attribute & 7, bright);
      Rgb paper = spectrum_colour((attribute >> 3) & 7, bright);
      if ((attribute & screen::kFlash) && flash_swapped) std::swap(ink, paper);
      const uint8_t bits = memory[bitmap_address(row, y % 8, column)];
      for (int bit = 0; bit < 8; ++bit) {
        const Rgb colour = (bits & (0x80 >> bit)) ? ink : paper;
        // For y 0, column 1, bit 0 this is (32 * 320 + 32 + 8) * 3 = 30840.
        const size_t at = (static_cast<size_t>(y + kBorderWidth) * kPictureWidth + kBorderWidth + column * 8 + bit) * 3;
        picture[at] = colour.red;
        picture[at + 1] = colour.green;
        picture[at + 2] = colour.blue;
      }
    }
  }
  return picture;
}

std::vector<uint8_t> screen_png(Memory memory, int border, uint64_t frames) {
  const std::vector<uint8_t> picture = screen_picture(memory, border, frames);
  // libpng's simplified interface: no setjmp, the whole file in memory.
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = kPictureWidth;
  image.height = kPictureHeight;
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // With a null buffer libpng only sets size to the room needed; the second call does the writing.
  // A row stride of 0 means rows packed without gaps, as screen_picture lays them.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, picture.data(), 0, nullptr)) {
    throw Error(std::string("Couldn't encode the PNG: ") + image.message);
  }
  std::vector<uint8_t> bytes(size);
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, picture.data(), 0, nullptr)) {
    throw Error(std::string("Couldn't encode the PNG: ") + image.message);
  }
  bytes.resize(size);
  png_image_free(&image);
  return bytes;
}

}  // namespace tapeloom::run
