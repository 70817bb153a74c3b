#include "list/detokenise.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "list/byte_text.h"
#include "list/hidden_number.h"
#include "list/keyword_guard.h"
#include "list/rendering.h"
#include "translate/def_fn_head.h"
#include "translate/escapes.h"
#include "translate/keywords.h"
#include "translate/number.h"

namespace tapeloom::list {
namespace {

/// The largest body the encoder can build: 1024 bytes of `outbuf`, one of
/// them the closing 0x0D.
constexpr size_t kMaxBody = kOutBufSize - 1;

/// After a keyword for the reader's sake, a blank unless one of these follows.
constexpr std::string_view kNoBlankAfter = " \t):,;=<>*/^'";
/// Before a keyword for the reader's sake, a blank unless one of these comes
/// before it.
constexpr std::string_view kNoBlankBefore = " \t(=+-*/^<>,'";

/// '-', '+' or '.': the bytes that may start a literal before a digit.
bool is_sign_or_point(uint8_t c) { return c == '-' || c == '+' || c == '.'; }

/// Writes the stored body of one line as source text.
class BodyLister {
 public:
  BodyLister(std::span<const uint8_t> body, LineBuffers& scratch, bool compact, size_t room, bool rom_numbers, bool utf8)
      : bytes_(body.begin(), body.end()),
        size_(body.size()),
        scratch_(scratch),
        compact_(compact),
        room_(room),
        rom_numbers_(rom_numbers), utf8_(utf8) {
    // Padding: the literal readers look a few bytes ahead.
    bytes_.resize(size_ + 8, 0);
  }

  /// The body as text, and why it cannot come back where it cannot.
  ListedBody list() {
    if (size_ > kMaxBody) {
      problem("the line holds " + std::to_string(size_) + " bytes, more than the converter stores in a line (" +
              std::to_string(kMaxBody) + ")");
    }
    while (pos_ < size_) {
      const uint8_t b = bytes_[pos_];
      if (b == '"') {
        take_string();
      } else if (b == kRemCode) {
        take_rem();
      } else if (b == kBinCode) {
        take_bin();
      } else if (b >= kFirstKeywordCode) {
        add_keyword(b);
        ++pos_;
        if (b == kDefFnCode) take_def_fn_head();
      } else if (literal_starts(pos_)) {
        take_number();
      } else {
        take_other(b);
      }
    }
    // Placing the keywords costs some runs of the tokeniser; a line that
    // cannot come back as listed anyway (too long, or holding what this
    // listing cannot give) is left to the exact listing without them.
    if (problems_.empty() && stored_length(r_.text) <= room_) {
      if (std::string why = guard_keywords(r_, scratch_, room_); !why.empty()) problem(why);
    }
    // A text that ends in a backslash would be joined with the next line; a
    // tab, which the encoder drops everywhere, stops that.
    if (!r_.text.empty() && r_.text.back() == '\\') r_.text += '\t';
    return {r_.text, counted(problems_)};
  }

 private:
  /// The stored byte at `p`, or 0 past the end.
  uint8_t at(size_t p) const { return p < size_ ? bytes_[p] : 0; }

  /// Notes a reason why the line cannot come back identical.
  void problem(std::string text) { problems_.push_back(std::move(text)); }

  /// The problems in their order, each once, with a count where it came up
  /// more than once.
  static std::vector<std::string> counted(const std::vector<std::string>& all) {
    std::vector<std::string> once;
    std::vector<size_t> times;
    for (const std::string& p : all) {
      size_t i = 0;
      while (i < once.size() && once[i] != p) ++i;
      if (i == once.size()) {
        once.push_back(p);
        times.push_back(0);
      }
      ++times[i];
    }
    for (size_t i = 0; i < once.size(); ++i) {
      if (times[i] > 1) once[i] += " (" + std::to_string(times[i]) + " times)";
    }
    return once;
  }

  // --- the pieces -------------------------------------------------------

  /// Appends `piece` with its text, after the separator it needs. A plain
  /// byte that the literal before it would read on into (the converter reads
  /// a number across blanks) is written as its byte escape instead.
  void add(Piece piece, std::string_view text) {
    if (piece.kind == PieceKind::literal && is_digit(static_cast<uint8_t>(text.front())) &&
        r_.name_before(r_.text.size())) {
      part_name();
    }
    if (piece.kind == PieceKind::plain && text.size() == 1 && !r_.pieces.empty()) {
      const Piece& prev = r_.pieces.back();
      if (prev.kind == PieceKind::literal && literal_extends(prev, r_.text_of(prev), text)) {
        const std::string escape = code_text(static_cast<uint8_t>(text.front()));
        r_.append(separator(Piece{PieceKind::code}, escape), Piece{PieceKind::code}, escape);
        return;
      }
    }
    r_.append(separator(piece, text), piece, text);
  }

  /// Before a literal that a name would take in (the converter, as the 48K,
  /// reads a name across blanks, so no blank parts them): the name's last
  /// character, a letter or the letter of a graphic's escape, becomes its
  /// byte escape, a digit the unknown escape "\5", after either of which a
  /// digit starts a literal.
  void part_name() {
    const std::string_view last = r_.text_of(r_.pieces.back());
    const auto letter = static_cast<uint8_t>(last.back());
    if (is_digit(letter)) return r_.replace_last(PieceKind::escape, "\\" + std::string(last));
    const uint8_t b = last.size() == 1 ? letter : static_cast<uint8_t>(kFirstUdg + (to_lower(letter) - 'a'));
    r_.replace_last(PieceKind::code, code_text(b));
  }

  /// Appends the keyword text of `code`.
  void add_keyword(uint8_t code) {
    Piece piece{PieceKind::keyword};
    piece.code = code;
    add(piece, keyword_text(code));
  }

  /// Appends `b` as itself, or with -u as the UTF-8 of its character.
  void add_plain(uint8_t b) {
    const std::string utf8 = utf8_ ? utf8_text(b) : std::string();
    add(Piece{PieceKind::plain}, utf8.empty() ? std::string(1, static_cast<char>(b)) : utf8);
  }

  /// A digit that starts no literal: as itself where it continues a name,
  /// else as an unknown escape, which the encoder stores as the plain digit.
  void add_digit(uint8_t b) {
    const std::string digit(1, static_cast<char>(b));
    const Piece plain{PieceKind::plain};
    if (r_.name_before(r_.text.size()) && separator(plain, digit).empty()) {
      add(plain, digit);
    } else {
      add(Piece{PieceKind::escape}, "\\" + digit);
    }
  }

  /// Appends a byte that has no text of its own, as the byte escape "\{N}".
  void add_code(uint8_t b) { add(Piece{PieceKind::code}, code_text(b)); }

  /// What goes between the text so far and a new piece.
  std::string separator(const Piece& next, std::string_view next_text) const {
    if (r_.pieces.empty() || next_text.empty()) return {};
    const Piece& prev = r_.pieces.back();
    const std::string_view prev_text = r_.text_of(prev);
    const size_t end = r_.text.size();
    const auto first = static_cast<uint8_t>(next_text.front());
    const auto last = static_cast<uint8_t>(r_.text.back());
    bool needed = false;
    // The letter rule: a keyword touching a letter is not found.
    if (next.kind == PieceKind::keyword && is_letter(first) && is_letter(last)) needed = true;
    if (prev.kind == PieceKind::keyword && is_letter(last) && is_letter(first)) needed = true;
    // A literal must start where it stands ...
    // (a sign or point before it that would start it earlier is written as
    // its byte escape, see take_bare; what would run into it after it too,
    // see add and take_number: a blank parts no number, nor a name from
    // the digits after it, see part_name).
    if (next.kind == PieceKind::literal && first == '.' && r_.letter_before(end)) needed = true;
    if (needed) return " ";
    if (compact_) return {};
    if (prev.kind == PieceKind::keyword && is_letter(static_cast<uint8_t>(prev_text.front())) &&
        prev_text.back() != '#' && kNoBlankAfter.find(static_cast<char>(first)) == std::string_view::npos) {
      return " ";
    }
    if (next.kind == PieceKind::keyword && is_letter(first) &&
        kNoBlankBefore.find(static_cast<char>(last)) == std::string_view::npos) {
      return " ";
    }
    return {};
  }

  /// Whether the converter would read the literal `text` on into `next`.
  static bool literal_extends(const Piece& literal, std::string_view text, std::string_view next) {
    const auto first = static_cast<uint8_t>(next.front());
    if (literal.bin) {
      // The digit's successor decides the form: a one-digit literal
      // followed by an x would be read as hexadecimal.
      const bool hex = text.size() > 1 && (text[1] == 'x' || text[1] == 'X');
      if (hex) return is_hex_digit(first);
      return first == '0' || first == '1' || (text.size() == 1 && (first == 'x' || first == 'X'));
    }
    std::array<uint8_t, 64> probe{};
    const size_t n = std::min(text.size(), probe.size() - 8);
    std::memcpy(probe.data(), text.data(), n);
    std::memcpy(probe.data() + n, next.data(), std::min<size_t>(next.size(), 4));
    size_t length = 0;
    read_decimal(probe.data(), length);
    return length > n;
  }

  // --- strings and the comment -----------------------------------------

  /// A string from its opening quote to its closing one, or to the end.
  void take_string() {
    std::string text = "\"";
    for (++pos_; pos_ < size_ && bytes_[pos_] != '"'; ++pos_) {
      text += string_byte(bytes_[pos_]);
    }
    if (pos_ < size_) {
      text += '"';
      ++pos_;
    }
    add(Piece{PieceKind::string}, text);
  }

  /// The text of byte `b` inside a string.
  std::string string_byte(uint8_t b) {
    if (b == '\\') return "\\\\";
    if (utf8_) {
      if (std::string utf8 = utf8_text(b); !utf8.empty()) return utf8;
    }
    if (b >= 0x20 && b <= 0x7E) return std::string(1, static_cast<char>(b));
    if (std::string escape = graphic_escape(b); !escape.empty()) return escape;
    // A control code (colour codes above all) or a keyword code, whose text
    // a string would keep as letters: the byte escape stores the byte.
    return code_text(b);
  }

  /// REM and its comment, the rest of the line.
  void take_rem() {
    add_keyword(kRemCode);
    std::string comment;
    for (++pos_; pos_ < size_; ++pos_) {
      const uint8_t b = bytes_[pos_];
      // With -u the graphics have a text here too: the converter decodes
      // UTF-8 in the comment, where it decodes no escape.
      if (std::string utf8 = utf8_ ? utf8_text(b) : std::string(); !utf8.empty()) {
        comment += utf8;
        continue;
      }
      if (b >= 0x20 && b <= 0x7E) {
        comment += static_cast<char>(b);
        continue;
      }
      comment += shown_byte(b);
      const std::string code = std::to_string(b);
      if (b >= kRndCode) {  // a keyword of the 48K, SPECTRUM and PLAY being graphics there
        problem("keyword code " + code + " (" + keyword_text(b) +
                ") in the REM comment: no source text can store it there");
      } else if (b >= 0x7F) {
        problem("graphic " + code + " (" + shown_byte(b) +
                ") in the REM comment, where escapes are not decoded");
      } else {
        problem("control code " + code + " in the REM comment: no source text can produce it");
      }
    }
    // The blank after REM is consumed with it; the comment starts behind it.
    if (!comment.empty()) r_.append("", Piece{PieceKind::comment}, " " + comment);
  }

  // --- numbers -----------------------------------------------------------

  /// The encoder's start test, on the stored bytes from `p`.
  bool literal_starts(size_t p) const {
    const uint8_t b = at(p);
    if (is_digit(b)) return true;
    if (!is_sign_or_point(b)) return false;
    if (is_digit(at(p + 1))) return true;
    return b != '.' && at(p + 1) == '.' && is_digit(at(p + 2));
  }

  /// Whether a number marker and its five bytes stand at `m`.
  bool form_at(size_t m) const { return at(m) == kNumberMarker && m + 1 + kNumberFormSize <= size_; }

  /// The five bytes after the number marker at `m`.
  NumberForm form_after(size_t m) const {
    return form_behind(bytes_, m);
  }

  /// The decimal literal from `p`: its length, and its value in `value`.
  size_t decimal_at(size_t p, double& value) const {
    size_t length = 0;
    value = read_decimal(bytes_.data() + p, length);
    return length;
  }

  /// The BIN literal from `p` as the converter reads it; false where it
  /// would refuse it. Reads from `scratch_`'s linebuf, as the converter does.
  bool bin_at(size_t p, size_t& length, double& value) {
    size_t end = p;
    while (end < size_ && bytes_[end] != kNumberMarker) ++end;
    if (end - p + 3 > scratch_.linebuf.size()) return false;
    scratch_.linebuf[0] = ' ';
    std::copy(bytes_.begin() + static_cast<ptrdiff_t>(p), bytes_.begin() + static_cast<ptrdiff_t>(end),
              scratch_.linebuf.begin() + 1);
    scratch_.linebuf[1 + end - p] = 0;
    const size_t start = skip_blanks(scratch_, 1);
    const BinaryRead read = read_binary(&scratch_.linebuf[start]);
    if (read.fault != nullptr) return false;
    value = static_cast<double>(read.value);
    length = start + read.length - 1;
    return true;
  }

  /// Whether the converter's form of `value` is `form`.
  static bool gives(double value, const NumberForm& form) {
    NumberForm own;
    return number_form(value, own) && own == form;
  }

  /// Whether the converter's form of the decimal literal of `length`
  /// characters from `p`, in the program's reading, is `form`.
  bool literal_gives(size_t p, size_t length, const NumberForm& form) const {
    return decimal_gives(bytes_.data() + p, length, rom_numbers_, form);
  }

  /// A literal with its hidden number: text from `p`, `length` bytes, then
  /// the marker and form, which the converter writes again.
  void add_literal(size_t p, size_t length, double value, Piece piece) {
    piece.kind = PieceKind::literal;
    const std::string text(bytes_.begin() + static_cast<ptrdiff_t>(p),
                           bytes_.begin() + static_cast<ptrdiff_t>(p + length));
    const NumberForm form = form_after(p + length);
    NumberForm own;
    size_t read = 0;
    if (piece.bin ? !number_form(value, own) : !decimal_form(bytes_.data() + p, rom_numbers_, read, own)) {
      problem("the number \"" + text + "\" is beyond the converter's range; it hides " + describe_form(form));
    } else if (own != form) {
      problem("the number \"" + text + "\" hides the value " + describe_form(form) + ", but its text gives " +
              describe_form(own));
    }
    if (piece.bin && length == 2 && p + length + 1 + kNumberFormSize < size_) {
      problem("BIN \"" + text + "\" reads as 0 only at the end of a line");
    }
    add(piece, text);
    pos_ = p + length + 1 + kNumberFormSize;
  }

  /// A numeric literal from the read position, where the start test holds.
  /// The literal ends at a number marker; where several starts reach that
  /// marker (12 and the form of 2, listed "\12"), the first one whose text
  /// gives the hidden number and that the literal before it does not read
  /// on into is taken, the bytes before it written so that they start none.
  void take_number() {
    const size_t s = pos_;
    double value = 0;
    const size_t m = s + decimal_at(s, value);
    if (!form_at(m)) return take_bare(false);
    const NumberForm form = form_after(m);
    for (size_t t = s; t < m; ++t) {
      double v = 0;
      if (!literal_starts(t) || decimal_at(t, v) != m - t || !literal_gives(t, m - t, form)) continue;
      if (t == s && joins_previous(s, m)) continue;
      while (pos_ < t) take_bare(pos_ + 1 == t);
      return add_literal(t, m - t, v, Piece{});
    }
    if (joins_previous(s, m)) {
      problem("the number before \"" + std::string(bytes_.begin() + static_cast<ptrdiff_t>(s),
                                                   bytes_.begin() + static_cast<ptrdiff_t>(m)) +
              "\" would be read on into it");
    }
    add_literal(s, m - s, value, Piece{});
  }

  /// Whether the literal written last would be read on into the literal
  /// text of bytes [s, m): the converter reads a number across blanks.
  bool joins_previous(size_t s, size_t m) const {
    if (r_.pieces.empty() || r_.pieces.back().kind != PieceKind::literal) return false;
    const Piece& prev = r_.pieces.back();
    const std::string next(bytes_.begin() + static_cast<ptrdiff_t>(s), bytes_.begin() + static_cast<ptrdiff_t>(m));
    return literal_extends(prev, r_.text_of(prev), next);
  }

  /// A BIN code at the read position. Before a BIN literal whose text gives
  /// its form it is typed BIN; before the form of 0 that the converter
  /// writes for a BIN with no digits (and nothing a literal starts with
  /// after it) it is typed BIN and the form is dropped. Elsewhere the text
  /// BIN would take the digits after it, or add a form: the byte escape
  /// stores the code alone.
  void take_bin() {
    const size_t p = pos_ + 1;
    size_t length = 0;
    double value = 0;
    if (literal_starts(p) && bin_at(p, length, value) && form_at(p + length) &&
        gives(value, form_after(p + length))) {
      add_keyword(kBinCode);
      pos_ = p;
      Piece as_bin;
      as_bin.bin = true;
      return add_literal(p, length, value, as_bin);
    }
    if (form_at(p) && form_after(p) == NumberForm{} && !literal_starts(p + 1 + kNumberFormSize)) {
      add_keyword(kBinCode);
      pos_ = p + 1 + kNumberFormSize;
      return;
    }
    add_code(kBinCode);
    pos_ = p;
  }

  /// A digit, sign or point at the read position that starts no literal.
  /// Right `before_literal`, a sign or point that the converter would read
  /// as the literal's start is written as its byte escape.
  void take_bare(bool before_literal) {
    const uint8_t b = bytes_[pos_++];
    if (is_digit(b)) {
      add_digit(b);
    } else if (before_literal && !r_.letter_before(r_.text.size())) {
      add_code(b);
    } else {
      add_plain(b);
    }
  }

  // --- DEF FN ------------------------------------------------------------

  /// The head after DEF FN (the code stands before the read position):
  /// name, '(', parameters with their value slots, ')', read as the encoder
  /// gives slots (translate/def_fn_head.h). The slots are dropped here and
  /// must hold zeros to come back; a parameter the encoder gives a slot
  /// that has none is noted. The first byte that leaves the shape, and the
  /// closing ')', are left to the main loop.
  void take_def_fn_head() {
    std::vector<size_t> slots;
    const size_t end = read_def_fn_head(
        std::span<const uint8_t>(bytes_.data(), size_), pos_ - 1, true, [](size_t) { return true; },
        [&](const DefFnParam& p) {
          std::string param(1, static_cast<char>(bytes_[p.letter]));
          if (p.string) param += '$';
          if (!p.has_slot) {
            missing_slot(param);
            return true;
          }
          if (const NumberForm slot = form_after(p.slot); slot != NumberForm{}) {
            problem("the value slot of DEF FN parameter " + param + " holds " + describe_form(slot) +
                    ", where the converter writes zeros");
          }
          slots.push_back(p.slot);
          return true;
        });
    size_t next = 0;
    while (pos_ < end) {
      if (next < slots.size() && slots[next] == pos_) {
        pos_ += kHiddenNumberSize;
        ++next;
        continue;
      }
      const uint8_t b = bytes_[pos_];
      if (b == ' ') {  // dropped by the encoder, so the head goes on over it
        take_other(b);
      } else {
        add_plain(b);
        ++pos_;
      }
    }
  }

  /// Notes that `param` has no slot, which the converter would write.
  void missing_slot(const std::string& param) {
    problem("DEF FN parameter " + param + " has no value slot, which the converter adds");
  }

  // --- everything else ---------------------------------------------------

  /// Any other byte outside strings: an escape, a plain byte, or one that no
  /// text can produce.
  void take_other(uint8_t b) {
    ++pos_;
    if (b == '\\') return add(Piece{PieceKind::escape}, "\\\\");
    if (utf8_) {
      if (std::string utf8 = utf8_text(b); !utf8.empty()) return add(Piece{PieceKind::plain}, utf8);
    }
    if (std::string escape = graphic_escape(b); !escape.empty()) return add(Piece{PieceKind::escape}, escape);
    // A blank, which the converter drops outside strings: its byte escape
    // stores it (tapes typed on a Spectrum keep the blanks typed).
    if (b == ' ') return add_code(b);
    if (b == kNumberMarker) {
      // A marker or a whole hidden number with no digits before it: byte
      // escapes store them, and the converter adds no number after them.
      if (!form_at(pos_ - 1)) return add_code(b);
      const NumberForm form = form_after(pos_ - 1);
      std::string text = code_text(b);
      for (const uint8_t f : form) text += code_text(f);
      add(Piece{PieceKind::code}, text);
      pos_ += kNumberFormSize;
      return;
    }
    if (b < 0x20) return add_code(b);
    add_plain(b);
  }

  std::vector<uint8_t> bytes_;  ///< the body, padded with NULs
  size_t size_;                 ///< bytes of the body
  size_t pos_ = 0;              ///< the read position
  LineBuffers& scratch_;        ///< the line buffer for the converter's readers
  bool compact_;                ///< no blanks only for the reader
  size_t room_;                 ///< characters the converter reads after the line number
  bool rom_numbers_;            ///< decimals read as the 48K ROM reads them (-e)
  bool utf8_;                   ///< -u: the characters Unicode has as UTF-8
  Rendering r_;                 ///< the text so far
  std::vector<std::string> problems_;
};

/// Lists `body` once, every quote read as one that opens or closes a
/// string. A line that needs some quote read otherwise ("\\\"") is left to
/// the exact listing (exact_body.h), which decides each quote in one pass.
ListedBody list_once(std::span<const uint8_t> body, LineBuffers& scratch, bool compact, size_t room, bool rom_numbers,
                     bool utf8) {
  return BodyLister(body, scratch, compact, room, rom_numbers, utf8).list();
}

}  // namespace

ListedBody list_body(std::span<const uint8_t> body, LineBuffers& scratch, size_t room, bool rom_numbers, bool utf8) {
  ListedBody listed = list_once(body, scratch, false, room, rom_numbers, utf8);
  if (stored_length(listed.text) > room) {
    ListedBody compact = list_once(body, scratch, true, room, rom_numbers, utf8);
    if (compact.text.size() < listed.text.size()) listed = std::move(compact);
  }
  if (const size_t length = stored_length(listed.text); length > room) {
    listed.problems.push_back("its listing is " + std::to_string(length) +
                              " characters long after the line number, more than the " +
                              std::to_string(room) + " the converter reads");
  }
  return listed;
}

}  // namespace tapeloom::list
