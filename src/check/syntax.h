// The syntax check of one line, as the 48K ROM makes it when ENTER is
// pressed: its statement interpreter run in syntax-checking mode over the
// typed line (see check/typed_line.h). The 128's ROM 0 checks a line with a
// statement parser of its own, which hands every expression to the 48K
// BASIC of its ROM 1: the same check with the 128's command table
// (check/commands.h) gives its verdict.
//
// The check follows the ROM step by step, down to where its character
// pointer stands when it gives up: that is where the 48K's flashing '?'
// appears, and the position this check reports. A few of the ROM's rules are
// surprising and kept as they are, because the same line must be accepted or
// refused as on the machine: a statement after THEN may be empty ("IF a
// THEN" is accepted), a string may be subscripted like an array ("a$(1,2)"),
// and a numeric value directly followed by '(' is read as an odd operator
// that wants a string (so "ab("x"" is accepted, "ab("x")" refused).
//
// The check cannot see what only goes wrong when the program runs: missing
// variables, lines or DATA, numbers out of range for a command, wrong array
// sizes, and the like.

#ifndef TAPELOOM_CHECK_SYNTAX_H_
#define TAPELOOM_CHECK_SYNTAX_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "check/basic.h"

namespace tapeloom::check {

/// Why a line was refused.
enum class Fault : uint8_t {
  none,
  not_a_command,        ///< the statement does not begin with a command
  too_many_statements,  ///< a 128th statement in one line
  expected_byte,        ///< `expected` must stand here
  statement_end,        ///< ':' or the end of the line must follow
  variable_needed,      ///< a variable name must stand here
  number_needed,        ///< the expression is a string, a number is needed
  string_needed,        ///< the expression is a number, a string is needed
  wrong_type,           ///< the value's type is not that of the variable
  operand_needed,       ///< no value can begin with this character
  string_unclosed,      ///< the line ends inside a string
  digit_needed,         ///< a number's '.' or exponent lacks its digit
  number_too_big,       ///< the number is beyond the Spectrum's range
  loop_variable,        ///< FOR and NEXT take a one-letter numeric variable
  array_needed,         ///< DIM and DATA take a letter (and '$') with '('
  letter_needed,        ///< FN and DEF FN names are one letter
  string_operator,      ///< this operator does not work on strings
  too_many_subscripts,  ///< more than 255 subscripts
  merge_only_program,   ///< MERGE takes no DATA, SCREEN$ or CODE
  save_code_needs_both, ///< SAVE ... CODE needs a start and a length
  line_only_for_save,   ///< only SAVE takes LINE
  input_line_string,    ///< INPUT LINE needs a string variable
  too_many_strings,     ///< PLAY with more than eight strings
};

/// The outcome of checking one line.
struct Verdict {
  bool accepted = true;
  size_t offset = 0;    ///< where the error marker stands, in the typed bytes
  int statement = 0;    ///< statement number in the line, from 1
  Fault fault = Fault::none;
  uint8_t expected = 0; ///< for Fault::expected_byte
  uint8_t command = 0;  ///< code of the statement's command, 0 if none yet
};

/// Checks the typed line `bytes`, closed by 0x0D and followed by the padding
/// that TypedLine keeps, as `basic` does. The offset of a refusal may lie in
/// the padding when a colour code's operands reach over the end of the line.
Verdict check_syntax(const uint8_t* bytes, Basic basic = Basic::spectrum48);

/// A short reason in plain words, such as "a variable must follow LET".
std::string fault_text(const Verdict& verdict);

}  // namespace tapeloom::check

#endif  // TAPELOOM_CHECK_SYNTAX_H_
