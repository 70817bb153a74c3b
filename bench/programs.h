// Generated BASIC sources for the benchmarks and for the whole-process
// timing: whole programs in numbered and labels mode, sized by the program
// image they convert to, and single lines that load one stage heavily.
//
// Every generated program converts without an error; the generators check
// this themselves, so a change to the converter that refuses one of them is
// noticed at once rather than timed as an early exit.

#ifndef TAPELOOM_BENCH_PROGRAMS_H_
#define TAPELOOM_BENCH_PROGRAMS_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "tapeloom.h"

namespace tapeloom::bench {

/// The largest program image: one byte less than `filebuf`.
constexpr size_t kImageLimit = kFileBufSize - 1;

/// Number of labels in the labels-mode program at the image limit.
constexpr size_t kMostLabels = kLabelSlots - 1;

/// A source over a string that it does not copy; it can be rewound.
class ViewSource : public Source {
 public:
  /// Reads `data`, which must outlive the source.
  explicit ViewSource(std::string_view data) : data_(data) {}
  /// Hands out the next bytes of the string, at most `max`.
  size_t read(uint8_t* buf, size_t max) override;
  /// Starts again at the first byte; always succeeds.
  bool rewind() override;

 private:
  std::string_view data_;
  size_t pos_ = 0;
};

/// A numbered-mode source of ordinary program lines whose image is exactly
/// `image_bytes` long (at least 6): typical lines in turn, the last one a REM
/// whose comment takes up what is left.
std::string numbered_program(size_t image_bytes);

/// A labels-mode source with `label_count` labels (1 to 499), each naming a
/// short block of lines that refer to other labels, forwards and backwards.
/// With `pad_to` non-zero a final REM line brings the image to exactly
/// `pad_to` bytes (which must leave room for it).
std::string labels_program(size_t label_count, size_t pad_to = 0);

/// The labels-mode source at the image limit, with 499 labels.
std::string near_limit_labels_program();

/// A 493-character line, the longest a logical line may be, packed with
/// keywords in both letter cases and with near misses: keyword texts that
/// touch a letter, a first "rem" inside a name (so that no comment is cut
/// off and the whole line is searched), spellings with two blanks, and
/// keywords inside strings.
std::string keyword_line();

/// A body of the longest text whose encoding fits `outbuf`, packed with
/// numeric literals: whole numbers of the short form, fractions and large
/// values of the floating form, exponents, signs and BIN literals.
std::string number_line();

/// The program image that converting `source` gives, in labels mode when
/// `labels`. Throws Error when the converter refuses it.
std::string image_of(std::string_view source, bool labels);

}  // namespace tapeloom::bench

#endif  // TAPELOOM_BENCH_PROGRAMS_H_
