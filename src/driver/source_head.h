// The comment lines at the top of a source, read before the conversion so
// that an options line among them (driver/options.h) can set the options
// the passes run with.
//
// HeadSource stands between the input and the reader (driver/source.h). It
// reads the input up to the first program line, the first line that is
// neither empty nor a comment, and then hands the reader the same lines as
// the input has them, in constant memory: a comment line only counts as a
// line for the reader (its text never reaches the program), so it comes
// back as an empty line; one with a NUL as '#' and the NUL, which the reader
// refuses at that line; a Ctrl-Z, which ends the input, comes back too;
// carriage returns, which the reader drops, do not, but a byte-order mark
// at the start does, and a carriage return stands first where there is
// none, so that no program line after dropped carriage returns passes for one.
// After that the input follows as it stands. Rewound, it is the input
// itself from its first byte.

#ifndef TAPELOOM_DRIVER_SOURCE_HEAD_H_
#define TAPELOOM_DRIVER_SOURCE_HEAD_H_

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "tapeloom.h"

namespace tapeloom {

/// A source whose leading comment lines have been read.
class HeadSource : public Source {
 public:
  /// The longest comment line looked at; a longer one is never taken.
  static constexpr size_t kMaxLookedAt = 1000;

  /// Reads `input` up to its first program line; the first comment line
  /// (at most kMaxLookedAt bytes, '#' first, carriage returns dropped) for
  /// which `wanted` is true is kept.
  HeadSource(Source& input, const std::function<bool(std::string_view)>& wanted);

  /// The comment line kept, or empty.
  const std::string& line() const { return line_; }
  /// The number of the kept line in the source, counted from 1.
  int line_number() const { return line_number_; }

  size_t read(uint8_t* buf, size_t max) override;
  bool rewind() override;

 private:
  /// The next byte of the input, or -1 at its end.
  int next_byte();

  Source& input_;
  std::array<uint8_t, 4096> buf_{};
  size_t pos_ = 0, len_ = 0;
  bool ended_ = false;           ///< the input has no more bytes
  bool passthrough_ = false;     ///< rewound: the input alone
  std::string front_;            ///< handed out first: the byte-order mark, or a CR
  uint64_t empty_lines_ = 0;     ///< then this many line feeds
  std::string rest_;             ///< then these bytes, then the input
  size_t front_pos_ = 0, rest_pos_ = 0;
  std::string line_;
  int line_number_ = 0;
};

}  // namespace tapeloom

#endif  // TAPELOOM_DRIVER_SOURCE_HEAD_H_
