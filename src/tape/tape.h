// The output: a .TAP tape image of the program (its header block and data
// block, see tape/tap_format.h) followed by the blocks added with -b and -S,
// or with -r the bare program image.

#ifndef TAPELOOM_TAPE_TAPE_H_
#define TAPELOOM_TAPE_TAPE_H_

#include <array>
#include <string_view>

#include "tapeloom.h"

namespace tapeloom {

/// Fills `headerbuf` from the image length, `speccy_filename` and `startline`.
void fill_header(Conversion& conv);

/// Fills `header` as SAVE "name" CODE address,length does: type 3, `name`
/// (at most 10 characters kept) padded with blanks, the length, the address
/// and kCodeParam2.
void fill_code_header(std::array<uint8_t, kHeaderSize>& header, std::string_view name, size_t length,
                      unsigned address);

/// Writes the program image to `out`: as a tape image when `output_tap`,
/// each of `blocks` after it, else raw (the options refuse blocks with -r).
void write_output(Conversion& conv, Sink& out);

}  // namespace tapeloom

#endif  // TAPELOOM_TAPE_TAPE_H_
