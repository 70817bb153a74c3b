#include "check/syntax.h"

#include <array>

#include "check/commands.h"
#include "tapeloom.h"
#include "translate/keywords.h"

namespace tapeloom::check {
namespace {

/// A pending operation of an expression: its priority and its code. The
/// code's bit 6 says the operand it waits for is a number, bit 7 that its
/// result is one.
struct Op {
  uint8_t priority;  ///< 0 for the marker at the bottom of an expression
  uint8_t code;      ///< the operation, with the type bits
};

constexpr uint8_t kNumericOperand = 0x40;
constexpr uint8_t kNumericResult = 0x80;

/// Binary operators: the byte in the line and the code it works as.
constexpr uint8_t operator_code(uint8_t b) {
  switch (b) {
    case '+': return 0xCF;
    case '-': return 0xC3;
    case '*': return 0xC4;
    case '/': return 0xC5;
    case '^': return 0xC6;
    case '=': return 0xCE;
    case '>': return 0xCC;
    case '<': return 0xCD;
    case kLessEqualCode: return 0xC9;
    case kGreaterEqualCode: return 0xCA;
    case kNotEqualCode: return 0xCB;
    case kOrCode: return 0xC7;
    case kAndCode: return 0xC8;
    default: return 0;
  }
}

/// The priority of a binary operator's code.
constexpr uint8_t operator_priority(uint8_t code) {
  switch (code) {
    case 0xC3: case 0xCF: return 6;   // - +
    case 0xC4: case 0xC5: return 8;   // * /
    case 0xC6: return 10;             // ^
    case 0xC7: return 2;              // OR
    case 0xC8: return 3;              // AND
    default: return 5;                // comparisons
  }
}

constexpr bool is_alphanumeric(uint8_t c) { return is_letter(c) || is_digit(c); }

/// The ROM's syntax pass over one line. A failed step returns false, and the
/// first failure records where and why.
class Checker {
 public:
  /// A checker over the typed line `line` (see check_syntax).
  Checker(const uint8_t* line, Basic basic) : p_(line), basic_(basic) {}

  /// Checks the whole line.
  Verdict run() {
    if (!line_scan()) verdict_.accepted = false;
    return verdict_;
  }

 private:
  // --- the character pointer ---------------------------------------------

  /// The current character, stepping over what the ROM never looks at:
  /// blanks and control codes, the colour controls with their operands.
  uint8_t cur() {
    for (;;) {
      const uint8_t c = p_[ch_];
      if (c >= 0x21 || c == kLineEnd) return c;
      if (c >= 0x10 && c <= 0x15) {
        ch_ += 2;
      } else if (c == 0x16 || c == 0x17) {
        ch_ += 3;
      } else {
        ++ch_;
      }
    }
  }
  /// Steps to the next character and returns it as cur() does.
  uint8_t next() {
    ++ch_;
    return cur();
  }
  /// Steps to the very next byte, whatever it is (digits of a number).
  uint8_t next_byte() {
    ++ch_;
    return p_[ch_];
  }

  /// Notes the first failure, at the current position; returns false.
  bool fail(Fault fault, uint8_t expected = 0) {
    if (verdict_.fault == Fault::none) {
      verdict_.fault = fault;
      verdict_.offset = ch_;
      verdict_.expected = expected;
      verdict_.statement = statement_;
      verdict_.command = command_;
    }
    return false;
  }

  // --- statements ----------------------------------------------------------

  /// The statements of the line, one after another, as the ROM's LINE-SCAN.
  bool line_scan() {
    for (;;) {
      // A statement begins: the ROM allows 127 of them in one line.
      if (++statement_ >= 128) return fail(Fault::too_many_statements);
      command_ = 0;
      const uint8_t c = cur();
      if (c == kLineEnd) return true;
      if (c == ':') {
        next();
        continue;
      }
      next();
      const Command* command = command_steps(c, basic_);
      if (command == nullptr) return fail(Fault::not_a_command);
      command_ = c;
      switch (run_command(c, *command)) {
        case Outcome::failed: return false;
        case Outcome::line_accepted: return true;
        case Outcome::next_statement: break;  // after THEN: no end check
        case Outcome::statement_end: {
          // The line ends here, or a ':' leads to the next statement.
          const uint8_t e = cur();
          if (e == kLineEnd) return true;
          if (e != ':') return fail(Fault::statement_end);
          next();
          break;
        }
      }
    }
  }

  /// How a command's steps ended.
  enum class Outcome { failed, statement_end, next_statement, line_accepted };

  /// Whether the statement ends here (the ROM's test before optional operands).
  bool at_statement_end() {
    const uint8_t c = cur();
    return c == kLineEnd || c == ':';
  }

  /// The steps `command` of command `code`, the pointer just after the
  /// command.
  Outcome run_command(uint8_t code, const Command& command) {
    for (uint8_t k = 0; k < command.count; ++k) {
      const CommandStep step = command.steps[k];
      bool ok = true;
      switch (step.step) {
        case Step::done:
          return Outcome::statement_end;
        case Step::variable:
          ok = variable();
          break;
        case Step::let_value: {
          const bool want_number = numeric_;
          if (!expression()) return Outcome::failed;
          if (numeric_ != want_number) return fail(Fault::wrong_type, want_number), Outcome::failed;
          return Outcome::statement_end;
        }
        case Step::optional_number:
          if (!at_statement_end() && !number()) return Outcome::failed;
          return Outcome::statement_end;
        case Step::loop_variable:
          ok = loop_variable();
          break;
        case Step::own_syntax:
          return own_syntax(code);
        case Step::number:
          ok = number();
          break;
        case Step::colour:
          if (!number()) return Outcome::failed;
          return Outcome::statement_end;
        case Step::two_numbers:
          ok = two_numbers();
          break;
        case Step::plot_like:
          ok = colour_items() && two_numbers();
          break;
        case Step::string:
          ok = string();
          break;
        case Step::tape:
          return tape(code);
        case Step::strings:
          ok = play_strings();
          break;
        case Step::character:
          if (cur() != step.what) return fail(Fault::expected_byte, step.what), Outcome::failed;
          next();
          break;
      }
      if (!ok) return Outcome::failed;
    }
    return Outcome::statement_end;
  }

  /// The rest of a statement whose command reads its operands itself.
  Outcome own_syntax(uint8_t code) {
    bool ok = true;
    switch (code) {
      case kDefFnCode: ok = def_fn(); break;
      case kCircleCode:  // a comma and the radius
        if (cur() != ',') return fail(Fault::expected_byte, ','), Outcome::failed;
        next();
        ok = number();
        break;
      case kDrawCode:  // an optional comma and angle
        if (cur() == ',') {
          next();
          ok = number();
        }
        break;
      case kLprintCode: case kPrintCode: ok = print_items(); break;
      case kLlistCode: case kListCode: ok = list(); break;
      case kReadCode: ok = read(); break;
      case kDataCode: ok = data(); break;
      case kDimCode: ok = dim(); break;
      case kRemCode: return Outcome::line_accepted;
      case kForCode:  // an optional STEP
        if (cur() == kStepCode) {
          next();
          ok = number();
        }
        break;
      case kInputCode: ok = input_items(); break;
      case kIfCode: return Outcome::next_statement;  // the statement after THEN
      default: break;
    }
    return ok ? Outcome::statement_end : Outcome::failed;
  }

  // --- operand classes -----------------------------------------------------

  /// A numeric expression.
  bool number() {
    if (!expression()) return false;
    return numeric_ || fail(Fault::number_needed);
  }
  /// A string expression.
  bool string() {
    if (!expression()) return false;
    return !numeric_ || fail(Fault::string_needed);
  }
  /// PLAY's strings: one to eight string expressions with commas between;
  /// a ninth is refused where the list ends.
  bool play_strings() {
    for (int strings = 1;; ++strings) {
      if (!string()) return false;
      if (cur() != ',') return strings <= kPlayStrings || fail(Fault::too_many_strings);
      next();
    }
  }
  /// The most strings PLAY takes, one for each of the sound chip's three
  /// channels and five for instruments on its MIDI port.
  static constexpr int kPlayStrings = 8;

  /// Two numeric expressions with a comma between.
  bool two_numbers() {
    if (!number()) return false;
    if (cur() != ',') return fail(Fault::expected_byte, ',');
    next();
    return number();
  }

  /// What the ROM's variable search leaves behind in syntax mode.
  struct Name {
    uint8_t kind;     ///< 0x80 numeric array, 0xA0 long numeric name, 0xC0 string, 0xE0 one letter
    uint8_t rotated;  ///< the discriminator as left in the B register
    bool subscripts;  ///< a string or array name followed by '('
  };

  /// Reads a variable's name: a letter and letters or digits for a number,
  /// a letter and '$' for a string, a letter and '(' for an array.
  bool name(Name& out) {
    numeric_ = true;
    uint8_t c = cur();
    if (!is_letter(c)) return fail(Fault::variable_needed);
    uint8_t disc = c & 0x1F;
    c = next();
    if (c != '(') {
      disc |= 0x40;
      if (c == '$') {
        next();
        numeric_ = false;
      } else {
        disc |= 0x20;
        while (is_alphanumeric(cur())) {
          disc &= ~0x40;
          next();
        }
      }
    }
    uint8_t b = disc;
    out.kind = static_cast<uint8_t>((disc & 0xE0) | 0x80);
    c = cur();
    bool carry = false;
    if (c != '(') {
      b |= 0x20;
      carry = c < '(';
    }
    out.rotated = static_cast<uint8_t>((b << 1) | (carry ? 1 : 0));
    out.subscripts = (out.rotated & 0x40) == 0;
    return true;
  }

  /// A variable to be assigned to (LET, READ, INPUT).
  bool variable() {
    Name n;
    if (!name(n)) return false;
    if (n.subscripts) return subscripts(n.kind, nullptr);
    return true;
  }

  /// FOR and NEXT: a one-letter numeric variable.
  bool loop_variable() {
    Name n;
    if (!name(n)) return false;
    if (n.kind != 0xE0) return fail(Fault::loop_variable);
    return true;
  }

  /// The bracket after an array or string name, the pointer on the '(':
  /// subscripts separated by commas; a string's may end in a slice. `left`
  /// receives what the ROM leaves in its B register (for a numeric array,
  /// 256 less the number of subscripts).
  bool subscripts(uint8_t kind, uint8_t* left) {
    const bool is_string = kind == 0xC0;
    uint8_t count = 0;
    for (;;) {
      next();  // past '(' or ','
      if (is_string) {
        const uint8_t c = cur();
        if (c == ')') return string_tail();
        if (c == kToCode) return slice_at_to();
      }
      if (!number()) return false;
      if (--count == 0) return fail(Fault::too_many_subscripts);
      const uint8_t c = cur();
      if (c == ',') continue;
      if (!is_string) {
        if (c != ')') return fail(Fault::expected_byte, ')');
        next();
        if (left != nullptr) *left = count;
        return true;
      }
      if (c == ')') return string_tail();
      if (c == kToCode) return slice_at_to();
      return fail(Fault::expected_byte, ')');
    }
  }

  /// A subscript list that turned into a slice at its TO.
  bool slice_at_to() {
    --ch_;  // the slice reader steps onto the TO first
    if (!slice()) return false;
    return string_tail();
  }

  /// After a string's subscripts or slice, at its ')': further slices.
  bool string_tail() {
    uint8_t c = next();
    while (c == '(') {
      if (!slice()) return false;
      c = next();
    }
    numeric_ = false;
    return true;
  }

  /// A slice, the pointer on its '(' (or just before a TO); ends on the ')'.
  bool slice() {
    uint8_t c = next();
    if (c == ')') return true;
    if (c != kToCode) {
      if (!number()) return false;
      c = cur();
      if (c != kToCode) {
        numeric_ = false;
        return c == ')' || fail(Fault::expected_byte, ')');
      }
    }
    c = next();  // past TO
    if (c != ')') {
      if (!number()) return false;
      if (cur() != ')') return fail(Fault::expected_byte, ')');
    }
    numeric_ = false;
    return true;
  }

  // --- expressions ---------------------------------------------------------

  /// An expression of either type; numeric_ tells which it was. Ends on the
  /// first character that continues no expression.
  bool expression() {
    const size_t base = ops_used_;
    if (!push({0, 0})) return false;
    uint8_t c = cur();
    for (;;) {
      // An operand, after any prefix operators.
      uint8_t b = 0;     // what the ROM's B register holds after the operand
      uint8_t code = 0;  // and its C register
      bool operand_done = false;
      while (!operand_done) {
        if (c == '"') {
          if (!string_literal()) return false;
          numeric_ = false;
          operand_done = true;
        } else if (c == '(') {
          next();
          if (!expression()) return false;
          if (cur() != ')') return fail(Fault::expected_byte, ')');
          next();
          operand_done = true;
        } else if (c == '.' || c == kBinCode || is_digit(c)) {
          if (!number_literal(c)) return false;
          numeric_ = true;
          operand_done = true;
        } else if (c == '+') {
          c = next();
        } else if (c == kFnCode) {
          if (!fn_call()) return false;
          operand_done = true;
        } else if (c == kRndCode || c == kPiCode) {
          next();
          numeric_ = true;
          operand_done = true;
        } else if (c == kInkeyCode) {
          c = next();
          if (c == '#') {
            if (!push({0x10, 0x5A})) return false;
            c = next();
          } else {
            numeric_ = false;
            operand_done = true;
          }
        } else if (c == kScreenCode || c == kAttrCode || c == kPointCode) {
          if (!two_coordinates()) return false;
          next();
          numeric_ = c != kScreenCode;
          operand_done = true;
        } else if (is_letter(c)) {
          Name n;
          if (!name(n)) return false;
          b = n.rotated;
          code = n.kind;
          if (n.subscripts && !subscripts(n.kind, &b)) return false;
          operand_done = true;
        } else {
          Op op;
          if (c == '-') {
            op = {9, 0xDB};
          } else if (c == kValStrCode) {
            op = {0x10, 0x18};
          } else if (c >= kCodeCode && c < kNotCode) {
            uint8_t f = static_cast<uint8_t>(c - kCodeCode + 0xDC);
            if (f < 0xDF) f &= ~kNumericOperand;  // CODE, VAL, LEN take a string
            if (f >= 0xEE) f &= ~kNumericResult;  // STR$, CHR$ give one
            op = {0x10, f};
          } else if (c == kNotCode) {
            op = {4, 0xF0};
          } else {
            return fail(Fault::operand_needed);
          }
          if (!push(op)) return false;
          c = next();
        }
      }
      // After the operand: a string may be sliced.
      c = cur();
      while (c == '(' && !numeric_) {
        if (!slice()) return false;
        c = next();
      }
      Op present{0, 0};
      if (c == '(') {
        // A number followed by '(': the ROM takes the bracket for an
        // operator whose priority and code are what its registers held.
        present = {b, code};
      } else if (const uint8_t oc = operator_code(c); oc != 0) {
        present = {operator_priority(oc), oc};
      }
      // Carry out the pending operations of higher or equal priority.
      for (;;) {
        const Op last = ops_[--ops_used_];
        if (last.priority < present.priority) {
          ++ops_used_;  // back on the stack
          uint8_t pc = present.code;
          if (!numeric_) {
            pc = static_cast<uint8_t>((pc & 0x3F) + 8);
            if (pc == 0x10) {
              pc |= kNumericOperand;  // AND after a string wants a number
            } else if (pc < 0x10) {
              return fail(Fault::string_operator);
            } else if (pc != 0x17) {
              pc |= kNumericResult;  // comparisons give a number
            }
          }
          if (!push({present.priority, pc})) return false;
          c = next();
          break;
        }
        if (last.priority == 0) {
          ops_used_ = base;
          return true;
        }
        uint8_t lc = last.code;
        if (lc == 0xED && !numeric_) lc = 0x99;  // USR of a string
        if (((lc & kNumericOperand) != 0) != numeric_) {
          return fail(numeric_ ? Fault::string_needed : Fault::number_needed);
        }
        numeric_ = (lc & kNumericResult) != 0;
      }
    }
  }

  /// Puts a pending operation on the stack; it never fills, as each takes
  /// a byte of the line and each nested expression one marker.
  bool push(Op op) {
    if (ops_used_ == ops_.size()) return fail(Fault::operand_needed);
    ops_[ops_used_++] = op;
    return true;
  }

  /// A string in quotes, the pointer on the opening one; "" inside stands
  /// for one quote.
  bool string_literal() {
    for (;;) {
      uint8_t c;
      do {
        c = next_byte();
        if (c == kLineEnd) return fail(Fault::string_unclosed);
      } while (c != '"');
      if (next_byte() != '"') return true;
    }
  }

  /// A number as the ROM reads it: digits, a point, more digits, an exponent;
  /// or BIN and binary digits. Ends on the character after it.
  bool number_literal(uint8_t c) {
    if (c == kBinCode) {
      uint32_t value = 0;
      for (c = next(); c == '0' || c == '1'; c = next()) {
        value = value * 2 + (c - '0');
        if (value > 0xFFFF) return fail(Fault::number_too_big);
      }
      return true;
    }
    double value = 0;
    if (c == '.') {
      c = next();
      if (!is_digit(c)) return fail(Fault::digit_needed);
      if (!fraction(value)) return false;
      c = cur();
    } else {
      // The whole part is read byte by byte: a blank ends it.
      for (; is_digit(c); c = next_byte()) {
        value = value * 10 + (c - '0');
        if (value >= kLimit) return fail(Fault::number_too_big);
      }
      if (c == '.') {
        c = next();
        if (is_digit(c)) {
          if (!fraction(value)) return false;
          c = cur();
        }
      }
    }
    if (c != 'E' && c != 'e') return true;
    c = next();
    bool negative = false;
    if (c == '+' || c == '-') {
      negative = c == '-';
      c = next();
    }
    if (!is_digit(c)) return fail(Fault::digit_needed);
    int exponent = 0;
    for (; is_digit(c); c = next_byte()) {
      if (exponent <= 255) exponent = exponent * 10 + (c - '0');
    }
    // The ROM scales by 10 to the powers of two that make up the exponent,
    // squaring up to the highest one; from an exponent of 64 on, 10 to the
    // 64 itself is beyond its range, whatever the digits before.
    if (exponent >= 64) return fail(Fault::number_too_big);
    double scale = 1;
    for (int k = 0; k < exponent; ++k) scale *= 10;
    if (!negative && value * scale >= kLimit) return fail(Fault::number_too_big);
    return true;
  }

  /// Digits after a point; blanks between them are skipped.
  bool fraction(double& value) {
    double unit = 1;
    for (uint8_t c = cur(); is_digit(c); c = next()) {
      unit /= 10;
      value += (c - '0') * unit;
    }
    return true;
  }

  /// The Spectrum's largest number is just below 2 to the power 127.
  static constexpr double kLimit = 1.7014118346046923e38;

  /// FN, a letter, an optional '$', and the arguments in brackets.
  bool fn_call() {
    uint8_t c = next();
    if (!is_letter(c)) return fail(Fault::letter_needed);
    c = next();
    const bool is_string = c == '$';
    if (is_string) c = next();
    if (c != '(') return fail(Fault::expected_byte, '(');
    c = next();
    if (c != ')') {
      for (;;) {
        if (!expression()) return false;
        c = cur();
        if (c != ',') break;
        next();
      }
      if (c != ')') return fail(Fault::expected_byte, ')');
    }
    next();
    numeric_ = !is_string;
    return true;
  }

  /// SCREEN$, ATTR and POINT: "(" number "," number ")", ending on the ')'.
  bool two_coordinates() {
    if (next() != '(') return fail(Fault::expected_byte, '(');
    next();
    if (!two_numbers()) return false;
    return cur() == ')' || fail(Fault::expected_byte, ')');
  }

  // --- commands with syntax of their own ---------------------------------

  /// DEF FN: a letter, '$' for a string function, the parameters (letters,
  /// each with an optional '$') in brackets, '=' and the expression.
  bool def_fn() {
    numeric_ = true;
    if (!is_letter(cur())) return fail(Fault::letter_needed);
    uint8_t c = next();
    if (c == '$') {
      numeric_ = false;
      c = next();
    }
    const bool want_number = numeric_;
    if (c != '(') return fail(Fault::expected_byte, '(');
    c = next();
    if (c != ')') {
      for (;;) {
        if (!is_letter(c)) return fail(Fault::letter_needed);
        c = next();
        if (c == '$') c = next();
        if (c != ',') break;
        c = next();
      }
      if (c != ')') return fail(Fault::expected_byte, ')');
    }
    if (next() != '=') return fail(Fault::expected_byte, '=');
    next();
    if (!expression()) return false;
    return numeric_ == want_number || fail(Fault::wrong_type, want_number);
  }

  /// The end of a PRINT item list: ')', ':' or the end of the line.
  bool at_items_end() {
    const uint8_t c = cur();
    return c == ')' || c == kLineEnd || c == ':';
  }

  /// What a run of one separator gave.
  enum class Separator { none, more, list_end };

  /// ';', ',' or an apostrophe; stepped past, and whether the list ends.
  Separator separator() {
    const uint8_t c = cur();
    if (c != ';' && c != ',' && c != '\'') return Separator::none;
    next();
    return at_items_end() ? Separator::list_end : Separator::more;
  }

  /// PRINT and LPRINT items with their separators.
  bool print_items() {
    if (at_items_end()) return true;
    for (;;) {
      Separator s;
      while ((s = separator()) == Separator::more) {
      }
      if (s == Separator::list_end) return true;
      if (!print_item()) return false;
      s = separator();
      if (s != Separator::more) return true;
    }
  }

  /// One PRINT item: AT, TAB, a colour item, a stream, or an expression.
  bool print_item() {
    const uint8_t c = cur();
    if (c == kAtCode) {
      next();
      return two_numbers();
    }
    if (c == kTabCode || (c >= kInkCode && c <= kOverCode) || c == '#') {
      next();
      return number();
    }
    return expression();
  }

  /// INPUT items: variables, LINE and a string variable, prompts in
  /// brackets, and what PRINT takes.
  bool input_items() {
    for (;;) {
      Separator s;
      while ((s = separator()) == Separator::more) {
      }
      if (s == Separator::list_end) return true;
      const uint8_t c = cur();
      if (c == '(') {
        next();
        if (!print_items()) return false;
        if (cur() != ')') return fail(Fault::expected_byte, ')');
        next();
      } else if (c == kLineCode) {
        next();
        if (!variable()) return false;
        if (numeric_) return fail(Fault::input_line_string);
      } else if (is_letter(c)) {
        if (!variable()) return false;
      } else if (!print_item()) {
        return false;
      }
      s = separator();
      if (s != Separator::more) return true;
    }
  }

  /// Colour items before PLOT, DRAW and CIRCLE's numbers, each followed by
  /// ';' or ','.
  bool colour_items() {
    for (;;) {
      const uint8_t c = cur();
      if (c < kInkCode || c > kOverCode) return true;
      next();
      if (!number()) return false;
      const uint8_t s = cur();
      if (s != ';' && s != ',') return fail(Fault::expected_byte, ';');
      next();
    }
  }

  /// LIST and LLIST: an optional stream, then an optional line number.
  bool list() {
    if (cur() == '#') {
      next();
      if (!number()) return false;
      const uint8_t c = cur();
      if (c == ';' || c == ',') {
        next();
        return number();
      }
      return true;
    }
    return at_statement_end() || number();
  }

  /// READ: variables separated by commas.
  bool read() {
    for (;;) {
      if (!variable()) return false;
      if (cur() != ',') return true;
      next();
    }
  }

  /// DATA: expressions separated by commas.
  bool data() {
    for (;;) {
      if (!expression()) return false;
      if (cur() != ',') return true;
      next();
    }
  }

  /// DIM: a name followed by its sizes in brackets.
  bool dim() {
    Name n;
    if (!name(n)) return false;
    if (!n.subscripts) return fail(Fault::array_needed);
    return subscripts(0x80, nullptr);
  }

  /// SAVE, LOAD, VERIFY and MERGE: a name, then DATA, SCREEN$, CODE or LINE.
  Outcome tape(uint8_t code) {
    const bool is_save = code == kSaveCode;
    const bool is_merge = code == kMergeCode;
    if (basic_ == Basic::spectrum128 && cur() == '!') next();  // the RAM disk
    if (!string()) return Outcome::failed;
    const uint8_t c = cur();
    if (c == kDataCode || c == kScreenCode || c == kCodeCode) {
      if (is_merge) return fail(Fault::merge_only_program), Outcome::failed;
    }
    if (c == kDataCode) {
      next();
      Name n;
      if (!name(n)) return Outcome::failed;
      if (!n.subscripts) return fail(Fault::array_needed), Outcome::failed;
      if (next() != ')') return fail(Fault::expected_byte, ')'), Outcome::failed;
      next();
    } else if (c == kScreenCode) {
      next();
    } else if (c == kCodeCode) {
      next();
      if (at_statement_end()) {
        if (is_save) return fail(Fault::save_code_needs_both), Outcome::failed;
      } else {
        if (!number()) return Outcome::failed;
        if (cur() == ',') {
          next();
          if (!number()) return Outcome::failed;
        } else if (is_save) {
          return fail(Fault::save_code_needs_both), Outcome::failed;
        }
      }
    } else if (c == kLineCode) {
      if (!is_save) return fail(Fault::line_only_for_save), Outcome::failed;
      next();
      if (!number()) return Outcome::failed;
    }
    return Outcome::statement_end;
  }

  const uint8_t* p_;        ///< the typed line
  const Basic basic_;       ///< whose rules
  size_t ch_ = 0;           ///< the ROM's character pointer, CH_ADD
  bool numeric_ = true;     ///< the type of the last value, as bit 6 of FLAGS
  int statement_ = 0;       ///< the statement number, as SUBPPC
  uint8_t command_ = 0;     ///< the current statement's command
  Verdict verdict_;         ///< the first failure
  /// Pending operations of all expressions being read, nested ones on top.
  std::array<Op, 2 * kOutBufSize> ops_;
  size_t ops_used_ = 0;  ///< entries of `ops_` in use
};

/// The text of a keyword code in capitals, or "" for none.
std::string keyword_name(uint8_t code) {
  const Keyword* k = keyword_for_code(code);
  if (k == nullptr) return "";
  std::string text(k->text);
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return text;
}

}  // namespace

Verdict check_syntax(const uint8_t* bytes, Basic basic) { return Checker(bytes, basic).run(); }

std::string fault_text(const Verdict& v) {
  const std::string command = keyword_name(v.command);
  switch (v.fault) {
    case Fault::none: return "";
    case Fault::not_a_command: return "a statement must begin with a command keyword";
    case Fault::too_many_statements: return "more than 127 statements in one line";
    case Fault::expected_byte: {
      const std::string what = v.expected >= 0x80 ? keyword_name(v.expected) : std::string(1, static_cast<char>(v.expected));
      return "'" + what + "' expected";
    }
    case Fault::statement_end: return "':' or the end of the line expected";
    case Fault::variable_needed:
      // Only where a command wants a variable: after the tape commands that
      // is DATA's array.
      if (v.command == kMergeCode || v.command == kVerifyCode || v.command == kLoadCode || v.command == kSaveCode) {
        return "an array name must follow DATA";
      }
      return "a variable must follow " + command;
    case Fault::number_needed: return "a number is needed here, not a string";
    case Fault::string_needed: return "a string is needed here, not a number";
    case Fault::wrong_type:
      return v.expected ? "a number is needed here, not a string" : "a string is needed here, not a number";
    case Fault::operand_needed: return "a value is needed here";
    case Fault::string_unclosed: return "the string has no closing '\"'";
    case Fault::digit_needed: return "a digit is needed here";
    case Fault::number_too_big: return "number too big";
    case Fault::loop_variable: return command + " takes a one-letter numeric variable";
    case Fault::array_needed: return command + " needs a letter (and '$') followed by '('";
    case Fault::letter_needed: return "a one-letter name is needed here";
    case Fault::string_operator: return "this operator does not work on strings";
    case Fault::too_many_subscripts: return "too many subscripts";
    case Fault::merge_only_program: return "MERGE takes no DATA, SCREEN$ or CODE";
    case Fault::save_code_needs_both: return "SAVE ... CODE needs a start and a length";
    case Fault::line_only_for_save: return "only SAVE takes LINE";
    case Fault::input_line_string: return "INPUT LINE needs a string variable";
    case Fault::too_many_strings: return "PLAY takes at most eight strings";
  }
  return "";
}

}  // namespace tapeloom::check
