// What the lister finds in a program before it lists a line: which reading
// of decimal literals its hidden numbers follow, and the DEF FN value slots
// that hold anything but zeros.
//
// The reading. The converter writes each hidden number exactly by default,
// and as the 48K ROM's editor stores it with -e (translate/rom_number.h);
// a tape typed on a real Spectrum holds the ROM's. Every decimal literal
// is read both ways from its text and compared with the five bytes behind
// its marker: a literal may agree with both (most integers), with one, or
// with neither (a number poked by hand). In what reads as a string or the
// comment (where a quote or REM the source typed as an escape may have let
// the encoder write literals) only those that a reading gives are counted.
// The program follows the ROM's reading when more literals agree with that
// one only than with the exact one only; else the exact one, the default.
// BIN literals are exact either way and are not counted. The lister tries
// the other reading where lines do not come back in this one (lister.h).
//
// The slots. DEF FN writes a marker and five bytes behind each parameter
// name; every FN call stores its argument there before the body is
// evaluated, so what a slot holds cannot change what the program does. The
// ROM's editor leaves whatever stood in the memory it made room in, and a
// program that was run holds the last call's arguments. The converter
// writes zeros, so the scan gives the image with every slot cleared, for
// the listing and its round trip, and the slots it cleared, for a comment.

#ifndef TAPELOOM_LIST_PROGRAM_SCAN_H_
#define TAPELOOM_LIST_PROGRAM_SCAN_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "translate/number.h"

namespace tapeloom::list {

/// Which reading of decimal literals a program's hidden numbers follow.
enum class NumberReading {
  exact,  ///< the converter's default: the value rounded to nearest
  rom,    ///< the 48K ROM editor's (-e)
};

/// A DEF FN value slot that holds something other than zeros.
struct FilledSlot {
  unsigned line = 0;                ///< the line number
  std::string param;                ///< the parameter name, e.g. "x" or "a$"
  NumberForm form{};    ///< the five bytes it held
};

/// Literals of a program counted by the readings they agree with.
struct LiteralCount {
  size_t both = 0;        ///< the two readings give the hidden number
  size_t exact_only = 0;  ///< only the exact reading does
  size_t rom_only = 0;    ///< only the ROM's reading does
  size_t neither = 0;     ///< no reading of the text gives it
};

/// What the scan of one program found.
struct ProgramScan {
  NumberReading reading = NumberReading::exact;  ///< the reading it follows
  LiteralCount literals;                         ///< the evidence for it
  std::vector<FilledSlot> slots;                 ///< the slots that held values, in order
  std::vector<uint8_t> cleared;                  ///< the image, every DEF FN slot zeros
  /// A line holds SPECTRUM or PLAY as a keyword (outside strings and
  /// comments): codes that only the 128's BASIC takes for keywords.
  bool keywords_128 = false;
};

/// Scans the program image `image`. Throws Error, its message begun by
/// `where`, for a malformed image, as split_line_records does.
ProgramScan scan_program(std::span<const uint8_t> image, const std::string& where);

/// The comment lines ("# ...\n") that say what the scan found: the reading
/// (unless no literal tells the two apart), the 128's keywords, and each
/// filled slot. A literal
/// the reading does not give is not named here: its line does not come
/// back, and the lister's note names it.
std::string scan_comments(const ProgramScan& scan);

}  // namespace tapeloom::list

#endif  // TAPELOOM_LIST_PROGRAM_SCAN_H_
