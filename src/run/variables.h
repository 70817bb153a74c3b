// The variables area read back: from the address in VARS up to the end
// marker 0x80, each variable one after another. The first byte of each
// holds its kind in bits 7-5 and its first letter in bits 4-0 (1 for a):
//
//   011  number, one-letter name       5-byte value
//   101  number, longer name           the other characters of the name
//                                      (bit 7 set on the last), 5-byte value
//   111  FOR control variable          value, limit, step (5 bytes each),
//                                      loop line (2 bytes), statement (1)
//   010  string                        length (2 bytes), the characters
//   100  numeric array                 length of the rest (2), dimensions (1),
//                                      each dimension's size (2 bytes each),
//                                      the elements (5 bytes each)
//   110  character array               as the numeric array, elements 1 byte
//
// Array elements are stored with the last subscript varying fastest.
//
// Each variable is shown on a line of its own, "name = value":
//
//   a = 1.5
//   total = 42
//   i = 11 (FOR, TO 10 STEP 1, loop at 30:2)
//   n$ = "Hello"
//   a(2,3) = 1, 2, 3, 4, 5, 6
//   b$(3,4) = "abcd", "efgh", "ijkl"
//
// Numbers are shown as PRINT shows them. In a string, a quote is doubled
// (as in a BASIC string literal), a backslash is "\\", graphics are the
// converter's escapes and any other byte outside 32 to 126 is "\{N}"; with
// `utf8` the characters Unicode has too (the pound sign, the up arrow, the
// copyright sign, the block graphics but the empty one) are their UTF-8. A
// character array shows each row of its last dimension as one string.

#ifndef TAPELOOM_RUN_VARIABLES_H_
#define TAPELOOM_RUN_VARIABLES_H_

#include <string>

#include "run/memory.h"

namespace tapeloom::run {

/// The variables, one a line, each ended by '\n'. A variable that runs past
/// the top of memory ends the text with a line saying so.
std::string variables_text(Memory memory, bool utf8 = false);

}  // namespace tapeloom::run

#endif  // TAPELOOM_RUN_VARIABLES_H_
