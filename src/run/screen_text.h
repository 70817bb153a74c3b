// The screen read back as text: 24 lines of 32 character cells.
//
// Each cell's 8 bitmap bytes are matched, in this order, against the
// running ROM's own character set (characters 32 to 127 at 15616), the 16
// block graphics (128 to 143, drawn as the ROM draws them: each quarter a
// 4 x 4 square), the 21 user-defined graphics (144 to 164, at the address
// in the UDG system variable) and then against the inverse (every bit
// flipped) of the characters and of the user-defined graphics, for text
// printed with INVERSE 1. The first match wins: a blank cell is a blank,
// not the block graphic with no quarter filled, and a full cell is the
// block graphic "\::" rather than an inverse blank.
//
// A cell shows as its character, except that the copyright sign, the block
// graphics and the user-defined graphics are written as the converter's
// escapes (\*, \::, \a) and a backslash as "\\", so that the text reads
// back unambiguously. A cell that matches nothing (a drawing, a partly
// overwritten character) is written "\?". Colours do not enter: a cell
// whose INK and PAPER are the same still shows its character. With `utf8`
// the characters Unicode has too (the pound sign, the up arrow, the
// copyright sign and the block graphics but the empty one, as the lister's
// -u writes them) are their UTF-8.
//
// Every line loses its trailing blanks; all 24 lines are kept, each ended
// by a newline, so a line's number in the text is its row on the screen.

#ifndef TAPELOOM_RUN_SCREEN_TEXT_H_
#define TAPELOOM_RUN_SCREEN_TEXT_H_

#include <string>

#include "run/memory.h"

namespace tapeloom::run {

/// What a cell that matches no character is written as.
constexpr const char* kUnknownCell = "\\?";

/// The text of the cell at `row`, `column` (see above).
std::string cell_text(Memory memory, int row, int column, bool utf8 = false);

/// The whole screen: 24 lines, trailing blanks removed, each ended by '\n'.
std::string screen_text(Memory memory, bool utf8 = false);

}  // namespace tapeloom::run

#endif  // TAPELOOM_RUN_SCREEN_TEXT_H_
