// The round trip: a listing converted back in-process by the converter
// itself, and compared with the records it came from.

#ifndef TAPELOOM_LIST_ROUND_TRIP_H_
#define TAPELOOM_LIST_ROUND_TRIP_H_

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tapeloom.h"

namespace tapeloom::list {

/// Converts numbered-mode source with the converter's own conversion state,
/// as `tapeloom -r` would, reusing one state for every conversion.
class Reconverter {
 public:
  Reconverter();

  /// The program image of `source`. Throws Error as the converter does; its
  /// one warning (an unknown escape) is not passed on.
  std::vector<uint8_t> convert(std::string_view source);

  /// Reads decimal literals as the 48K ROM does (`tapeloom -e`), or exactly.
  void set_rom_numbers(bool on);

 private:
  std::unique_ptr<Conversion> conv_;
};

/// Converts `source`, one listed line and its newline, and compares the
/// image with `record`. Returns an empty text when they are identical, else
/// where they part.
std::string compare_line(Reconverter& reconverter, std::string_view source, std::span<const uint8_t> record);

/// Converts `source`, a whole listed program, and compares the image with
/// `image`. Returns an empty text when they are identical, else how they
/// differ.
std::string compare_program(Reconverter& reconverter, std::string_view source, std::span<const uint8_t> image);

}  // namespace tapeloom::list

#endif  // TAPELOOM_LIST_ROUND_TRIP_H_
