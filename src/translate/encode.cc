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
/// The marker and form of 0, as a DEF FN value slot holds them.
constexpr const std::array<uint8_t, kHiddenNumberSize>& kZeroForm = kValueSlot;
constexpr const char* kTooBig = "exponent out of range (number too big)";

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
    if (!in_rem_ && !in_string_ && !is_letter(line_[read_ - 1]) && literal_starts(read_)) {
      literal();
      return;
    }
    if (b == kDefFnCode && !in_rem_ && !in_string_) {
      emit(&b, 1, read_);
      head_ = DefFnHead::name;
    } else {
      put(b);
    }
    if (b == kBinCode && !in_rem_ && !in_string_ && !literal_starts(next_kept(read_ + 1))) {
      // BIN with no digits after it: the ROM stores the number it reads,
      // 0, with the code.
      emit(kZeroForm.data(), kZeroForm.size(), read_);
      head_ = DefFnHead::none;
    }
    ++read_;
  }

  /// Whether the encoder drops byte `b` outside strings and the REM tail.
  static bool dropped(uint8_t b) { return b == ' ' || b == '\t' || b == kFiller; }

  /// The first position from `p` on that holds a byte the encoder keeps
  /// (outside strings and the REM tail).
  size_t next_kept(size_t p) const {
    while (dropped(line_[p])) ++p;
    return p;
  }

  /// Whether the digit at `at` goes on with a variable's name: a letter
  /// stands before it, with nothing between them but digits and bytes the
  /// encoder drops. The 48K reads a name as letters and digits with the
  /// blanks among them skipped, so "a 1 2" is the name a12 and no number.
  /// The digit before found to do so ends the look back, so that a long
  /// name costs no more than its length.
  bool continues_name(size_t at) {
    size_t p = at;
    while (p > view_.body && (is_digit(line_[p - 1]) || dropped(line_[p - 1]))) {
      if (--p == name_digit_) break;
    }
    const bool name = p > view_.body && (p == name_digit_ || is_letter(line_[p - 1]));
    if (name) name_digit_ = at;
    return name;
  }

  /// Whether a literal starts at `at`. What follows a sign or a point is
  /// looked at as it is stored, with the bytes the encoder drops passed over.
  bool literal_starts(size_t at) {
    const uint8_t b = line_[at];
    if (is_digit(b)) return !continues_name(at);
    if (b != '-' && b != '+' && b != '.') return false;
    const size_t next = next_kept(at + 1);
    if (is_digit(line_[next])) return true;
    return b != '.' && line_[next] == '.' && is_digit(line_[next_kept(next + 1)]);
  }

  /// Whether the literal at `start` follows the BIN code as stored: only
  /// bytes the encoder drops stand between them.
  bool after_bin(size_t start) const {
    size_t p = start;
    while (p > view_.body && dropped(line_[p - 1])) --p;
    return line_[p - 1] == kBinCode;
  }

  /// Copies the literal's characters from `start` on into `text_` as they
  /// are stored: the bytes the encoder drops between them are passed over,
  /// and `from_` notes where each came from. Those of `kind` are taken; the
  /// first other byte kept (or the line's end) closes the text, so that a
  /// reader sees what follows the literal, and a NUL follows it.
  template <typename Kind>
  void gather(size_t start, Kind kind) {
    size_t n = 0;
    size_t p = start;
    for (; line_[p] != 0; ++p) {
      if (dropped(line_[p])) continue;
      if (!kind(line_[p])) break;
      text_[n] = line_[p];
      from_[n++] = static_cast<uint16_t>(p);
    }
    text_[n] = line_[p];
    text_[n + 1] = 0;
  }

  /// Reads the literal at the read position and writes its text, the
  /// number marker and its form. The text is the literal's characters as
  /// they are stored, and the form is that of this text, read as the 48K
  /// reads the stored line: a blank typed inside a number (4 28, 1 e 5,
  /// BIN 1 0 1) neither splits it nor stays in it.
  void literal() {
    const size_t start = read_;
    head_ = DefFnHead::none;
    NumberForm form;
    if (after_bin(start)) {
      gather(start, [](uint8_t c) { return c == 'x' || c == 'X' || is_hex_digit(c); });
      const BinaryRead bin = read_binary(text_.data());
      if (bin.fault != nullptr) fail_line(view_, bin.fault);
      if (!number_form(static_cast<double>(bin.value), form)) fail_line(view_, kTooBig);
      put_literal(bin.length, form);
      return;
    }
    if (short_integer(form)) {
      emit(line_ + start, read_ - start, start, 1);
      emit(&kNumberMarker, 1, start);
      emit(form.data(), form.size(), start);
      return;
    }
    gather(start, [](uint8_t c) { return is_digit(c) || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'; });
    size_t length;
    bool in_range;
    if (rom_numbers_) {
      in_range = rom_number_form(text_.data(), length, form);
    } else {
      in_range = number_form(read_decimal(text_.data(), length), form);
    }
    if (!in_range) fail_line(view_, kTooBig);
    put_literal(length, form);
  }

  /// Writes the first `length` gathered characters, the marker and `form`,
  /// and moves the read position behind the last of those characters.
  void put_literal(size_t length, const NumberForm& form) {
    const size_t start = from_[0];
    for (size_t k = 0; k < length; ++k) emit(&text_[k], 1, from_[k]);
    emit(&kNumberMarker, 1, start);
    emit(form.data(), form.size(), start);
    read_ = from_[length - 1] + 1u;
  }

  /// The common case of a decimal literal, taken without the general reader:
  /// an optional sign and at most five digits making at most 65535, with no
  /// point or exponent after them (nor a digit, a point or an 'e' after
  /// bytes the encoder drops). Such a literal is a whole number, so its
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
    const uint8_t after = line_[next_kept(p)];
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
  /// The characters of the literal being read, as stored (see gather), and
  /// the index in the text each came from. Left uninitialised: a line
  /// writes what it reads.
  std::array<uint8_t, kLineBufSize + 1> text_;
  std::array<uint16_t, kLineBufSize> from_;
  size_t read_;
  size_t written_ = 0;
  size_t name_digit_ = 0;  ///< the last digit found to go on with a name (0: none yet)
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
