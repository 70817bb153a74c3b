// The syntax check of one stored line body, as the driver calls it.

#ifndef TAPELOOM_CHECK_CHECK_LINE_H_
#define TAPELOOM_CHECK_CHECK_LINE_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "check/basic.h"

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
/// included, closed by 0x0D), as the ROM of `basic` checks a line entered.
/// On the 48K, a refusal at SPECTRUM or PLAY (graphics characters there)
/// says so, and that -m 128 checks the line for the 128.
LineVerdict check_line(std::span<const uint8_t> stored, Basic basic = Basic::spectrum48);

/// Whether the ROM of `basic` accepts `stored`, the verdict of check_line
/// without the place and the reason of a refusal.
bool line_accepted(std::span<const uint8_t> stored, Basic basic = Basic::spectrum48);

}  // namespace tapeloom::check

#endif  // TAPELOOM_CHECK_CHECK_LINE_H_
