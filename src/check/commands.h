// What each 48K command takes, as the ROM's syntax pass reads it.
//
// Every command code (0xCE DEF FN to 0xFF COPY) has a short sequence of
// steps: an operand class (a numeric expression, a string expression, a
// variable, the end of the statement...) or a character or keyword that must
// stand there. Commands whose operands follow no such pattern end in
// `own_syntax`, which hands over to a routine of their own (PRINT, INPUT, DEF
// FN, the tape commands...). The steps are those of the ROM's parameter table
// (at $1A7A in ../shared/roms/48.rom, reached through the offsets at $1A48);
// the table here is our own.
//
// The 128's ROM 0 has a parameter table of its own (at $16DC and $170E in
// ../shared/roms/128-0.rom): the same steps for most commands, its own for
// the commands it adds or reads differently. Those stand in a second table
// beside the 48K's: SPECTRUM and PLAY, CAT ('!' alone, the RAM disk's
// catalogue), ERASE ('!' and a name), FORMAT (a string, ';' and a number);
// the tape commands take an optional '!' before the name there (see
// Step::tape).

#ifndef TAPELOOM_CHECK_COMMANDS_H_
#define TAPELOOM_CHECK_COMMANDS_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "check/basic.h"
#include "translate/keywords.h"

namespace tapeloom::check {

/// One step of a command's operands.
enum class Step : uint8_t {
  done,          ///< the statement must end here (ROM class 0)
  variable,      ///< a variable to assign to (class 1)
  let_value,     ///< an expression of the variable's type (class 2)
  optional_number,  ///< a numeric expression or nothing, then the end (class 3)
  loop_variable, ///< a one-letter numeric variable (class 4)
  own_syntax,    ///< the command's own routine reads the rest (class 5)
  number,        ///< a numeric expression (class 6)
  colour,        ///< the colour commands' number, then the end (class 7)
  two_numbers,   ///< two numeric expressions with a comma between (class 8)
  plot_like,     ///< colour items, then two numbers (class 9)
  string,        ///< a string expression (class 10)
  tape,          ///< SAVE, LOAD, VERIFY and MERGE (class 11); on the
                 ///< 128 a '!' (the RAM disk) may stand before the name
  character,     ///< the byte `what` must stand here
  strings,       ///< PLAY's one to eight string expressions with commas
                 ///< between (the 128)
};

/// A step and, for `Step::character`, the byte that must stand there.
struct CommandStep {
  Step step;
  uint8_t what = 0;
};

/// The longest sequence, that of FOR.
constexpr size_t kMaxSteps = 6;

/// The steps of one command; `count` of them are used.
struct Command {
  std::array<CommandStep, kMaxSteps> steps;
  uint8_t count;
};

/// The first command code.
constexpr uint8_t kFirstCommand = kDefFnCode;

/// The steps of command `code` in `basic`, or nullptr when `code` is no
/// command there (below kFirstCommand, except the 128's SPECTRUM and PLAY).
const Command* command_steps(uint8_t code, Basic basic);

}  // namespace tapeloom::check

#endif  // TAPELOOM_CHECK_COMMANDS_H_
