/*
 * Turns a command code into the ordered operand steps that Checker::run_command in syntax.cc walks
 * through. One table, indexed by code, holds the 48K's steps, and a few separate constants hold
 * those where the 128 differs. command_steps tries the 128's constants first and falls back to the
 * shared table for the other codes. The tables are constants with static storage, so a returned
 * pointer stays valid for the whole run and the caller frees nothing.
 */
#include "check/commands.h"

namespace tapeloom::check {
namespace {

using S = Step;

// The byte may be punctuation or a keyword code such as kToCode, since run_command compares it
// with the current character and steps past it on a match.
constexpr CommandStep ch(uint8_t what) { return {S::character, what}; }

/// Indexed by code - kFirstCommand.
constexpr std::array<Command, kCopyCode - kFirstCommand + 1> kCommands = {{
    {{{{S::own_syntax}}}, 1},                                  // DEF FN
    {{{{S::done}}}, 1},                                        // CAT
    {{{{S::string}, {S::done}}}, 2},                           // FORMAT
    {{{{S::string}, ch(','), {S::string}, {S::done}}}, 4},     // MOVE
    {{{{S::string}, {S::done}}}, 2},                           // ERASE
    {{{{S::number}, ch(','), {S::string}, {S::done}}}, 4},     // OPEN #
    {{{{S::number}, {S::done}}}, 2},                           // CLOSE #
    {{{{S::tape}}}, 1},                                        // MERGE
    {{{{S::tape}}}, 1},                                        // VERIFY
    {{{{S::two_numbers}, {S::done}}}, 2},                      // BEEP
    {{{{S::plot_like}, {S::own_syntax}}}, 2},                  // CIRCLE
    {{{{S::colour}}}, 1},                                      // INK
    {{{{S::colour}}}, 1},                                      // PAPER
    {{{{S::colour}}}, 1},                                      // FLASH
    {{{{S::colour}}}, 1},                                      // BRIGHT
    {{{{S::colour}}}, 1},                                      // INVERSE
    {{{{S::colour}}}, 1},                                      // OVER
    {{{{S::two_numbers}, {S::done}}}, 2},                      // OUT
    {{{{S::own_syntax}}}, 1},                                  // LPRINT
    {{{{S::own_syntax}}}, 1},                                  // LLIST
    {{{{S::done}}}, 1},                                        // STOP
    {{{{S::own_syntax}}}, 1},                                  // READ
    {{{{S::own_syntax}}}, 1},                                  // DATA
    {{{{S::optional_number}}}, 1},                             // RESTORE
    {{{{S::done}}}, 1},                                        // NEW
    {{{{S::number}, {S::done}}}, 2},                           // BORDER
    {{{{S::done}}}, 1},                                        // CONTINUE
    {{{{S::own_syntax}}}, 1},                                  // DIM
    {{{{S::own_syntax}}}, 1},                                  // REM
    {{{{S::loop_variable}, ch('='), {S::number}, ch(kToCode), {S::number}, {S::own_syntax}}}, 6},  // FOR
    {{{{S::number}, {S::done}}}, 2},                           // GO TO
    {{{{S::number}, {S::done}}}, 2},                           // GO SUB
    {{{{S::own_syntax}}}, 1},                                  // INPUT
    {{{{S::tape}}}, 1},                                        // LOAD
    {{{{S::own_syntax}}}, 1},                                  // LIST
    {{{{S::variable}, ch('='), {S::let_value}}}, 3},           // LET
    {{{{S::number}, {S::done}}}, 2},                           // PAUSE
    {{{{S::loop_variable}, {S::done}}}, 2},                    // NEXT
    {{{{S::two_numbers}, {S::done}}}, 2},                      // POKE
    {{{{S::own_syntax}}}, 1},                                  // PRINT
    {{{{S::plot_like}, {S::done}}}, 2},                        // PLOT
    {{{{S::optional_number}}}, 1},                             // RUN
    {{{{S::tape}}}, 1},                                        // SAVE
    {{{{S::optional_number}}}, 1},                             // RANDOMIZE
    {{{{S::number}, ch(kThenCode), {S::own_syntax}}}, 3},           // IF
    {{{{S::done}}}, 1},                                        // CLS
    {{{{S::plot_like}, {S::own_syntax}}}, 2},                  // DRAW
    {{{{S::optional_number}}}, 1},                             // CLEAR
    {{{{S::done}}}, 1},                                        // RETURN
    {{{{S::done}}}, 1},                                        // COPY
}};

/// The 128's own steps, where they are not the 48K's.
constexpr Command kSpectrum128 = {{{{S::done}}}, 1};
// The strings step reads the whole list with its commas, so no character step for ',' stands here.
constexpr Command kPlay128 = {{{{S::strings}, {S::done}}}, 2};
// The '!' is required: a bare CAT, which the 48K's row accepts, fails here with expected_byte.
constexpr Command kCat128 = {{{ch('!'), {S::done}}}, 2};
// The '!' comes before the name, so ERASE "a" passes on the 48K and is refused at the quote here.
constexpr Command kErase128 = {{{ch('!'), {S::string}, {S::done}}}, 3};
// FORMAT "p";9 passes here, while the 48K's row ends after the string and line_scan then refuses
// the ';'.
constexpr Command kFormat128 = {{{{S::string}, ch(';'), {S::number}, {S::done}}}, 4};

}  // namespace

// The result must be tested before use: line_scan turns nullptr into the fault not_a_command.
const Command* command_steps(uint8_t code, Basic basic) {
  // This has to come before the range test below, because SPECTRUM and PLAY lie under
  // kFirstCommand and would be turned away there.
  if (basic == Basic::spectrum128) {
    switch (code) {
      case kSpectrumCode: return &kSpectrum128;
      case kPlayCode: return &kPlay128;
      case kCatCode: return &kCat128;
      case kEraseCode: return &kErase128;
      case kFormatCode: return &kFormat128;
      default: break;
    }
  }
  // Without this test a smaller code would give a negative difference, and so an index far outside
  // the table.
  if (code < kFirstCommand) return nullptr;
  // No upper test is needed: the largest uint8_t, 0xFF for COPY, gives 0xFF - 0xCE = 49, the last
  // of the 50 rows. The rows must therefore stay in code order without gaps.
  return &kCommands[code - kFirstCommand];
}

}  // namespace tapeloom::check
