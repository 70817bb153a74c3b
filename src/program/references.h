// The program's references: where each line starts in the source text and
// every statement that names a line.
//
// The source is read by the converter itself (driver/convert.h): its reader
// of lines and continuation lines, comment lines, UTF-8 and the REM cut, and
// its tokeniser, which shows every keyword where the converter stores one.
// So a GO TO in a string or a REM comment, or a "goto" the tokeniser does
// not take for the keyword, is no reference. The statements that name a
// line are GO TO, GO SUB, RUN, RESTORE, LIST and LLIST, in every spelling
// the tokeniser accepts, and LINE in a SAVE statement. A target is the whole
// expression behind the keyword, up to the ':' that ends the statement or
// the line's end (LIST #s, n: the expression after the comma); a literal is
// a decimal number standing alone there (digits, "1e2", "100.4"), anything
// else is computed.
//
// Every span is a range of bytes of the source text as it was given, so that
// an editor of the text can put something else in its place.

#ifndef TAPELOOM_PROGRAM_REFERENCES_H_
#define TAPELOOM_PROGRAM_REFERENCES_H_

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/line_faults.h"
#include "program/names.h"
#include "tapeloom.h"

namespace tapeloom::program {

/// The statements that name a line.
enum class TargetKind : uint8_t { go_to, go_sub, run, restore, list, llist, save_line };

/// The statement's name as messages spell it ("GO TO", "LINE"...).
std::string_view kind_name(TargetKind kind);

/// Bytes [offset, offset + length) of the source text.
struct Span {
  size_t offset = 0;
  size_t length = 0;
};

/// A line of the program.
struct ProgramLine {
  int number = 0;     ///< its number (in labels mode, the one generated for it)
  Span number_text;   ///< the digits of its number; empty in labels mode
  Span label;         ///< labels mode: its label definition ("@name:"), or empty
  size_t start = 0;   ///< where its first character stands in the source
  size_t body = 0;    ///< where its body starts (after the number or label and blanks)
  int srcline = 0;    ///< the physical source line it starts on
};

/// An '@' that labels mode takes for a label reference: one before the REM
/// cut and not after a backslash, in strings too. In numbered mode it is a
/// plain '@' that labels mode would misread.
struct AtSign {
  Span text;     ///< labels mode: '@' and the name; numbered mode: the '@'
  int line = 0;  ///< labels mode: the number of the line the label names
};

/// A place where no line number value could be had: the target is computed,
/// or names a number beyond every line the Spectrum could reach.
constexpr long kNoValue = -1;
/// `ProgramReferences::reached` of a target past the last line, and of a
/// computed one.
constexpr int kNoLine = -1;

/// A statement's target.
struct Target {
  TargetKind kind = TargetKind::go_to;
  Span text;           ///< the target's text, blanks around it left out
  int srcline = 0;     ///< the physical source line its text starts on
  size_t column = 0;   ///< its column there, in characters from 1
  bool literal = false;
  /// For a literal: the line number the ROM takes from it (the stored
  /// number rounded to the nearest whole number, halves upwards).
  long value = kNoValue;
  /// For a literal: the index in `lines` of the line the Spectrum reaches,
  /// the first at or after `value`, or kNoLine past the last one.
  int reached = kNoLine;
};

/// A name of the program where it stands (see program/names.h).
struct NameOccurrence {
  NameKind kind = NameKind::number;
  NameRole role = NameRole::read;
  std::string name;    ///< lower case, no blanks, with its '$'
  Span text;           ///< the name as written, its '$' included
  int srcline = 0;     ///< the physical source line it stands on
  size_t column = 0;   ///< its column there, in characters from 1
  size_t line = 0;     ///< the index in `ProgramReferences::lines` of its line
  int statement = 1;   ///< the statement's number in that line, from 1
  bool subscripted = false;  ///< a '(' follows it
  bool bound = false;        ///< a DEF FN parameter read in that DEF FN's body
  uint8_t command = 0;       ///< the keyword code that begins its statement, or 0
};

/// A keyword code of the program where the converter stores it.
struct KeywordOccurrence {
  uint8_t code = 0;
  Span text;          ///< the keyword as written, without the blanks after it
  int srcline = 0;    ///< the physical source line it starts on
  size_t column = 0;  ///< its column there, in characters from 1
  size_t line = 0;    ///< the index in `ProgramReferences::lines` of its line
  int statement = 1;  ///< the statement's number in that line, from 1
  bool command = false;  ///< it begins its statement
};

/// Every line and every target of a program, in source order.
struct ProgramReferences {
  std::vector<ProgramLine> lines;
  std::vector<Target> targets;
  /// The first target of each line: the targets of line k are those from
  /// `first_target[k]` up to `first_target[k + 1]` (or the end).
  std::vector<size_t> first_target;
  /// Every name of the program, in source order. A subscripted `a$` is a
  /// string array where some DIM or LOAD ... DATA makes `a$` one, else a
  /// slice of the string.
  std::vector<NameOccurrence> names;
  /// Every keyword code the converter stores, in source order.
  std::vector<KeywordOccurrence> keywords;
  /// Every '@' that labels mode takes for a reference, in source order.
  std::vector<AtSign> at_signs;
  /// Labels mode: the lines that only define a label, each its whole text.
  std::vector<Span> label_only_lines;
  /// The settings the source was read with: the caller's, and what an
  /// options line among the comment lines at its top set (with the
  /// auto-start label resolved to `startline`).
  Settings settings;
  /// That options line, without its line end; empty when there is none.
  Span options_line;
};

/// Reads `source` as the converter with `settings` would (numbered or
/// labels mode, the options of an options line at its top taken where
/// `given` has not the letter) and gives its lines and targets. Throws the
/// converter's Error where it would refuse the source. The converter's own
/// warnings go nowhere.
ProgramReferences read_references(std::string_view source, const Settings& settings,
                                  const std::bitset<128>& given = {});

/// What a caller that wants every fault of the source, and a look at each
/// line, adds to read_references.
struct ReadHooks {
  /// Receives every fault: the source is then read by convert_each_line
  /// (driver/line_faults.h) with the syntax check of -c, so that a faulty
  /// line is reported and the lines after it are still read. A fault of the
  /// options line is reported too, and the line then left unapplied.
  FaultObserver fault;
  /// Is shown every line after the references have taken it.
  LineObserver observe;
  /// Is shown every stored line once it is encoded.
  EncodedObserver encoded;
};

/// read_references with `hooks`: where `hooks.fault` is set, never throws
/// for a fault of the source but reports it there.
ProgramReferences read_references(std::string_view source, const Settings& settings, const std::bitset<128>& given,
                                  const ReadHooks& hooks);

/// A target found in a tokenised line: its kind and the range [start, end)
/// of `linebuf` that its text takes.
struct LineTarget {
  TargetKind kind;
  size_t start;
  size_t end;
};

/// Calls `found` for every target of the tokenised line in `lines` (body
/// from `body`), from left to right.
void for_each_target(const LineBuffers& lines, size_t body, const std::function<void(const LineTarget&)>& found);

/// The line number the ROM takes from the decimal literal that fills
/// [start, end) of `text`, or kNoValue when the range holds no such literal
/// alone.
long literal_line_number(const uint8_t* text, size_t start, size_t end);

}  // namespace tapeloom::program

#endif  // TAPELOOM_PROGRAM_REFERENCES_H_
