// The program's names: every variable, array and user function a line
// names, with what the statement does with it.
//
// A line is scanned as the converter tokenised it, so keywords stand where
// the Spectrum will store them, and strings and REM comments hold no names.
// Names are read as the Spectrum reads them: a letter, then letters and
// digits, with blanks inside skipped and letter case ignored; a string's
// name is one letter and '$', an array's one letter (and '$'), a user
// function's one letter (and '$'). `a$(...)` is a string array where the
// program DIMs `a$` somewhere and a slice of the plain string otherwise.
//
// What a statement does with a name:
//   assigned     LET's target, INPUT's and READ's items
//   for_control  FOR's variable (assigns it too)
//   next_control NEXT's variable
//   dimensioned  DIM's array, and LOAD ... DATA's (which makes it)
//   defined      the name of a DEF FN
//   parameter    a DEF FN parameter in its head
//   called       the name after FN
//   read         everything else; in a DEF FN body, a parameter's name is a
//                read of that parameter (`bound`), no variable of the program

#ifndef TAPELOOM_PROGRAM_NAMES_H_
#define TAPELOOM_PROGRAM_NAMES_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "tapeloom.h"

namespace tapeloom::program {

/// What a name stands for.
enum class NameKind : uint8_t { number, string, number_array, string_array, function };

/// What the statement does with a name (see the top of this file).
enum class NameRole : uint8_t { assigned, read, dimensioned, for_control, next_control, defined, parameter, called };

/// The kind's name as messages spell it ("numeric variable"...).
std::string_view kind_name(NameKind kind);

/// The role's name ("assigned"...).
std::string_view role_name(NameRole role);

/// A name found in a tokenised line.
struct LineName {
  NameKind kind = NameKind::number;
  NameRole role = NameRole::read;
  /// The name as the Spectrum knows it: lower case, blanks left out, with
  /// its '$' (a function's too).
  std::string name;
  size_t start = 0;  ///< its first letter in `linebuf`
  size_t end = 0;    ///< just behind its last letter or '$'
  /// A '(' follows: an array's subscripts, a string's slice, a function's
  /// arguments or parameters.
  bool subscripted = false;
  /// A read of a DEF FN parameter within that DEF FN's body.
  bool bound = false;
  /// The statement's number in its line, from 1, as the ROM counts them
  /// (a ':' or a THEN begins the next).
  int statement = 1;
  /// The keyword code that begins the statement, or 0 where none does.
  uint8_t command = 0;
};

/// A keyword code found in a tokenised line.
struct LineKeyword {
  uint8_t code = 0;
  size_t start = 0;  ///< where it was typed in `linebuf` (see keyword_start)
  size_t end = 0;    ///< just behind its code and the fillers after it
  bool command = false;  ///< it begins its statement
  int statement = 1;     ///< the statement's number in its line, from 1
};

/// Calls `found` for every name of the tokenised line in `lines` (body from
/// `body`), from left to right. In labels mode `labels` is the label table,
/// so that a label reference ('@' and its name) is no name.
void for_each_name(const LineBuffers& lines, size_t body, const LabelTable* labels,
                   const std::function<void(const LineName&)>& found);

/// Calls `found` for every keyword code of the tokenised line in `lines`
/// (body from `body`), from left to right.
void for_each_keyword(const LineBuffers& lines, size_t body, const std::function<void(const LineKeyword&)>& found);

}  // namespace tapeloom::program

#endif  // TAPELOOM_PROGRAM_NAMES_H_
