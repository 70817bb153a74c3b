#include "list/exact_body.h"

#include <algorithm>
#include <array>
#include <optional>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "list/byte_text.h"
#include "list/hidden_number.h"
#include "translate/def_fn_head.h"
#include "translate/escapes.h"
#include "translate/keywords.h"
#include "translate/number.h"

namespace tapeloom::list {
namespace {

/// What a stored byte is, as far as the encoder's own writing goes.
enum class Role : uint8_t {
  plain,     ///< a byte the source gives itself
  literal,   ///< text of a literal, up to its number marker
  form,      ///< a number marker and its five bytes, written by the encoder
  slot,      ///< a DEF FN value slot, written by the encoder
};

/// A literal found before a number marker.
struct Literal {
  size_t marker = 0;  ///< its number marker
  bool bin = false;   ///< read by the BIN reader
};

/// A cost that rules a choice out.
constexpr size_t kTooMuch = static_cast<size_t>(-1) / 4;

/// Bytes that no source text gives outside a hidden number: the reader
/// ends or drops them, or refuses them.
bool never_typed(uint8_t b) { return b == 0x00 || b == '\n' || b == '\r' || b == 0x1A; }

/// A user-defined graphic, whose escape is a backslash and a letter.
bool is_udg(uint8_t b) { return b >= kFirstUdg && b <= kLastUdg; }

/// Bytes the encoder drops wherever they stand unescaped.
bool always_dropped(uint8_t b) { return b == '\t' || b == kFiller; }

/// A character of a decimal literal's text.
bool literal_char(uint8_t b) { return is_digit(b) || b == '.' || b == 'e' || b == 'E' || b == '+' || b == '-'; }

/// A character of a BIN literal's text.
bool bin_char(uint8_t b) {
  return is_hex_digit(b) || b == 'x' || b == 'X';
}

/// Whether the letters `run` (lower case), with non-letters around them,
/// are the start of a keyword text that the tokeniser would find where they
/// stand: the whole text, or its letters before a blank, '#' or '$' with the
/// rest of the text following in `after` ("go" and " to").
bool keyword_run(std::string_view run, std::string_view after) {
  for (const Keyword& keyword : tokens) {
    for (const std::string_view text : {keyword.text, keyword.alternative}) {
      if (text.size() < run.size() || text.substr(0, run.size()) != run) continue;
      if (text.size() == run.size()) return true;
      const std::string_view rest = text.substr(run.size());
      if (is_letter(static_cast<uint8_t>(rest[0])) || after.size() < rest.size()) continue;
      bool same = true;
      for (size_t k = 0; k < rest.size() && same; ++k) same = to_lower(static_cast<uint8_t>(after[k])) == rest[k];
      if (!same) continue;
      // A text that ends in a letter must not touch one after it.
      if (is_letter(static_cast<uint8_t>(rest.back())) && after.size() > rest.size() &&
          is_letter(static_cast<uint8_t>(after[rest.size()]))) {
        continue;
      }
      return true;
    }
  }
  return false;
}

/// Appends the letters `typed` (lower case `run`, followed in the text by
/// `after`) to `out`, with as few tabs between them as leave no keyword and,
/// where `no_rem`, no "rem" inside them: a run is split after the "r" of
/// each "rem", then every piece that is a keyword after its first letter,
/// until no piece is one.
void part_run(std::string_view typed, std::string_view run, std::string_view after, bool no_rem, std::string& out) {
  std::vector<size_t> splits;
  if (no_rem) {
    for (size_t r = run.find("rem"); r != std::string_view::npos; r = run.find("rem", r + 1)) splits.push_back(r + 1);
  }
  splits.push_back(run.size());
  size_t from = 0;
  for (const size_t split : splits) {
    const std::string_view follows = split < run.size() ? std::string_view("\t") : after;
    size_t p = from;
    while (p < split) {
      if (split - p >= 2 && keyword_run(run.substr(p, split - p), follows)) {
        out += typed[p++];
        out += '\t';
      } else {
        out.append(typed.substr(p, split - p));
        p = split;
      }
    }
    if (split < run.size()) out += '\t';
    from = split;
  }
}

/// `text` (in which `keyword_text` marks the keywords typed as text, which
/// are to be found) with a tab between the letters of every run that the tokeniser
/// would take for a keyword. The tokeniser takes a letter text only where no
/// letter touches it, so a run is either a keyword's text as a whole or no
/// keyword at all; strings, as the tokeniser sees them (from any quote to
/// the next), are not looked into. From `cut` on, where the text "REM"
/// starts the comment, the tokeniser looks at nothing; before it, no "rem"
/// may stand even inside a run, for the first one would be taken as the cut
/// or stop it.
std::string part_keywords(const std::string& text, size_t cut, const std::vector<bool>& keyword_text) {
  std::string out;
  out.reserve(text.size() + 16);
  bool quoted = false;
  std::string run;
  const size_t end = std::min(cut, text.size());
  for (size_t i = 0; i <= end; ++i) {
    const uint8_t c = i < end ? static_cast<uint8_t>(text[i]) : 0;
    if (!quoted && is_letter(c) && !keyword_text[i]) {
      run += static_cast<char>(to_lower(c));
      continue;
    }
    if (!run.empty()) {
      const std::string_view typed = std::string_view(text).substr(i - run.size(), run.size());
      part_run(typed, run, std::string_view(text).substr(i, end - i), cut < text.size(), out);
      run.clear();
    }
    if (i == end) break;
    if (c == '"') quoted = !quoted;
    out += static_cast<char>(c);
  }
  out.append(text, end);
  return out;
}

/// The pairs the tokeniser would read as an operator keyword.
bool operator_pair(uint8_t a, uint8_t b) { return (a == '<' && (b == '>' || b == '=')) || (a == '>' && b == '='); }

/// The exact listing of one body: what the encoder wrote itself, the
/// choices for quotes and the comment, and the text being written.
class ExactLister {
 public:
  /// Lists `body` in `style`, preferring forms within `room` characters.
  ExactLister(std::span<const uint8_t> body, LineBuffers& scratch, size_t room, ExactStyle style, bool rom_numbers, bool utf8)
      : s_(body),
        n_(body.size()),
        room_(room),
        style_(style),
        rom_numbers_(rom_numbers),
        readable_(style == ExactStyle::readable),
        utf8_(utf8),
        scratch_(scratch),
        role_(n_, Role::plain),
        literal_at_(n_, nullptr) {}

  /// The listing, or why no source gives the body.
  ExactBody list() {
    find_literals();
    find_heads();
    ExactBody best = search();
    if (best.ok && stored_length(best.text) <= room_) return best;
    // Digits right after a name that the encoder would take into the name
    // need the name parted from them; typed as more of the name, with the
    // number's marker and five bytes typed as they stand, they need no
    // parting. A quote among those five bytes, typed, may open or close a
    // string that the bytes around want. Where nothing else fits, such
    // literals are typed so one by one, each kept where the listing gets
    // shorter, or else with the next such one, whose quote may close the
    // string that its quote opens.
    std::vector<size_t> candidates;
    for (size_t j = 0; j < literals_.size() && candidates.size() < kMaxTypedForms; ++j) {
      if (form_typed_helps(j)) candidates.push_back(j);
    }
    // Types the candidates c and `with` (c alone where they are the same),
    // and keeps them where the listing gets shorter.
    const auto try_typed = [&](size_t c, size_t with) {
      const std::vector<Role> roles = role_;
      type_form(candidates[c]);
      type_form(candidates[with]);
      ExactBody other = search();
      if (other.ok && (!best.ok || stored_length(other.text) < stored_length(best.text))) {
        best = std::move(other);
        return true;
      }
      role_ = roles;
      for (const size_t j : {candidates[c], candidates[with]}) literal_at_[starts_[j]] = &literals_[j];
      return false;
    };
    std::vector<bool> typed(candidates.size(), false);
    for (size_t c = 0; c < candidates.size(); ++c) {
      typed[c] = try_typed(c, c);
      if (typed[c] && stored_length(best.text) <= room_) return best;
    }
    for (size_t c = 0; c + 1 < candidates.size(); ++c) {
      if (typed[c] || typed[c + 1] || !try_typed(c, c + 1)) continue;
      if (stored_length(best.text) <= room_) return best;
      typed[c] = typed[c + 1] = true;
    }
    return best;
  }

  /// Of two listings, the one that works, or the shorter; the first when
  /// neither works.
  static ExactBody shorter(ExactBody a, ExactBody b) {
    if (!a.ok) return b.ok ? b : a;
    return b.ok && stored_length(b.text) < stored_length(a.text) ? b : a;
  }

 private:
  /// The best listing with the literals as found: the first that fits, or
  /// the shortest.
  ExactBody search() {
    find_comment();
    // The comment at the first REM code that can start it, or none (the
    // bytes after it listed as they come, their numbers as literals: that
    // can be shorter, and the code may stand inside a string); typed as REM
    // (which must then be the first "rem" the tokeniser sees) or as its raw
    // code (after which the tokeniser goes on). The first that fits is
    // taken, else the shortest.
    // A later REM code can start it too, with fewer hidden numbers in it
    // (each of which the comment must hold as its bytes): those are tried
    // last, in the short styles, for a body that the converter can have
    // written.
    std::vector<size_t> comments = {comment_};
    if (comment_ < n_) {
      comments.push_back(n_);
      if (!readable_ && n_ < kOutBufSize) add_later_comments(comments);
    }
    // A quote that opens no string is "\"", which the tokeniser takes for
    // a quote, or where that keeps it from cutting the comment off, or
    // from a keyword text, the longer "\{34}", which it does not see. A
    // comment that the encoder starts at a raw code can have a REM code of
    // its own typed as REM, so that the tokeniser looks no further.
    std::optional<ExactBody> best;
    for (const size_t comment : comments) {
      for (const bool tokeniser : {false, true}) {
        comment_ = comment;
        if (!choose_quotes(tokeniser) && tokeniser) break;
        for (const bool as_text : {true, false}) {
          if (!as_text && comment_ == n_) break;
          rem_as_text_ = as_text;
          for (const bool late_cut : {false, true}) {
            if (late_cut && comment_ == n_) break;
            late_cut_ = late_cut;
            best = best ? shorter(std::move(*best), emit()) : emit();
            if (best->ok && stored_length(best->text) <= room_) return *best;
          }
        }
      }
    }
    return *best;
  }

  /// Literals whose form is tried typed are at most this many a line.
  static constexpr size_t kMaxTypedForms = 8;

  /// Whether decimal literal `j` may list shorter with its marker and form
  /// typed as they stand: it starts with a digit right after a name (its
  /// letter, or digits after one), so that its digits go on with the name,
  /// or its form holds a quote.
  bool form_typed_helps(size_t j) const {
    const size_t t = starts_[j];
    if (literals_[j].bin || literal_at_[t] == nullptr) return false;
    const size_t m = literals_[j].marker;
    const auto form = s_.subspan(m + 1, kNumberFormSize);
    if (std::find(form.begin(), form.end(), '"') != form.end()) return true;
    size_t p = t;
    while (p > 0 && role_[p - 1] == Role::plain && is_digit(s_[p - 1])) --p;
    return is_digit(s_[t]) && p > 0 && role_[p - 1] == Role::plain && (is_letter(s_[p - 1]) || is_udg(s_[p - 1]));
  }

  /// Takes literal `j`, its marker and its form for plain bytes, typed as
  /// they stand.
  void type_form(size_t j) {
    const size_t t = starts_[j];
    const size_t end = literals_[j].marker + 1 + kNumberFormSize;
    std::fill(role_.begin() + static_cast<ptrdiff_t>(t), role_.begin() + static_cast<ptrdiff_t>(end), Role::plain);
    literal_at_[t] = nullptr;
  }

  // --- what the encoder wrote itself -----------------------------------

  /// The five bytes after the marker at `m`.
  NumberForm form_after(size_t m) const { return form_behind(s_, m); }

  /// Whether a marker and five zeros, a value slot, stand at `m`.
  bool slot_at(size_t m) const {
    return m + 1 + kNumberFormSize <= n_ && s_[m] == kNumberMarker && role_[m] == Role::plain &&
           std::all_of(s_.begin() + static_cast<ptrdiff_t>(m + 1),
                       s_.begin() + static_cast<ptrdiff_t>(m + kHiddenNumberSize), [](uint8_t b) { return b == 0; });
  }

  /// Whether the decimal literal s_[t, m) followed by a tab reads as exactly
  /// that text, with the form after `m`.
  bool decimal_gives(size_t t, size_t m) const {
    const uint8_t first = s_[t];
    const bool starts = is_digit(first) || ((first == '-' || first == '+' || first == '.') && t + 1 < m &&
                                            (is_digit(s_[t + 1]) || (first != '.' && s_[t + 1] == '.' &&
                                                                     t + 2 < m && is_digit(s_[t + 2]))));
    if (!starts) return false;
    std::array<uint8_t, kMaxLineText + 2> text{};
    std::copy(s_.begin() + static_cast<ptrdiff_t>(t), s_.begin() + static_cast<ptrdiff_t>(m), text.begin());
    text[m - t] = '\t';
    return tapeloom::list::decimal_gives(text.data(), m - t, rom_numbers_, form_after(m));
  }

  /// What the converter's BIN reader makes of a BIN code, the text s_[t, m)
  /// and `tail` (at most two bytes) at the end of a line: the characters it
  /// reads after the code, and their value; nothing where it refuses them.
  struct BinRead {
    size_t length;
    uint32_t value;
  };
  std::optional<BinRead> read_bin(size_t t, size_t m, std::string_view tail) {
    if (m - t + tail.size() + 2 > scratch_.linebuf.size()) return std::nullopt;
    uint8_t* line = scratch_.linebuf.data();
    line[0] = kBinCode;
    std::copy(s_.begin() + static_cast<ptrdiff_t>(t), s_.begin() + static_cast<ptrdiff_t>(m), line + 1);
    std::copy(tail.begin(), tail.end(), line + 1 + m - t);
    line[1 + m - t + tail.size()] = 0;
    const size_t start = skip_blanks(scratch_, 1);
    const BinaryRead read = read_binary(line + start);
    if (read.fault != nullptr) return std::nullopt;
    return BinRead{start + read.length - 1, read.value};
  }

  /// Whether the BIN literal s_[t, m), right after a BIN code, reads as
  /// exactly that text with the form after `m`. At the end of the body
  /// nothing follows it; elsewhere a tab.
  bool bin_gives(size_t t, size_t m) {
    const bool at_end = m + 1 + kNumberFormSize == n_;
    const std::optional<BinRead> read = read_bin(t, m, at_end ? "" : "\t");
    NumberForm form;
    return read && read->length == m - t && number_form(static_cast<double>(read->value), form) && form == form_after(m);
  }

  /// Whether the BIN reader, reading the BIN literal s_[t, m), would go on
  /// to take `next` after it, or fail on it: "0" goes on with 'x', a binary
  /// one with a binary digit, a hexadecimal one with a hexadecimal digit.
  bool bin_goes_on(size_t t, size_t m, uint8_t next) {
    const char tail[] = {static_cast<char>(next), '\t'};
    const std::optional<BinRead> read = read_bin(t, m, std::string_view(tail, 2));
    return !read || read->length > m - t;
  }

  /// Marks the literal s_[t, m) and its form.
  void mark_literal(size_t t, size_t m, bool bin) {
    Literal& literal = literals_.emplace_back();
    literal.marker = m;
    literal.bin = bin;
    std::fill(role_.begin() + static_cast<ptrdiff_t>(t), role_.begin() + static_cast<ptrdiff_t>(m), Role::literal);
    std::fill(role_.begin() + static_cast<ptrdiff_t>(m),
              role_.begin() + static_cast<ptrdiff_t>(m + 1 + kNumberFormSize), Role::form);
    starts_.push_back(t);
  }

  /// Finds, before every number marker, a literal whose text gives its form.
  void find_literals() {
    literals_.reserve(n_ / (1 + kNumberFormSize) + 1);
    size_t from = 0;  // nothing before this belongs to a later literal
    for (size_t m = 0; m + 1 + kNumberFormSize <= n_; ++m) {
      if (s_[m] != kNumberMarker || m == from) continue;
      // No literal a source line can hold is longer than the line.
      const size_t floor = std::max(from, m > kMaxLineText ? m - kMaxLineText : 0);
      size_t low = m;
      while (low > floor && bin_char(s_[low - 1])) --low;
      if (low > from && s_[low - 1] == kBinCode && bin_gives(low, m)) {
        mark_literal(low, m, true);
      } else {
        low = m;
        while (low > floor && literal_char(s_[low - 1])) --low;
        // A literal holds a sign only at its start or after its 'e': one
        // elsewhere starts it at the earliest. The earliest start that
        // gives the form is taken, as the shortest listing.
        for (size_t k = m; k-- > low;) {
          const bool sign = s_[k] == '+' || s_[k] == '-';
          if (sign && !(k > low && (s_[k - 1] == 'e' || s_[k - 1] == 'E'))) {
            low = k;
            break;
          }
        }
        for (size_t t = low; t < m; ++t) {
          if (!is_digit(s_[t]) && s_[t] != '-' && s_[t] != '+' && s_[t] != '.') continue;
          if (decimal_gives(t, m)) {
            mark_literal(t, m, false);
            break;
          }
        }
      }
      if (role_[m] == Role::form) {
        from = m + 1 + kNumberFormSize;
        m = from - 1;
      }
    }
    // A literal right after another's form that the other would read on
    // into (the converter reads a number across blanks), or right after the
    // form of 0 of a BIN code with no digits, which would read it, starts
    // later where a later start gives its number too: the digits before it
    // are then written "\5", which parts them.
    for (size_t j = 0; j < literals_.size(); ++j) {
      const size_t start = starts_[j];
      bool into_literal = false;
      const bool after_literal = j > 0 && start == literals_[j - 1].marker + 1 + kNumberFormSize &&
                                 runs_on(starts_[j - 1], literals_[j - 1], into_literal);
      const size_t zero = start - 1 - kNumberFormSize;  // where BIN's form of 0 would stand
      const bool after_bin_zero = start > 1 + kNumberFormSize && s_[zero - 1] == kBinCode &&
                                  role_[zero] == Role::plain && zero_form_at(zero);
      if (!after_literal && !after_bin_zero) continue;
      // A sign or point may go first: it is then escaped where it would
      // start a literal or be read on into (see bin_zero_at, put_literal).
      const size_t m = literals_[j].marker;
      for (size_t u = start + 1; u < m && (is_digit(s_[u - 1]) || u - 1 == start); ++u) {
        if (decimal_gives(u, m)) {
          std::fill(role_.begin() + static_cast<ptrdiff_t>(start), role_.begin() + static_cast<ptrdiff_t>(u),
                    Role::plain);
          starts_[j] = u;
          break;
        }
      }
    }
    for (size_t i = 0; i < literals_.size(); ++i) literal_at_[starts_[i]] = &literals_[i];
  }

  // --- DEF FN heads ------------------------------------------------------

  /// Whether a raw DEF FN code at `c` makes the encoder write exactly the
  /// value slots that follow it; marks them if so.
  bool head_matches(size_t c) {
    std::vector<size_t> slots;
    bool matches = true;
    read_def_fn_head(
        s_, c, false, [&](size_t j) { return role_[j] == Role::plain; },
        [&](const DefFnParam& p) {
          if (p.has_slot && slot_at(p.slot)) {
            slots.push_back(p.slot);
            return true;
          }
          // A slot that holds something ends the head; after a '$', or
          // where none stands, the encoder would write one of its own.
          matches = !p.string && p.has_slot;
          return false;
        });
    if (!matches) return false;
    for (const size_t m : slots) {
      std::fill(role_.begin() + static_cast<ptrdiff_t>(m),
                role_.begin() + static_cast<ptrdiff_t>(m + 1 + kNumberFormSize), Role::slot);
    }
    return true;
  }

  /// Decides for every DEF FN code whether it is typed raw (the encoder
  /// follows its head) or escaped (it does not).
  void find_heads() {
    raw_def_fn_.assign(n_, false);
    for (size_t c = 0; c < n_; ++c) {
      if (s_[c] == kDefFnCode && role_[c] == Role::plain) raw_def_fn_[c] = head_matches(c);
    }
  }

  // --- the comment ---------------------------------------------------------

  /// The REM code typed raw, where the comment it starts can hold the rest:
  /// the first one after which every byte is one a comment keeps as typed.
  void find_comment() {
    comment_ = n_;
    size_t clean_from = n_;  // every byte from here on can stand in a comment
    while (clean_from > 0) {
      const uint8_t b = s_[clean_from - 1];
      if (never_typed(b) || always_dropped(b)) break;
      --clean_from;
    }
    for (size_t e = clean_from > 0 ? clean_from - 1 : 0; e < n_; ++e) {
      if (s_[e] == kRemCode && role_[e] == Role::plain && e + 1 >= clean_from) {
        comment_ = e;
        break;
      }
    }
  }

  /// The bytes that take at least a character each, whatever the choices:
  /// all but those the encoder writes itself (the form of 0 after a BIN code
  /// with no digits among them).
  size_t typed_bytes() const {
    size_t typed = 0;
    for (size_t i = 0; i < n_; ++i) {
      if (role_[i] != Role::plain && role_[i] != Role::literal) continue;
      ++typed;
      if (s_[i] == kBinCode && i + 1 < n_ && bin_zero_at(i + 1)) i += 1 + kNumberFormSize;
    }
    return typed;
  }

  /// Later REM codes that can start the comment are tried at most this
  /// often.
  static constexpr size_t kMaxLaterComments = 4;

  /// Adds to `comments` the first REM code after each hidden number that
  /// stands after the first comment, from the last such number back, where
  /// the listing can fit: every byte typed takes a character, and so does
  /// every byte of a hidden number that the comment holds.
  void add_later_comments(std::vector<size_t>& comments) const {
    const size_t first = comments.front();
    const size_t typed = typed_bytes();
    size_t next_rem = n_;         // the first REM code from the position looked at on
    size_t forms_after = 0;       // bytes of hidden numbers from there on
    size_t forms_in_comment = 0;  // those from next_rem on
    for (size_t i = n_; i-- > first + 1 && comments.size() < 2 + kMaxLaterComments;) {
      if (role_[i] == Role::form) ++forms_after;
      if (s_[i] == kRemCode && role_[i] == Role::plain) {
        next_rem = i;
        forms_in_comment = forms_after;
      }
      const bool form_ends = role_[i] == Role::form && (i + 1 == n_ || role_[i + 1] != Role::form);
      if (form_ends && next_rem < n_ && next_rem != comments.back() && typed + forms_in_comment <= room_ + 1) {
        comments.push_back(next_rem);
      }
    }
  }

  // --- strings -----------------------------------------------------------

  /// What the bytes of the segment [from, to) cost to write, the source
  /// being inside a string or outside one: roughly a character a byte, two
  /// for an escape, and too much for what cannot stand there at all.
  size_t segment_cost(size_t from, size_t to, bool in_string) {
    size_t cost = 0;
    bool name = false;
    for (size_t i = from; i < to; ++i) {
      const uint8_t b = s_[i];
      const Role role = role_[i];
      if (in_string) {
        if (never_typed(b)) {
          cost += code_text(b).size();
          continue;
        }
        cost += b == '\\' || always_dropped(b) || b == kRemCode || (b == '"' && role != Role::plain) ||
                        (readable_ && is_udg(b))
                    ? 2
                    : 1;
        continue;
      }
      if (role == Role::slot || role == Role::form) continue;  // the encoder writes them
      if (role == Role::literal) {
        // A name before it gets its last character's byte escape (see
        // put_literal).
        cost += name && is_digit(b) ? 5 : 1;
        name = false;
        continue;
      }
      if (never_typed(b) || b == ' ') {
        cost += code_text(b).size();
        name = false;
        continue;
      }
      if (b == kBinCode) {
        // As in emit(): the code before its literal, the code for the form
        // of 0 after it, else its byte escape.
        const bool zero = !bin_typed(i + 1) && bin_zero_at(i + 1);
        cost += bin_typed(i + 1) || zero ? 1 : code_text(b).size();
        if (zero) i += 1 + kNumberFormSize;
        name = false;
        continue;
      }
      if (is_udg(b)) {
        // As in emit(): its escape where a digit follows, which it leaves
        // continuing a name.
        const bool escape = readable_ || (i + 1 < n_ && role_[i + 1] == Role::plain && is_digit(s_[i + 1]));
        cost += escape ? 2 : 1;
        name = escape;
        continue;
      }
      const bool escaped = b == '\\' || always_dropped(b) || b == kRemCode ||
                           (b == kDefFnCode && !raw_def_fn_[i]) || (is_digit(b) && !name);
      cost += escaped ? 2 : 1;
      name = is_letter(b) || (name && is_digit(b));
    }
    return cost;
  }

  /// Tabs that part the letter runs of the body where the tokeniser looks
  /// at them, as part_run writes them (a "rem" parted too where the comment
  /// is cut off by REM), noted at the first letter of each run.
  std::vector<size_t> run_tabs() const {
    std::vector<size_t> tabs(n_ + 1, 0);
    std::string run;
    std::string out;
    const std::string_view body(reinterpret_cast<const char*>(s_.data()), n_);
    for (size_t i = 0; i < n_;) {
      if (!is_letter(s_[i]) || role_[i] != Role::plain) {
        ++i;
        continue;
      }
      size_t e = i;
      run.clear();
      while (e < n_ && is_letter(s_[e]) && role_[e] == Role::plain) run += static_cast<char>(to_lower(s_[e++]));
      out.clear();
      part_run(body.substr(i, e - i), run, body.substr(e), comment_ < n_, out);
      tabs[i] = out.size() - run.size();
      i = e;
    }
    return tabs;
  }

  /// What typing the REM code at `code` as REM (put_rem_cut) costs beyond
  /// the code itself: two letters more, a tab before it where a letter
  /// would touch it, and the blank after it before a letter or blank, or
  /// for the reader.
  size_t rem_cut_cost(size_t code) const {
    size_t cost = 2;
    if (code > 0 && role_[code - 1] == Role::plain && is_letter(s_[code - 1])) ++cost;
    const size_t next = code + 1;
    if (next < n_ && (readable_ || is_letter(s_[next]) || s_[next] == ' ')) ++cost;
    return cost;
  }

  /// Decides for every quote before the comment whether it is typed as a
  /// quote, which opens or closes the encoder's string, or escaped: the
  /// choice that writes the bytes between the quotes cheapest, each either
  /// inside a string or outside, found for all quotes in one pass.
  ///
  /// Where `tokeniser` is set, an escaped quote is "\"", which the
  /// tokeniser takes for a quote, or "\{34}", which it does not see, and
  /// what the tokeniser takes for a string is reckoned with: outside one,
  /// letters that would be a keyword cost their tabs; at the comment, REM
  /// can cut it off only there, and else the comment's letters cost their
  /// tabs up to a REM code where the tokeniser is outside a string.
  /// Returns whether there is any quote to choose for.
  bool choose_quotes(bool tokeniser) {
    std::vector<size_t> quotes;
    for (size_t i = 0; i < comment_; ++i) {
      if (role_[i] == Role::plain && s_[i] == '"') quotes.push_back(i);
    }
    real_.assign(n_, true);
    code_.assign(n_, false);
    const size_t k = quotes.size();
    const auto add = [](size_t a, size_t b) { return a >= kTooMuch || b >= kTooMuch ? kTooMuch : a + b; };
    std::vector<size_t> tabs;
    std::vector<size_t> tabs_before(n_ + 1, 0);  // tabs of the runs that start before i
    if (tokeniser) {
      tabs = run_tabs();
      for (size_t i = 0; i < n_; ++i) tabs_before[i + 1] = tabs_before[i] + tabs[i];
    }
    // The cost of segment j (0 the one before the first quote), inside the
    // encoder's string where `in_string`, and the tokeniser's where `quoted`.
    const auto segment = [&](size_t j, bool in_string, bool quoted) {
      const size_t from = j == 0 ? 0 : quotes[j - 1] + 1;
      const size_t to = j == k ? comment_ : quotes[j];
      const size_t parting = quoted ? 0 : tabs_before[to] - tabs_before[from];
      return add(segment_cost(from, to, in_string), parting);
    };
    // What the comment costs beyond its bytes, the tokeniser inside a string
    // at its REM code or not.
    std::array<size_t, 2> comment_cost = {0, 0};
    if (tokeniser && comment_ < n_) {
      // The code typed REM where the tokeniser is outside a string, or, in
      // a string or out, raw, the tokeniser going on over the comment: its
      // letters then cost their tabs where the tokeniser is outside a
      // string, all of them, or those up to the first REM code outside one,
      // typed REM (see emit()'s late cut), whichever is less.
      const auto going_on = [&](bool quoted) {
        size_t tabs_on = 0;
        size_t cut = kTooMuch;
        for (size_t i = comment_ + 1; i < n_; ++i) {
          if (s_[i] == '"') quoted = !quoted;
          if (!quoted && s_[i] == kRemCode && cut == kTooMuch) cut = tabs_on + rem_cut_cost(i);
          if (!quoted) tabs_on += tabs[i];
        }
        return std::min(cut, tabs_on);
      };
      comment_cost = {std::min(rem_cut_cost(comment_), going_on(false)), going_on(true)};
    }
    // best[j][e][t]: the cheapest cost up to the segment after quote j, that
    // segment inside the encoder's string when e is 1, the tokeniser's when
    // t is 1; how[j][e][t] the form of quote j that leads there.
    enum Form : uint8_t { quote, backslash, code };
    using States = std::array<std::array<size_t, 2>, 2>;
    std::vector<States> best(k + 1, States{{{kTooMuch, kTooMuch}, {kTooMuch, kTooMuch}}});
    std::vector<std::array<std::array<Form, 2>, 2>> how(k + 1);
    best[0][0][0] = segment(0, false, false);
    const size_t code_cost = code_text('"').size();
    for (size_t j = 1; j <= k; ++j) {
      for (int e = 0; e < 2; ++e) {
        for (int t = 0; t < 2; ++t) {
          // Typed, both states turn; "\"" turns the tokeniser's only;
          // "\{34}" turns neither.
          size_t cost = add(best[j - 1][1 - e][1 - t], 1);
          Form form = quote;
          const size_t by_backslash = tokeniser ? add(best[j - 1][e][1 - t], 2) : add(best[j - 1][e][t], 2);
          if (by_backslash < cost) {
            cost = by_backslash;
            form = backslash;
          }
          if (tokeniser && add(best[j - 1][e][t], code_cost) < cost) {
            cost = add(best[j - 1][e][t], code_cost);
            form = code;
          }
          how[j][e][t] = form;
          best[j][e][t] = add(cost, segment(j, e == 1, tokeniser ? t == 1 : true));
        }
      }
    }
    int e = 0;
    int t = 0;
    size_t least = kTooMuch + 1;
    for (int ei = 0; ei < 2; ++ei) {
      for (int ti = 0; ti < 2; ++ti) {
        const size_t total = add(best[k][ei][ti], comment_cost[ti]);
        if (total < least) {
          least = total;
          e = ei;
          t = ti;
        }
      }
    }
    for (size_t j = k; j >= 1; --j) {
      const Form form = how[j][e][t];
      real_[quotes[j - 1]] = form == quote;
      code_[quotes[j - 1]] = form == code;
      if (form == quote) e = 1 - e;
      if (form == quote || (form == backslash && tokeniser)) t = 1 - t;
    }
    return k > 0;
  }

  // --- writing -----------------------------------------------------------

  /// Appends `c` to the text, parting it from the character before where
  /// the tokeniser, which looks at nothing after the REM that cuts the
  /// comment off, could read the two as an operator keyword (letters are
  /// parted afterwards, by part_keywords).
  void put(uint8_t c) {
    if (!text_.empty() && !shadow_quoted_ && cut_ == std::string::npos &&
        operator_pair(static_cast<uint8_t>(text_.back()), c)) {
      text_ += '\t';
    }
    text_ += static_cast<char>(c);
    if (c == '"') shadow_quoted_ = !shadow_quoted_;
  }

  /// Appends the stored byte `b` as itself, or with -u as the UTF-8 of its
  /// character. A raw byte that would end a UTF-8 character the converter
  /// decodes (C2 A3, £) is written so that it stays a byte of its own,
  /// in the `comment` or outside it.
  void put_char(uint8_t b, bool comment) {
    if (utf8_) {
      if (const std::string utf8 = utf8_text(b); !utf8.empty()) {
        text_ += utf8;
        return;
      }
    }
    if (ends_decoded_character(text_, b)) {
      // The raw byte would be read with the bytes before it as one UTF-8
      // character: the UTF-8 of the character it shows is one character
      // too, else its unknown escape, or in the comment, where escapes are
      // not decoded, a tab before it, which parts the bytes for the decoder
      // and is dropped after it.
      if (const std::string utf8 = utf8_text(b); !utf8.empty()) {
        text_ += utf8;
      } else if (comment) {
        text_ += '\t';
        put(b);
      } else {
        put_escaped(b);
      }
      return;
    }
    put(b);
  }

  /// Appends `b` as an unknown escape, which stores it as it is.
  void put_escaped(uint8_t b) {
    text_ += '\\';
    text_ += static_cast<char>(b);
    if (b == '"') shadow_quoted_ = !shadow_quoted_;
  }

  /// Whether one of the five bytes after the marker at `m` is one that no
  /// source gives and no hidden number after it holds: the marker's own
  /// number, which nothing writes.
  bool untyped_after(size_t m) const {
    for (size_t k = m + 1; k < m + 1 + kNumberFormSize && k < n_; ++k) {
      if (role_[k] == Role::plain && never_typed(s_[k])) return true;
    }
    return false;
  }

  /// Notes that the stored byte `b`, about to be written, may end a name.
  void note_name(uint8_t b) {
    name_at_ = text_.size();
    name_byte_ = b;
  }

  /// Fails with `why`.
  static ExactBody fail(const std::string& why) {
    ExactBody out;
    out.reason = why;
    return out;
  }

  /// Fails at the hidden number whose marker is at or before `i`.
  ExactBody fail_number(size_t i, const std::string& where) const {
    size_t m = i;
    while (m > 0 && !(s_[m] == kNumberMarker && m + 1 + kNumberFormSize <= n_ && m + kNumberFormSize >= i)) --m;
    if (s_[m] != kNumberMarker || m + 1 + kNumberFormSize > n_) {
      return fail("byte " + std::to_string(i) + " of the line holds " + std::to_string(s_[i]) + where);
    }
    const NumberForm form = form_after(m);
    return fail("the hidden number " + describe_form(form) + " at byte " + std::to_string(m) + " of the line" + where);
  }

  /// For the literal s_[t, m), which would join what the text ends in, a
  /// later start that gives its number and joins nothing once the bytes
  /// before it are written as they are: digits that go on with a name, and
  /// signs, which end it. `t` when there is none. Only a point or a sign
  /// can start it after digits that go on with a name, and only a digit
  /// right after a sign, so the reader is tried a few times at most.
  size_t later_start(size_t t, size_t m) const {
    bool name = name_;
    for (size_t u = t + 1; u < m; ++u) {
      const uint8_t before = s_[u - 1];
      if (is_digit(before) && !name) break;  // would start a literal itself
      if (!is_digit(before) && before != '+' && before != '-') break;
      if (before == '+' || before == '-') name = false;
      const uint8_t first = s_[u];
      const bool starts = is_digit(first) ? !name : first == '.' || first == '+' || first == '-';
      if (starts && decimal_gives(u, m)) return u;
    }
    return t;
  }

  /// Whether the literal s_[t, m) of `literal` would be read on into what
  /// follows its form, the converter reading a number across blanks; with
  /// `into_literal` whether that is the next literal.
  bool runs_on(size_t t, const Literal& literal, bool& into_literal) {
    into_literal = false;
    const size_t i = literal.marker + 1 + kNumberFormSize;
    if (i >= n_ || (role_[i] != Role::plain && role_[i] != Role::literal)) return false;
    const uint8_t next = s_[i];
    into_literal = role_[i] == Role::literal;
    if (literal.bin) return bin_goes_on(t, literal.marker, next);
    if (!into_literal && next != '.' && next != '+' && next != '-' && next != 'e' && next != 'E') return false;
    // Would the reader take it? A probe of the text and that byte.
    std::array<uint8_t, kMaxLineText + 3> probe{};
    const size_t length = literal.marker - t;
    std::copy_n(s_.begin() + static_cast<ptrdiff_t>(t), length, probe.begin());
    probe[length] = next;
    probe[length + 1] = '\t';
    size_t read = 0;
    read_decimal(probe.data(), read);
    return read > length;
  }

  /// Whether the BIN literal at `t` is written as its text after the BIN
  /// code: where the literal after it would not be read on into it.
  bool bin_typed(size_t t) {
    if (t >= n_ || role_[t] != Role::literal || literal_at_[t] == nullptr || !literal_at_[t]->bin) return false;
    bool into_literal = false;
    return !(runs_on(t, *literal_at_[t], into_literal) && into_literal);
  }

  /// Whether a marker and the five bytes of 0 stand at `m`.
  bool zero_form_at(size_t m) const {
    return m + 1 + kNumberFormSize <= n_ && s_[m] == kNumberMarker &&
           std::all_of(s_.begin() + static_cast<ptrdiff_t>(m + 1),
                       s_.begin() + static_cast<ptrdiff_t>(m + 1 + kNumberFormSize),
                       [](uint8_t b) { return b == 0; });
  }

  /// Whether the form of 0 that the encoder writes after a BIN code with no
  /// digits stands at `m`, with no literal right after it (whose first
  /// character the BIN reader would take).
  bool bin_zero_at(size_t m) const {
    if (!zero_form_at(m) || role_[m] != Role::plain) return false;
    const size_t after = m + 1 + kNumberFormSize;
    return after >= n_ || role_[after] == Role::plain;
  }

  /// Whether the plain byte at `p`, typed as itself, would start a literal
  /// as the encoder's start test has it: a sign or point before a literal's
  /// digit, a sign before a point and a digit. (A plain digit is written
  /// "\5", which starts none.)
  bool would_start(size_t p) const {
    const uint8_t b = s_[p];
    if (b != '.' && b != '+' && b != '-') return false;
    const uint8_t c = p + 1 < n_ ? s_[p + 1] : 0;
    const uint8_t d = p + 2 < n_ ? s_[p + 2] : 0;
    return (is_digit(c) && role_[p + 1] != Role::plain) || (b != '.' && c == '.' && is_digit(d));
  }

  /// Writes the literal at `t` and moves `i` behind its form.
  void put_literal(size_t t, const Literal& literal, size_t& i) {
    // A blank, which the encoder drops outside strings, parts the literal
    // from a letter before its sign or point and a point that would start
    // it earlier; a byte escape parts it from a name it would continue.
    if (!text_.empty()) {
      const auto last = static_cast<uint8_t>(text_.back());
      // The character before the literal as the encoder sees it: a letter
      // of a name (a keyword's letters are gone once the tokeniser is done).
      const size_t n = text_.size();
      const auto name_letter_at = [&](size_t k) {
        return is_letter(static_cast<uint8_t>(text_[k])) && !(k < keyword_text_.size() && keyword_text_[k]);
      };
      const bool digit_first = is_digit(s_[t]);
      // A digit after a name continues it; a sign or point after a letter
      // starts nothing; a point before a digit would start the literal
      // earlier, unless a letter stands before the point.
      const bool point = digit_first && last == '.' && !(n >= 2 && name_letter_at(n - 2));
      const bool joins = (digit_first && name_) || (!digit_first && name_letter_at(n - 1)) || point;
      if (point && plain_point_end_ == n) {
        // The converter reads a number across blanks, so none parts the
        // point from it: the literal starts a digit or two later where that
        // gives its number (the digits before it written "\5"), else the
        // point is its byte escape.
        size_t later = t;
        for (size_t u = t + 1; u < literal.marker && u - t <= 2 && is_digit(s_[u - 1]); ++u) {
          if (decimal_gives(u, literal.marker)) {
            later = u;
            break;
          }
        }
        if (later > t) {
          for (; t < later; ++t) put_escaped(s_[t]);
        } else {
          text_.pop_back();
          text_ += code_text('.');
        }
      } else if (joins) {
        // A later start that gives the same number, with what stands
        // before it written as it is, may need no blank: "+033" after a
        // name as '+' and the literal "033", "000.5" after "n2" as more
        // digits of the name and ".5".
        const size_t later = literal.bin ? t : later_start(t, literal.marker);
        if (later > t) {
          text_.append(s_.begin() + static_cast<ptrdiff_t>(t), s_.begin() + static_cast<ptrdiff_t>(later));
          t = later;
        } else if (digit_first && !is_digit(name_byte_) && t + 1 < literal.marker && !literal.bin &&
                   is_digit(s_[t + 1]) && decimal_gives(t + 1, literal.marker)) {
          // Where the literal can start a digit later, that first digit as
          // its unknown escape ends the name, shorter than the byte escape
          // of the name's letter: "a\000" for a, 0 and the literal 00.
          put_escaped(s_[t++]);
        } else if (digit_first) {
          // The converter reads a name across blanks, as the 48K does: the
          // byte escape of the name's last character ends it, or for a
          // digit the unknown escape "\5".
          text_.resize(name_at_);
          if (is_digit(name_byte_)) {
            put_escaped(name_byte_);
          } else {
            text_ += code_text(name_byte_);
          }
        } else {
          text_ += ' ';
        }
      }
    }
    i = literal.marker + 1 + kNumberFormSize;
    // What would go on with it: the converter reads a number across blanks,
    // so no blank parts them. A plain byte after it is written as its byte
    // escape; before another literal, this one is written as escapes of its
    // bytes, its marker and its form, which start no number.
    bool into_literal = false;
    const bool goes_on = runs_on(t, literal, into_literal);
    if (goes_on && into_literal) {
      for (size_t k = t; k < i; ++k) {
        if (is_digit(s_[k])) {
          put_escaped(s_[k]);
        } else {
          text_ += code_text(s_[k]);
        }
      }
    } else {
      text_.append(s_.begin() + static_cast<ptrdiff_t>(t), s_.begin() + static_cast<ptrdiff_t>(literal.marker));
      escape_next_ = goes_on;
    }
    name_ = false;
  }

  /// Whether keyword code `b` at `i` is typed as its text: where the
  /// tokeniser looks, for every keyword but REM (the comment has its own
  /// way), the operators (no shorter as text) and a DEF FN whose head the
  /// encoder must not follow.
  bool keyword_as_text(uint8_t b, size_t i) const {
    return readable_ && b >= kFirstKeywordCode && role_[i] == Role::plain && !shadow_quoted_ &&
           cut_ == std::string::npos && b != kRemCode && b != kLessEqualCode && b != kGreaterEqualCode &&
           b != kNotEqualCode && (b != kDefFnCode || raw_def_fn_[i]);
  }

  /// Types keyword code `b` as its text, where `outside` the encoder's
  /// strings and comment: a separator before it where a letter would touch
  /// it (a blank outside, which the encoder drops, else a tab), and before
  /// the stored byte at `next` a blank, which the tokeniser takes with the
  /// keyword, or a tab where that byte is a blank that must stay.
  void put_keyword(uint8_t b, bool outside, size_t next) {
    const std::string text = keyword_text(b);
    if (!text_.empty() && is_letter(static_cast<uint8_t>(text_.back()))) text_ += outside ? ' ' : '\t';
    keyword_text_.resize(text_.size(), false);
    text_ += text;
    keyword_text_.resize(text_.size(), true);
    if (next >= n_) return;
    const bool kept_blank = role_[next] == Role::plain && s_[next] == ' ';
    text_ += kept_blank ? '\t' : ' ';
  }

  /// Types the REM code before `next` as REM, which cuts the rest off before
  /// the tokeniser looks at it; one blank after REM goes with it. That blank
  /// is written for the reader, and where a letter would touch REM or a
  /// blank of the comment would be taken.
  void put_rem_cut(size_t next) {
    if (!text_.empty() && is_letter(static_cast<uint8_t>(text_.back()))) text_ += '\t';
    cut_ = text_.size();
    text_ += "REM";
    if (next < n_ && (readable_ || is_letter(s_[next]) || s_[next] == ' ')) text_ += ' ';
  }

  /// Writes the body with the choices made so far.
  ExactBody emit() {
    text_.clear();
    keyword_text_.clear();
    cut_ = std::string::npos;
    shadow_quoted_ = name_ = escape_next_ = false;
    plain_point_end_ = std::string::npos;
    enum class Mode { outside, string, comment };
    Mode mode = Mode::outside;
    for (size_t i = 0; i < n_;) {
      const uint8_t b = s_[i];
      if (mode == Mode::outside && role_[i] == Role::slot) {
        i += 1 + kNumberFormSize;  // the encoder writes it after the parameter
        continue;
      }
      if (mode == Mode::outside && role_[i] == Role::literal && literal_at_[i] != nullptr) {
        put_literal(i, *literal_at_[i], i);
        continue;
      }
      if (mode == Mode::outside && role_[i] != Role::plain) {
        return fail_number(i, " follows no literal whose text gives it");
      }
      if (std::exchange(escape_next_, false) && mode == Mode::outside) {
        // The literal before would read it on as one of its characters (or
        // BIN before it would): an unknown escape for a digit or a sign,
        // which stores the plain byte, else its byte escape.
        if (is_digit(b) || b == '+' || b == '-') {
          put_escaped(b);
        } else {
          text_ += code_text(b);
        }
        name_ = false;
        ++i;
        continue;
      }
      if (mode == Mode::comment) {
        if (role_[i] == Role::slot || (role_[i] == Role::form && never_typed(b))) {
          return fail_number(i, " stands where the converter is inside the comment and writes none");
        }
        if (b == kNumberMarker && untyped_after(i)) {
          return fail_number(i, " stands where the converter is inside the comment and writes none");
        }
        if (never_typed(b)) {
          return fail_number(i, ", which only the converter's hidden numbers hold, and none is written here");
        }
      } else if (never_typed(b)) {
        // In a string, or a plain byte outside: the byte escape stores it,
        // and nothing else (a \{14} is no number marker).
        text_ += code_text(b);
        name_ = false;
        ++i;
        continue;
      }
      ++i;
      if (mode == Mode::comment) {
        if (always_dropped(b)) {
          return fail("code " + std::to_string(b) + " in the REM comment, which the converter drops there");
        }
        if (b == kRemCode && late_cut_ && role_[i - 1] == Role::plain && !shadow_quoted_ &&
            cut_ == std::string::npos) {
          // Inside the comment the encoder keeps the code that the
          // tokeniser makes of REM.
          put_rem_cut(i);
          continue;
        }
        if (keyword_as_text(b, i - 1)) {
          put_keyword(b, false, i);
          name_ = false;
          continue;
        }
        put_char(b, true);
        name_ = false;
        continue;
      }
      if (b == '"') {
        // A quote among a hidden number's bytes opens or closes nothing
        // for the lister's own reading, so it stays what it is.
        if (role_[i - 1] == Role::plain && real_[i - 1]) {
          put(b);
          mode = mode == Mode::string ? Mode::outside : Mode::string;
        } else if (role_[i - 1] == Role::plain && code_[i - 1]) {
          text_ += code_text(b);  // which the tokeniser does not take for a quote
        } else {
          put_escaped(b);
        }
        name_ = false;
        continue;
      }
      if (b == kRemCode && i - 1 == comment_) {
        // The encoder takes the rest as comment, inside a string or not.
        mode = Mode::comment;
        if (shadow_quoted_ || !rem_as_text_ || cut_ != std::string::npos) {
          put(b);  // the tokeniser goes on over the comment
          continue;
        }
        put_rem_cut(i);
        continue;
      }
      if (b == kRemCode && style_ == ExactStyle::raw_cut && !shadow_quoted_ && cut_ == std::string::npos) {
        // Typed "\REM": the tokeniser cuts the line there and looks no
        // further, and the encoder stores the code as an unknown escape,
        // starting no comment. What follows needs no parting.
        if (i < n_ && (is_letter(s_[i]) || s_[i] == ' ')) {  // would stop the cut, or be taken with it
          text_ += "\\REM\t";
        } else {
          text_ += "\\REM";
        }
        cut_ = text_.size() - (text_.back() == '\t' ? 4 : 3);
        name_ = false;
        continue;
      }
      if (b == kBinCode && mode == Mode::outside) {
        // The encoder reads the literal after a BIN code as binary, and
        // writes the form of 0 where none starts: BIN stands as a code
        // (its text where the tokeniser finds it) before a BIN literal
        // typed after it and before that form of 0, which is then dropped;
        // elsewhere its byte escape stores the code alone.
        const bool zero = !bin_typed(i) && bin_zero_at(i);
        if (bin_typed(i) || zero) {
          const size_t next = zero ? i + 1 + kNumberFormSize : i;
          if (keyword_as_text(b, i - 1)) {
            put_keyword(b, true, next);
          } else {
            put_char(b, false);
          }
          i = next;
          // A sign or point after the dropped form would start a literal
          // that the BIN reader takes: its escape starts none.
          escape_next_ = zero && i < n_ && would_start(i);
        } else {
          text_ += code_text(b);
        }
        name_ = false;
        continue;
      }
      if (is_udg(b) && (readable_ || (mode == Mode::outside && i < n_ && role_[i] == Role::plain && is_digit(s_[i])))) {
        // Its escape leaves a letter in the line, so a digit after it
        // continues a name, as it may have in the source; in a string the
        // raw byte does.
        note_name(b);
        text_ += graphic_escape(b);
        name_ = true;
        continue;
      }
      if (text_.empty() && b == ' ') {
        // The reader drops a blank after the line number, and a backslash
        // before one starts a block graphic: its byte escape stores it.
        text_ += code_text(b);
        name_ = false;
        continue;
      }
      if (b == '\\' || always_dropped(b) || (b == kRemCode && i - 1 != comment_) ||
          (b == kDefFnCode && !raw_def_fn_[i - 1]) || (text_.empty() && is_space(b))) {
        put_escaped(b);
        name_ = false;
        continue;
      }
      if (keyword_as_text(b, i - 1)) {
        put_keyword(b, mode == Mode::outside, i);
        name_ = false;
        continue;
      }
      if (mode == Mode::string) {
        put_char(b, false);
        continue;
      }
      // Outside strings, where the converter drops a blank: its byte escape
      // stores it.
      if (b == ' ') {
        text_ += code_text(b);
        name_ = false;
        continue;
      }
      if (is_digit(b) && !name_) {
        put_escaped(b);  // an unknown escape: the plain digit, starting no literal
        continue;
      }
      note_name(b);
      put_char(b, false);
      if (b == '.') plain_point_end_ = text_.size();
      name_ = is_letter(b) || (name_ && is_digit(b));
    }
    // A text that ends in a backslash would be joined with the next line; a
    // tab, which the encoder drops everywhere, stops that.
    if (!text_.empty() && text_.back() == '\\') text_ += '\t';
    ExactBody out;
    out.ok = true;
    keyword_text_.resize(text_.size(), false);
    out.text = part_keywords(text_, cut_, keyword_text_);
    return out;
  }

  std::span<const uint8_t> s_;               ///< the body
  size_t n_;                                 ///< its length
  size_t room_;                              ///< characters the converter reads after the line number
  ExactStyle style_;                         ///< how to type what has more than one form
  bool rom_numbers_;                         ///< decimals read as the 48K ROM reads them (-e)
  bool readable_;                            ///< keywords typed as their text where they can be
  bool utf8_;                                ///< -u: the characters Unicode has as UTF-8
  LineBuffers& scratch_;                     ///< the line buffer for the BIN reader
  std::vector<Role> role_;                   ///< per byte: who writes it
  std::vector<Literal> literals_;            ///< the literals found
  std::vector<size_t> starts_;               ///< per literal: its first byte
  std::vector<const Literal*> literal_at_;   ///< per literal start: its literal
  std::vector<bool> raw_def_fn_;             ///< per DEF FN code: typed raw
  size_t comment_ = 0;                       ///< the REM code that starts the comment, or n_
  std::vector<bool> real_;                   ///< per quote: typed as one, else escaped
  std::vector<bool> code_;                   ///< per escaped quote: as its byte escape, else backslash and quote
  std::string text_;                         ///< the text so far
  size_t cut_ = std::string::npos;           ///< where the tokeniser stops looking ("REM", "\\REM")
  bool rem_as_text_ = true;                  ///< the comment typed as REM, not as its code
  bool late_cut_ = false;                    ///< a REM code inside a comment begun raw typed as REM
  std::vector<bool> keyword_text_;           ///< per character of the text: part of a keyword typed as text
  bool shadow_quoted_ = false;               ///< the tokeniser takes the text so far to end inside a string
  bool name_ = false;                        ///< the text so far ends in a name: a digit would continue it
  size_t name_at_ = 0;                       ///< where the text of the name's last character starts
  uint8_t name_byte_ = 0;                    ///< that character, as stored
  bool escape_next_ = false;                 ///< the literal before would read on into the next byte
  size_t plain_point_end_ = std::string::npos;  ///< the end of the text when it ends in a point typed as itself
};

}  // namespace

ExactBody list_body_exactly(std::span<const uint8_t> body, LineBuffers& scratch, size_t room, ExactStyle style,
                            bool rom_numbers, bool utf8) {
  return ExactLister(body, scratch, room, style, rom_numbers, utf8).list();
}

}  // namespace tapeloom::list
