// A PNG read back with libpng for the tests: its size and RGB pixels.

#ifndef TAPELOOM_RUN_TEST_PNG_H_
#define TAPELOOM_RUN_TEST_PNG_H_

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <vector>

#include "run/png.h"
#include "screen/picture.h"

namespace tapeloom::run::fixture {

/// A decoded picture: row by row, 3 bytes a pixel.
using Decoded = screen::Picture;

/// The PNG file in `bytes`, decoded; a test failure when libpng refuses it.
inline Decoded decode_png(const void* bytes, size_t size) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  Decoded out;
  if (!png_image_begin_read_from_memory(&image, bytes, size)) {
    ADD_FAILURE() << image.message;
    return out;
  }
  image.format = PNG_FORMAT_RGB;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) ADD_FAILURE() << image.message;
  return out;
}

}  // namespace tapeloom::run::fixture

#endif  // TAPELOOM_RUN_TEST_PNG_H_
