/*
 * Walks one tokenised BASIC line and hands each name or keyword in it to a callback, with its
 * position and statement number. For names, a scanner steps from token to token and keeps a small
 * state for the current statement: its command, bracket depth and flags saying what the next name
 * would be. Every token updates that state, and a name's kind and role are read from it, so tokens
 * must be seen in order from the body's start. Keywords need only a flat loop, which counts
 * statements the same way, at colons and after THEN.
 */
#include "program/names.h"

#include <array>
#include <cstring>

#include "labels/labels.h"
#include "translate/keywords.h"
#include "translate/tokenise.h"

namespace tapeloom::program {
namespace {

/// Whether position `pos` of `linebuf` holds a later byte of a kept UTF-8
/// character.
bool is_tail(const LineBuffers& lines, size_t pos) {
  // One bit per position in 64-bit words: position 70 is bit 6 of word 1. The flag is tested
  // first, so the bitmap is not read for a line without tails.
  return lines.has_utf8_tails && (lines.utf8_tails[pos / 64] >> (pos % 64) & 1) != 0;
}

/// Blanks and the fillers the tokeniser left behind a keyword.
bool is_gap(uint8_t c) { return c == kFiller || is_space(c); }

/// Whether `code` is a command that takes "DATA name()".
bool takes_data_array(uint8_t code) {
  return code == kLoadCode || code == kSaveCode || code == kVerifyCode || code == kMergeCode;
}

/// Walks one tokenised line, statement by statement.
class LineScanner {
 public:
  // Keeps references to the buffers and the callback, so both must outlive the scanner.
  LineScanner(const LineBuffers& lines, const LabelTable* labels, const std::function<void(const LineName&)>& found)
      : lines_(lines), text_(lines.linebuf.data()), labels_(labels), found_(found) {}

  void scan(size_t body) {
    start_statement();
    // The zero byte is the only end test, so no step may return a position beyond it.
    for (size_t pos = body; text_[pos] != 0;) pos = step(pos);
  }

 private:
  /// A DEF FN statement's parts, in order.
  enum class DefFn : uint8_t { none, name, head, body };

  // Leaves statement_ alone, as the callers count it up first. Old strings stay in
  // parameter_names_, but with parameters_ at 0 none of them is looked at.
  void start_statement() {
    command_ = 0;
    depth_ = 0;
    first_name_ = true;
    item_start_ = false;
    at_commas_ = 0;
    after_fn_ = false;
    after_data_ = false;
    def_fn_ = DefFn::none;
    parameters_ = 0;
  }

  bool keyword_at(size_t pos) const { return text_[pos] >= kSpectrumCode && !is_tail(lines_, pos + 1); }

  size_t skip_gaps(size_t pos) const {
    while (is_gap(text_[pos])) ++pos;
    return pos;
  }

  /// Handles the token at `pos` and gives the position behind it.
  size_t step(size_t pos) {
    // The order of the tests matters: strings go first so that a colon or keyword code inside
    // quotes is passed over, and keywords go before the tests for plain characters.
    const uint8_t c = text_[pos];
    if (is_gap(c)) return pos + 1;
    if (c == '"') {
      ++pos;
      while (text_[pos] != 0 && text_[pos] != '"') ++pos;
      other_token();
      // An unclosed string stops on the zero byte itself, which ends the scan. A doubled quote
      // inside a string simply reads as two strings in a row.
      return text_[pos] == 0 ? pos : pos + 1;
    }
    if (keyword_at(pos)) return keyword(pos);
    if (c == ':') {
      ++statement_;
      start_statement();
      return pos + 1;
    }
    if (c == '\\') return escape(pos);
    if (c == '@' && labels_ != nullptr) return label_reference(pos);
    if (is_digit(c) || (c == '.' && is_digit(text_[skip_gaps(pos + 1)]))) return number(pos);
    if (is_letter(c)) return name(pos);
    punctuation(c);
    return pos + 1;
  }

  /// Any token but a name or a separator: an INPUT item that starts so is
  /// no variable.
  void other_token() {
    item_start_ = false;
    after_fn_ = false;
  }

  // Only separators outside brackets begin a new INPUT item: in INPUT (a);b the name a is read,
  // while the semicolon makes b an assigned variable.
  void punctuation(uint8_t c) {
    if (c == '(') {
      ++depth_;
    } else if (c == ')') {
      if (depth_ > 0) --depth_;
      if (def_fn_ == DefFn::head && depth_ == 0) def_fn_ = DefFn::body;
    } else if (depth_ == 0 && (c == ';' || c == '\'' || c == ',')) {
      // The comma between the two coordinates of AT separates no items. In INPUT AT 1,2;a it uses
      // up the count, and the semicolon then starts the item a.
      if (c == ',' && at_commas_ > 0) {
        --at_commas_;
        item_start_ = false;
        return;
      }
      item_start_ = true;
      after_fn_ = false;
      return;
    } else if (c == '=' && depth_ == 0) {
      first_name_ = false;
    }
    other_token();
  }

  size_t keyword(size_t pos) {
    const uint8_t code = text_[pos];
    // Must come before the flags below are set, since it clears item_start_ and after_fn_, which
    // INPUT, LINE and FN raise for the name that follows.
    other_token();
    // The first keyword of a statement is its command; later ones, such as TO or FN, leave it as
    // it is.
    if (command_ == 0) {
      command_ = code;
      if (code == kDefFnCode) def_fn_ = DefFn::name;
      if (code == kInputCode) item_start_ = true;
    } else if (code == kThenCode) {
      // What follows THEN is a statement of its own, as the ROM counts them.
      ++statement_;
      start_statement();
      return pos + 1;
    }
    if (code == kFnCode) after_fn_ = true;
    if (code == kDataCode && takes_data_array(command_)) after_data_ = true;
    if (command_ == kInputCode && depth_ == 0) {
      if (code == kLineCode) item_start_ = true;
      if (code == kAtCode) at_commas_ = 1;
    }
    if (code == kBinCode) {
      // A binary (or 0x hexadecimal) literal: no name in its digits.
      pos = skip_gaps(pos + 1);
      while (is_digit(text_[pos]) || is_letter(text_[pos]) || text_[pos] == '.' || is_gap(text_[pos])) {
        if (keyword_at(pos)) break;
        ++pos;
      }
      return pos;
    }
    return pos + 1;
  }

  /// A backslash escape outside strings stands for one character.
  size_t escape(size_t pos) {
    other_token();
    const uint8_t next = text_[pos + 1];
    if (next == 0) return pos + 1;
    if (next == '{') {
      // The search is bounded by the line's end. Without a closing brace only the backslash and
      // the opening brace are skipped.
      const void* close = std::memchr(text_ + pos, '}', std::strlen(reinterpret_cast<const char*>(text_ + pos)));
      return close == nullptr ? pos + 2 : static_cast<size_t>(static_cast<const uint8_t*>(close) - text_) + 1;
    }
    // These take two characters after the backslash, so the colons in \:: do not end the
    // statement. The zero test keeps the result from passing the line's end.
    const bool block = next == ' ' || next == '\'' || next == '.' || next == ':';
    if (block && text_[pos + 2] != 0) return pos + 3;
    return pos + 2;
  }

  size_t label_reference(size_t pos) {
    other_token();
    const std::string_view rest(reinterpret_cast<const char*>(text_ + pos + 1));
    const int found = match_reference(*labels_, rest);
    // With no matching label only the @ is skipped, and what follows is scanned as ordinary text.
    if (found < 0) return pos + 1;
    return pos + 1 + std::strlen(labels_->labels[found].data());
  }

  /// A decimal literal: digits, a point, an exponent, blanks among them.
  size_t number(size_t pos) {
    other_token();
    while (is_digit(text_[pos]) || text_[pos] == '.' || is_gap(text_[pos])) {
      if (keyword_at(pos)) return pos;
      ++pos;
    }
    if (text_[pos] == 'e' || text_[pos] == 'E') {
      // The exponent is accepted only once a digit is found: 1e+5 is taken whole, but for 1e+ the
      // position stays at the e, which is then scanned as a name.
      size_t at = skip_gaps(pos + 1);
      if (text_[at] == '+' || text_[at] == '-') at = skip_gaps(at + 1);
      if (is_digit(text_[at])) {
        while (is_digit(text_[at]) || is_gap(text_[at])) ++at;
        return at;
      }
    }
    return pos;
  }

  size_t name(size_t pos) {
    LineName found;
    found.statement = statement_;
    found.command = command_;
    found.start = pos;
    found.name.clear();
    size_t end = pos;
    size_t at = pos;
    // Gaps inside a name are dropped and letters lowered, so "My Var" is reported as "myvar". The
    // end moves only past real characters, which leaves trailing gaps outside the name.
    while (!keyword_at(at) && (is_letter(text_[at]) || is_digit(text_[at]) || is_gap(text_[at]))) {
      if (!is_gap(text_[at])) {
        found.name += static_cast<char>(to_lower(text_[at]));
        end = at + 1;
      }
      ++at;
    }
    at = skip_gaps(end);
    const bool string = text_[at] == '$' && !keyword_at(at);
    if (string) {
      found.name += '$';
      end = at + 1;
    }
    found.end = end;
    at = skip_gaps(end);
    found.subscripted = text_[at] == '(' && !keyword_at(at);
    classify(found, string);
    found_(found);
    return end;
  }

  /// Sets the kind and role of `found` from where it stands.
  void classify(LineName& found, bool string) {
    // Taken before the flag is cleared, because the INPUT case below still needs it.
    const bool input_item = item_start_;
    const bool first = first_name_ && depth_ == 0;
    item_start_ = false;
    found.kind = string ? NameKind::string : found.subscripted ? NameKind::number_array : NameKind::number;
    found.role = NameRole::read;
    if (after_fn_) {
      after_fn_ = false;
      found.kind = NameKind::function;
      found.role = NameRole::called;
      return;
    }
    if (def_fn_ == DefFn::name) {
      def_fn_ = DefFn::head;
      found.kind = NameKind::function;
      found.role = NameRole::defined;
      return;
    }
    if (def_fn_ == DefFn::head) {
      found.role = NameRole::parameter;
      // Parameters beyond the array's 26 still get their role but are not remembered, so their
      // uses in the body are not marked bound.
      if (parameters_ < parameter_names_.size()) parameter_names_[parameters_++] = found.name;
      return;
    }
    if (def_fn_ == DefFn::body) {
      // For DEF FN f(x)=x+y, x is bound and y is not. A subscripted number such as x(1) names an
      // array, not the parameter, whereas a$(1) can be a slice of the parameter a$.
      if (!found.subscripted || string) {
        for (size_t k = 0; k < parameters_; ++k) {
          if (parameter_names_[k] == found.name) found.bound = true;
        }
      }
      return;
    }
    if (after_data_ && depth_ == 0) {
      after_data_ = false;
      if (found.subscripted) found.kind = string ? NameKind::string_array : NameKind::number_array;
      // LOAD "" DATA a() creates the array; SAVE, VERIFY and MERGE leave the role as read.
      if (command_ == kLoadCode) found.role = NameRole::dimensioned;
      return;
    }
    // Names in brackets are subscripts or parts of expressions: in LET a(i)=1, a is assigned and i
    // is read.
    if (depth_ > 0) return;
    switch (command_) {
      case kLetCode:
        if (first) found.role = NameRole::assigned;
        break;
      case kForCode:
        if (first) found.role = NameRole::for_control;
        break;
      case kNextCode:
        if (first) found.role = NameRole::next_control;
        break;
      case kDimCode:
        if (first) {
          found.role = NameRole::dimensioned;
          if (string) found.kind = NameKind::string_array;
        }
        break;
      case kReadCode:
        // Each name outside brackets is a target, so READ a,b assigns both, unlike LET, where only
        // the first name counts.
        found.role = NameRole::assigned;
        break;
      case kInputCode:
        if (input_item) found.role = NameRole::assigned;
        break;
      default:
        break;
    }
    first_name_ = false;
  }

  const LineBuffers& lines_;
  const uint8_t* text_;
  const LabelTable* labels_;
  const std::function<void(const LineName&)>& found_;
  int statement_ = 1;
  uint8_t command_ = 0;
  int depth_ = 0;
  bool first_name_ = true;
  bool item_start_ = false;
  int at_commas_ = 0;
  bool after_fn_ = false;
  bool after_data_ = false;
  DefFn def_fn_ = DefFn::none;
  std::array<std::string, 26> parameter_names_;
  size_t parameters_ = 0;
};

}  // namespace

std::string_view kind_name(NameKind kind) {
  static constexpr std::array<std::string_view, 5> kNames = {"numeric variable", "string variable", "numeric array",
                                                              "string array", "user function"};
  // The enumerator's value is the index, so the table must keep the enum's order.
  return kNames[static_cast<size_t>(kind)];
}

std::string_view role_name(NameRole role) {
  static constexpr std::array<std::string_view, 8> kNames = {"assigned", "read",       "dimensioned", "for_control",
                                                              "next_control", "defined", "parameter",   "called"};
  return kNames[static_cast<size_t>(role)];
}

void for_each_keyword(const LineBuffers& lines, size_t body, const std::function<void(const LineKeyword&)>& found) {
  const uint8_t* text = lines.linebuf.data();
  bool statement_start = true;
  int statement = 1;
  size_t pos = body;
  for (; text[pos] != 0; ++pos) {
    const uint8_t c = text[pos];
    if (c == '"') {
      ++pos;
      while (text[pos] != 0 && text[pos] != '"') ++pos;
      // Leaves pos on the zero byte, which the REM test after the loop relies on.
      if (text[pos] == 0) break;
      statement_start = false;
      continue;
    }
    if (is_gap(c)) continue;
    if (c == ':') {
      statement_start = true;
      ++statement;
      continue;
    }
    if (c < kSpectrumCode || is_tail(lines, pos + 1)) {
      statement_start = false;
      continue;
    }
    LineKeyword keyword;
    keyword.code = c;
    keyword.start = keyword_start(lines, body, pos);
    keyword.end = pos + 1;
    while (text[keyword.end] == kFiller) ++keyword.end;
    keyword.command = statement_start;
    keyword.statement = statement;
    // A keyword right after THEN is a command again. THEN itself is reported with the number of
    // its IF, and the count goes up only afterwards: IF a THEN PRINT b gives 1 for IF and THEN, 2
    // for PRINT.
    statement_start = c == kThenCode;
    found(keyword);
    if (c == kThenCode) ++statement;
  }
  // The comment of a REM was cut off at the keyword's first letter.
  if (pos == lines.remptr) found({kRemCode, pos, pos + 3, statement_start, statement});
}

void for_each_name(const LineBuffers& lines, size_t body, const LabelTable* labels,
                   const std::function<void(const LineName&)>& found) {
  // The scanner is a temporary, so no state passes from one line to the next.
  LineScanner(lines, labels, found).scan(body);
}

}  // namespace tapeloom::program
