/*
 * Matches the last four bytes of a name, lower-cased, against the suffix; the length test comes
 * first because the subtraction would wrap for shorter names.
 */
#include "screen/png_screen.h"

namespace tapeloom::screen {

bool is_png_name(std::string_view file) {
  constexpr std::string_view kSuffix = ".png";
  if (file.size() < kSuffix.size()) return false;
  const std::string_view tail = file.substr(file.size() - kSuffix.size());
  for (size_t i = 0; i < kSuffix.size(); ++i) {
    if (to_lower(static_cast<uint8_t>(tail[i])) != kSuffix[i]) return false;
  }
  return true;
}

}  // namespace tapeloom::screen
