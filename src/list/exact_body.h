// A stored line body as source text that gives back every byte, whatever
// the body holds, for the lines that the readable listing (detokenise.h)
// cannot give back.
//
// Every byte a source can store has a source form here, chosen so that the
// converter does nothing but what is meant:
//
//   keyword codes         their text in capitals where the tokeniser finds
//                         it again, else the code itself as a raw byte,
//                         which the tokeniser passes over; DEF FN so only
//                         where the value slots after it are those the
//                         encoder writes, else as an unknown escape
//   the comment           REM (or its raw code, where that is shorter and
//                         REM does not fit) at the first REM code after
//                         which every byte is one a comment keeps, or,
//                         where that does not fit, at none or a later one
//                         with fewer hidden numbers after it; other REM
//                         codes as unknown escapes, which start none
//   literals              their text, their hidden number written again by
//                         the encoder; BIN directly before its literal, a
//                         blank where a name would run into a literal and
//                         no later start of it gives the same number. The
//                         encoder reads a number across blanks, so what a
//                         literal would read on into is parted otherwise:
//                         a point, sign, e or x as its byte escape, a
//                         literal after it started later ("1\000"), else
//                         the literal as byte escapes of all its bytes;
//                         where the line is tight, digits after a name as
//                         more of it, with their marker and form typed as
//                         they stand, and so a literal whose form holds a
//                         quote, which may then open or close a string:
//                         each weighed on its own, then two neighbours
//                         together, kept where that is shorter; a name's
//                         letter before a literal that can start a digit
//                         later is parted by that digit's unknown escape
//   BIN codes             as BIN before a BIN literal and before the form
//                         of 0 that the encoder writes for BIN with no
//                         digits (the form then dropped), else "\{196}",
//                         after which the encoder reads no BIN literal and
//                         adds no form
//   a digit outside one   after a name as itself, else "\5", an unknown
//                         escape that stores the plain digit
//   other bytes           as themselves, or as an unknown escape ("\" and
//                         the raw byte) where the encoder would drop or read
//                         them: tab, 01, a backslash, line-start blanks
//   quotes                '"' where the encoder's string is to open or
//                         close, "\"" (a quote that does neither) where the
//                         bytes up to the next quote are cheaper, or only
//                         possible, the other way (a blank must stand inside
//                         a string, a hidden number outside one); "\{34}"
//                         where the tokeniser, which takes "\"" for a quote,
//                         must not see one: so that REM cuts the comment
//                         off, or letters need no parting
//   a REM in the comment  where the comment starts at a raw REM code, a
//                         later REM code in it may be typed REM, after which
//                         the tokeniser looks at nothing
//
//   00, 0A, 0D, 1A        which the reader ends a line at or refuses, and a
//                         blank outside strings, which the encoder drops
//                         there, as the byte escape "\{13}", "\{32}"
//   raw bytes that would  a raw C2 A3 would be decoded as the UTF-8 of £:
//   be UTF-8              its last byte is then an unknown escape "\" A3,
//                         in the comment a tab and A3 (the tab parts them
//                         for the decoder, and the encoder drops it); a
//                         code Unicode has is the UTF-8 of its character
//   with -u               0x5E, 0x60, 0x7F and 0x81 to 0x8F as the UTF-8 of
//                         their characters, the comment too
//
// and a tab (which the encoder drops everywhere) parts letters, or two of
// "<>=", wherever the tokeniser would find a keyword in them. Only bytes
// that no source gives fail: 00, 0A, 0D, 1A, tab and 01 in a comment that
// must stay one, a hidden number that no literal before it writes standing
// in the comment.

#ifndef TAPELOOM_LIST_EXACT_BODY_H_
#define TAPELOOM_LIST_EXACT_BODY_H_

#include <cstdint>
#include <span>
#include <string>

#include "tapeloom.h"

namespace tapeloom::list {

/// The source text of one body, or why no source gives the body.
struct ExactBody {
  bool ok = false;
  std::string text;    ///< when ok: the body as source, without the line number
  std::string reason;  ///< when not ok: the first byte no source gives, and why
};

/// How the exact listing types what has more than one form.
enum class ExactStyle {
  readable,  ///< keywords as their text wherever the tokeniser finds them again
  raw,       ///< every keyword as its raw code, user-defined graphics raw
  raw_cut,   ///< raw, and the first REM code that starts no comment typed
             ///< "\REM", so that the tokeniser looks no further and the
             ///< rest needs no parting
};

/// Lists `body` (without its closing 0x0D) byte for byte; linear in its
/// length. Where a text for the reader and a shorter one are to be had, the
/// shorter is taken only when the other is over `room` characters.
/// `scratch` is borrowed for the converter's BIN reader. With `rom_numbers`
/// a literal's text must give its hidden number by the 48K ROM's reading
/// (-e), else by the exact one; with `utf8` (-u) the characters Unicode has
/// too are written as UTF-8.
ExactBody list_body_exactly(std::span<const uint8_t> body, LineBuffers& scratch, size_t room,
                            ExactStyle style = ExactStyle::readable, bool rom_numbers = false, bool utf8 = false);

}  // namespace tapeloom::list

#endif  // TAPELOOM_LIST_EXACT_BODY_H_
