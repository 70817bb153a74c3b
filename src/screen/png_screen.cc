/*
 * Decodes a PNG held in memory in two libpng steps. The first reads the header, whose size must be
 * a screen's before any pixel buffer is allocated; the second fills that buffer, which
 * screen_from_picture turns into the screen.
 */
#include "screen/png_screen.h"

#include <png.h>

#include <cstring>

#include "screen/picture.h"

namespace tapeloom::screen {
namespace {

/// libpng's simplified reader, freed however the reading ends.
struct PngImage {
  png_image image;
  PngImage() {
    // Zeroing leaves no control data, so the destructor may run even if reading never began.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
  }
  ~PngImage() { png_image_free(&image); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
};

}  // namespace

void require_png_support(const std::string&) {}

std::vector<uint8_t> screen_from_png(std::span<const uint8_t> bytes, const std::string& file, const Warn& warn) {
  PngImage png;
  png_image& image = png.image;
  // Reads image.message when called, so it gives the reason of whichever step failed.
  const auto unreadable = [&] {
    return Error("Screen file `" + file + "' is not a PNG that libpng can read: " + image.message + ".");
  };
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) throw unreadable();
  const std::optional<Window> window = screen_window(image.width, image.height);
  if (!window) {
    throw Error("Screen file `" + file + "' is " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                " pixels, not " + kScreenSizes + ".");
  }
  // Must precede PNG_IMAGE_SIZE, which depends on it: 256 x 192 at 3 bytes a pixel makes 147456.
  image.format = PNG_FORMAT_RGB;
  Picture picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.pixels.resize(PNG_IMAGE_SIZE(image));
  const png_color black{0, 0, 0};
  if (!png_image_finish_read(&image, &black, picture.pixels.data(), 0, nullptr)) throw unreadable();
  return screen_from_picture(picture, *window, file, warn);
}

}  // namespace tapeloom::screen
