#include "translate/encode.h"

#include <array>
#include <cstring>

#include "translate/def_fn_head.h"
#include "translate/escapes.h"
#include "translate/keywords.h"
#include "translate/number.h"
#include "translate/rom_number.h"

namespace tapeloom {
namespace {

/// The value slot behind a DEF FN parameter (translate/def_fn_head.h).
constexpr std::array<uint8_t, kHiddenNumberSize> kValueSlot = {kNumberMarker, 0, 0, 0, 0, 0};

/// Encodes one body. With `kColumns` it also notes where each output byte
/// came from; a template parameter, so that the ordinary encoding pays
/// nothing for it.
template <bool kColumns>
class LineEncoder {
 public:
  LineEncoder(const LineView& line, std::span<uint8_t> out, const Warn& warn, bool rom_numbers,
              std::span<uint16_t> columns)
      : view_(line), line_(line.text.data()), out_(out), columns_(columns), warn_(warn),
        rom_numbers_(rom_numbers), read_(line.body) {}

  size_t encode() {
    while (line_[read_] != 0) {
      if (written_ > kMaxEncodedBody) fail_line(view_, "line too big");
      step();
    }
    if constexpr (kColumns) columns_[written_] = static_cast<uint16_t>(read_);
    out_[written_++] = kLineEnd;
    return written_;
  }

 private:
  void step() {
    const uint8_t b = line_[read_];
    if (b == '"') in_string_ = !in_string_;
    if (b == kFiller || b == '\t' || (b == ' ' && !in_string_ && !in_rem_)) {
      ++read_;
      return;
    }
    if (b == kRemCode) in_rem_ = true;
    if (!in_rem_ && b == '\\') {
      const Escape escape = decode_escape(view_, read_, warn_);
      put(escape.byte);
      read_ += escape.length;
      return;
    }
    if (!in_rem_ && !in_string_ && !is_letter(line_[read_ - 1]) && literal_starts()) {
      literal();
      return;
    }
    if (b == kDefFnCode && !in_rem_ && !in_string_) {
      emit(&b, 1, read_);
      head_ = DefFnHead::name;
    } else {
      put(b);
    }
    ++read_;
  }

  bool literal_starts() const {
    const uint8_t b = line_[read_];
    if (is_digit(b)) {
      size_t p = read_;
      while (is_digit(line_[p - 1])) --p;
      return p == read_ || !is_letter(line_[p - 1]);
    }
    if (b != '-' && b != '+' && b != '.') return false;
    if (is_digit(line_[read_ + 1])) return true;
    return b != '.' && line_[read_ + 1] == '.' && is_digit(line_[read_ + 2]);
  }

  void literal() {
    const size_t start = read_;
    head_ = DefFnHead::none;
    NumberForm form;
    const bool bin = line_[start - 1] == kBinCode;
    if (bin || !short_integer(form)) {
      bool in_range;
      if (bin) {
        in_range = number_form(static_cast<double>(grok_binary(view_, read_)), form);
      } else if (rom_numbers_) {
        size_t length;
        in_range = rom_number_form(line_ + start, length, form);
        read_ = start + length;
      } else {
        size_t length;
        const double value = read_decimal(line_ + start, length);
        read_ = start + length;
        in_range = number_form(value, form);
      }
      if (!in_range) fail_line(view_, "exponent out of range (number too big)");
    }
    emit(line_ + start, read_ - start, start, 1);
    emit(&kNumberMarker, 1, start);
    emit(form.data(), form.size(), start);
  }

  /// The common case of a decimal literal, taken without the general reader:
  /// an optional sign and at most five digits making at most 65535, with no
  /// point or exponent after them. Such a literal is a whole number, so its
  /// form is the short one, 00 00 low high 00, exactly what read_decimal and
  /// number_form give for it, and what the ROM's reading gives too (every
  /// step of it stays a short integer). Moves the read position behind the literal and
  /// returns true; returns false, moving nothing, for any other literal.
  bool short_integer(NumberForm& form) {
    size_t p = read_;
    if (line_[p] == '+' || line_[p] == '-') ++p;
    const size_t digits = p;
    uint32_t value = 0;
    for (; is_digit(line_[p]) && p - digits < 6; ++p) value = value * 10 + (line_[p] - '0');
    const uint8_t after = line_[p];
    if (p == digits || p - digits > 5 || value > 65535 || is_digit(after) || after == '.' || after == 'e' ||
        after == 'E') {
      return false;
    }
    form = {0, 0, static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8), 0};
    read_ = p;
    return true;
  }

  /// Writes one byte of the body, following the head of a DEF FN statement.
  void put(uint8_t b) {
    const DefFnStep step = def_fn_step(head_, b);
    if (step.slot_before) emit(kValueSlot.data(), kValueSlot.size(), read_);
    emit(&b, 1, read_);
    if (step.slot_after) emit(kValueSlot.data(), kValueSlot.size(), read_);
    head_ = step.next;
  }

  /// Copies bytes into the output, leaving room for the closing 0x0D. When
  /// columns are asked for, notes that the bytes came from index `from` of
  /// the text on, each `step` further than the one before.
  void emit(const uint8_t* bytes, size_t n, size_t from, size_t step = 0) {
    if (written_ + n + 1 > out_.size()) fail_line(view_, "line too big");
    std::memcpy(&out_[written_], bytes, n);
    if constexpr (kColumns) {
      for (size_t k = 0; k < n; ++k) columns_[written_ + k] = static_cast<uint16_t>(from + k * step);
    }
    written_ += n;
  }

  const LineView& view_;
  const uint8_t* line_;  ///< the text of `view_`
  std::span<uint8_t> out_;
  std::span<uint16_t> columns_;  ///< empty, or where each output byte came from
  const Warn& warn_;
  bool rom_numbers_;  ///< decimals as the 48K ROM's editor reads them (-e)
  size_t read_;
  size_t written_ = 0;
  bool in_string_ = false;
  bool in_rem_ = false;
  DefFnHead head_ = DefFnHead::none;
};

}  // namespace

size_t encode_body(const LineView& line, std::span<uint8_t> out, const Warn& warn, bool rom_numbers,
                   std::span<uint16_t> columns) {
  if (columns.empty()) return LineEncoder<false>(line, out, warn, rom_numbers, columns).encode();
  return LineEncoder<true>(line, out, warn, rom_numbers, columns).encode();
}

size_t encode_line(LineBuffers& lines, size_t body, const Warn& warn, bool rom_numbers) {
  return encode_body(lines.line_view(body), lines.outbuf, warn, rom_numbers);
}

size_t encode_line_columns(LineBuffers& lines, size_t body, bool rom_numbers) {
  // The line was encoded once already and gave its warnings then.
  const Warn quiet = [](const std::string&) {};
  return encode_body(lines.line_view(body), lines.outbuf, quiet, rom_numbers, lines.outcol);
}

}  // namespace tapeloom
