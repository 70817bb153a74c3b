// PNG files written with libpng for the tests of PNG screens (where the
// build has libpng, TAPELOOM_PNG).

#ifndef TAPELOOM_SCREEN_TEST_PNG_H_
#define TAPELOOM_SCREEN_TEST_PNG_H_

#ifdef TAPELOOM_PNG

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "screen/picture.h"

namespace tapeloom::screen::fixture {

/// A PNG file of `width` x `height` from `pixels` in libpng's `format`
/// (with `colormap` of `entries` colours for a palette format); a test
/// failure when libpng refuses it.
inline std::string encode_png(int width, int height, png_uint_32 format, const void* pixels,
                              const void* colormap = nullptr, png_uint_32 entries = 0) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  image.colormap_entries = entries;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, colormap)) {
    ADD_FAILURE() << image.message;
    return {};
  }
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels, 0, colormap)) ADD_FAILURE() << image.message;
  bytes.resize(size);
  return bytes;
}

/// `picture` as an 8-bit RGB PNG file.
inline std::string rgb_png(const Picture& picture) {
  return encode_png(picture.width, picture.height, PNG_FORMAT_RGB, picture.pixels.data());
}

}  // namespace tapeloom::screen::fixture

#endif  // TAPELOOM_PNG

#endif  // TAPELOOM_SCREEN_TEST_PNG_H_
