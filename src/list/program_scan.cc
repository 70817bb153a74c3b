#include "list/program_scan.h"

#include <algorithm>
#include <array>

#include "list/hidden_number.h"
#include "tape/line_record.h"
#include "translate/def_fn_head.h"
#include "translate/keywords.h"
#include "translate/number.h"
#include "tapeloom.h"

namespace tapeloom::list {
namespace {

/// No literal a source line holds is longer than the line.
constexpr size_t kLongestLiteral = kMaxLineText;

/// A byte a decimal literal's text can hold.
bool literal_char(uint8_t b) { return is_digit(b) || b == '.' || b == 'e' || b == 'E' || b == '+' || b == '-'; }

/// Scans the body of one line, clearing its filled slots in place.
class BodyScan {
 public:
  BodyScan(uint8_t* body, size_t n, unsigned line, ProgramScan& scan)
      : s_(body), n_(n), line_(line), scan_(scan) {}

  /// Reads the body as the encoder wrote it: a marker and its five bytes
  /// behind each literal; DEF FN heads with their slots outside strings
  /// (from quote to quote) and before the comment (from the first REM code
  /// outside them). A quote or a REM code may be one the source typed as an
  /// escape ("\"", "\{34}", "\REM"), which opens no string and starts no
  /// comment, so literals are looked for there too: a marker behind text
  /// whose reading gives its number is the encoder's, but for one typed as
  /// bytes by hand; one that no reading gives is not counted there.
  void run() {
    bool in_string = false;
    bool comment = false;
    size_t from = 0;  // nothing before this belongs to the next literal
    size_t i = 0;
    while (i < n_) {
      const uint8_t b = s_[i];
      if (b == kNumberMarker && i + 1 + kNumberFormSize <= n_) {
        count_literal(from, i, !in_string && !comment);
        i += 1 + kNumberFormSize;
        from = i;
      } else if (b == '"') {
        in_string = !in_string;
        ++i;
      } else if (b == kRemCode && !in_string) {
        comment = true;
        ++i;
      } else if (b == kDefFnCode && !in_string && !comment) {
        i = take_head(i);
        from = i;
      } else {
        if ((b == kSpectrumCode || b == kPlayCode) && !in_string && !comment) scan_.keywords_128 = true;
        ++i;
      }
    }
  }

 private:
  /// Whether a literal starts at `t`, as the encoder's start test has it.
  bool starts_at(size_t t, size_t m) const {
    const uint8_t b = s_[t];
    if (is_digit(b)) return true;
    if (b != '-' && b != '+' && b != '.') return false;
    if (t + 1 < m && is_digit(s_[t + 1])) return true;
    return b != '.' && t + 2 < m && s_[t + 1] == '.' && is_digit(s_[t + 2]);
  }

  /// Whether the BIN reader reads the text [t, m) whole, to the form after
  /// `m`.
  bool bin_gives(size_t t, size_t m) const {
    std::array<uint8_t, kLongestLiteral + 2> text{};
    std::copy(s_ + t, s_ + m, text.begin());
    const BinaryRead read = read_binary(text.data());
    NumberForm form;
    return read.fault == nullptr && read.length == m - t && number_form(static_cast<double>(read.value), form) &&
           std::equal(form.begin(), form.end(), s_ + m + 1);
  }

  /// Counts the literal before the marker at `m` by the readings whose form
  /// of its text is the one behind the marker. Where several starts reach
  /// the marker ("a12" and the form of 2), any of them may give it. A
  /// marker that no reading gives is counted only where it is `surely` a
  /// literal's.
  void count_literal(size_t from, size_t m, bool surely) {
    const size_t floor = m - from > kLongestLiteral ? m - kLongestLiteral : from;
    // A BIN literal (binary digits, or hexadecimal ones after "0x"), which
    // both readings take exactly.
    // After a BIN code with no digits, the encoder's own form of 0. Digits
    // after a BIN code that the BIN reader does not give (a decimal literal
    // typed after the code) are a decimal literal.
    size_t low = m;
    while (low > floor && (is_digit(s_[low - 1]) || is_letter(s_[low - 1]) || s_[low - 1] == ' ')) --low;
    if (low > floor && s_[low - 1] == kBinCode && (low == m || bin_gives(low, m))) return;
    low = m;
    while (low > floor && literal_char(s_[low - 1])) --low;
    // A sign that follows no 'e' starts the literal at the earliest.
    for (size_t k = m; k-- > low;) {
      if ((s_[k] == '+' || s_[k] == '-') && !(k > low && (s_[k - 1] == 'e' || s_[k - 1] == 'E'))) {
        low = k;
        break;
      }
    }
    const NumberForm hidden = form_behind({s_, n_}, m);
    bool exact = false;
    bool rom = false;
    for (size_t t = low; t < m && !(exact && rom); ++t) {
      if (!starts_at(t, m)) continue;
      // The marker after the text ends both readings.
      const Readings readings = decimal_readings(s_ + t, m - t, hidden);
      exact = exact || readings.exact;
      rom = rom || readings.rom;
    }
    if (!surely && !exact && !rom) return;
    LiteralCount& count = scan_.literals;
    ++(exact ? (rom ? count.both : count.exact_only) : (rom ? count.rom_only : count.neither));
  }

  /// The head of the DEF FN whose code is at `code`, read as the encoder
  /// gives it slots (translate/def_fn_head.h), blanks passed over; each
  /// slot is noted and cleared, and the head ends at a parameter without
  /// the slot behind its letter. Returns where the head ends.
  size_t take_head(size_t code) {
    return read_def_fn_head(
        {s_, n_}, code, true, [](size_t) { return true; },
        [&](const DefFnParam& p) {
          std::string param(1, static_cast<char>(s_[p.letter]));
          if (p.string) param += '$';
          if (p.has_slot) take_slot(p.slot, param);
          return p.has_slot || p.string;
        });
  }

  /// Notes and clears the slot of `param` at `m`.
  void take_slot(size_t m, const std::string& param) {
    const FilledSlot slot{line_, param, form_behind({s_, n_}, m)};
    if (slot.form != NumberForm{}) {
      scan_.slots.push_back(slot);
      std::fill_n(s_ + m + 1, kNumberFormSize, 0);
    }
  }

  uint8_t* s_;         ///< the body, in the cleared image
  size_t n_;           ///< bytes of the body
  unsigned line_;      ///< its line number
  ProgramScan& scan_;  ///< what the scan found so far
};

}  // namespace

ProgramScan scan_program(std::span<const uint8_t> image, const std::string& where) {
  ProgramScan scan;
  scan.cleared.assign(image.begin(), image.end());
  for (const LineRecord& record : split_line_records(scan.cleared, where)) {
    BodyScan(scan.cleared.data() + record.offset + kRecordHead, record.body.size(), record.number, scan).run();
  }
  const LiteralCount& count = scan.literals;
  scan.reading = count.rom_only > count.exact_only ? NumberReading::rom : NumberReading::exact;
  return scan;
}

std::string scan_comments(const ProgramScan& scan) {
  std::string text;
  const bool rom = scan.reading == NumberReading::rom;
  if (rom) text += "# numbers as the 48K ROM's editor stores them (-e)\n";
  if (!rom && scan.literals.exact_only > 0) text += "# numbers exact, as the converter writes them without -e\n";
  if (scan.keywords_128) text += "# SPECTRUM and PLAY are keywords here: the program is for the 128 (-m 128)\n";
  for (const FilledSlot& slot : scan.slots) {
    text += "# line " + std::to_string(slot.line) + ": the DEF FN value slot of " + slot.param + " holds " +
            describe_form(slot.form) + "; the converter writes zeros\n";
  }
  return text;
}

}  // namespace tapeloom::list
