// The syntax check of one stored line body, as the driver calls it.

#ifndef TAPELOOM_CHECK_CHECK_LINE_H_
#define TAPELOOM_CHECK_CHECK_LINE_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tapeloom::check {

/// The verdict on one line, with positions in the stored body.
struct LineVerdict {
  bool accepted = true;
  /// Offset in the stored body where the 48K puts its error marker; the
  /// closing 0x0D's offset when the marker stands at the end of the line.
  size_t stored_offset = 0;
  int statement = 0;   ///< statement number in the line, from 1
  std::string reason;  ///< a short reason in plain words
};

/// Checks `stored`, a body as encode_line leaves it (hidden number forms
/// included, closed by 0x0D), as the 48K ROM checks a typed line.
LineVerdict check_line(std::span<const uint8_t> stored);

/// Whether the 48K ROM accepts `stored`, the verdict of check_line without
/// the place and the reason of a refusal.
bool line_accepted(std::span<const uint8_t> stored);

}  // namespace tapeloom::check

#endif  // TAPELOOM_CHECK_CHECK_LINE_H_
