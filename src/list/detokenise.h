// A stored line body back to source text that the converter turns into the
// same bytes.
//
// The body is read as the encoder writes it: strings run from quote to
// quote, the first REM code outside a string starts the comment, a number
// marker and its five bytes follow a literal's text, and DEF FN parameters
// carry value slots. Each item gets its text:
//
//   keyword codes      the first text of their row in capitals, "GO TO"
//   literals           their text; the hidden number is dropped
//   DEF FN slots       dropped: the converter puts them back
//   0x20 to 0x7E       as themselves; a backslash as "\\" outside the comment
//   0x7F, graphics     the converter's escapes, "\*", "\::", "\a"
//   with -u            0x5E, 0x60, 0x7F and 0x81 to 0x8F as the UTF-8 of
//                      the character they show (↑ £ © ▝ ... █) everywhere,
//                      the comment too, where the converter decodes UTF-8
//                      but no escape; so no ` or ^ is written, and each
//                      character has one form
//   control codes,     the byte escape "\{16}" outside the comment; it
//   keyword codes in   stores just that byte (a \{14} is no number marker)
//   a string, a blank
//   outside strings
//   other digits       as themselves after a name, else as "\5", an unknown
//                      escape, which the converter stores as the plain digit
//   BIN                as BIN before its literal and before the form of 0
//                      the converter writes for BIN with no digits, else
//                      "\{196}" (a bare code, or one before a decimal
//                      literal or another form)
//   what a literal     a point, sign, e or x as its byte escape (the
//   would read on      converter reads a number across blanks), a literal
//   into               after it started later; else the exact listing
//
// Blanks go between items wherever the converter needs them to find the
// same keywords and literals again, and, for the reader, around keywords;
// a text that would turn into a keyword is broken by a blank (keyword_guard).
// What no text can give here (a control code or keyword code in the comment,
// a hidden number other than its text's, a DEF FN parameter without its
// slot) is still listed, and said; the exact listing gives most of it.

#ifndef TAPELOOM_LIST_DETOKENISE_H_
#define TAPELOOM_LIST_DETOKENISE_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tapeloom.h"

namespace tapeloom::list {

/// One line body as source text.
struct ListedBody {
  std::string text;                   ///< the body, without the line number
  std::vector<std::string> problems;  ///< why it cannot convert back identically
};

/// Lists `body` (a line record's body, without its closing 0x0D) in at most
/// `room` characters where it can: blanks for the reader are left out of a
/// line that would not fit otherwise. `scratch` is borrowed for running the
/// converter's tokeniser. With `rom_numbers` a literal's hidden number is
/// checked against the 48K ROM's reading of its text (-e), else the exact one;
/// with `utf8` (-u) the characters Unicode has too are written as UTF-8.
ListedBody list_body(std::span<const uint8_t> body, LineBuffers& scratch, size_t room, bool rom_numbers = false,
                     bool utf8 = false);

}  // namespace tapeloom::list

#endif  // TAPELOOM_LIST_DETOKENISE_H_
