// The PNG reader of a program built without libpng: every PNG is refused.

#include "screen/png_screen.h"

namespace tapeloom::screen {

void require_png_support(const std::string& file) {
  throw Error("Screen file `" + file + "' is a PNG, and this tapeloom was built without PNG support.");
}

std::vector<uint8_t> screen_from_png(std::span<const uint8_t>, const std::string& file, const Warn&) {
  require_png_support(file);
  return {};
}

}  // namespace tapeloom::screen
