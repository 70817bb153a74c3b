// The output: a .TAP tape image of the program (its header block and data
// block, see tape/tap_format.h), or with -r the bare program image.

#ifndef TAPELOOM_TAPE_TAPE_H_
#define TAPELOOM_TAPE_TAPE_H_

#include "tapeloom.h"

namespace tapeloom {

/// Fills `headerbuf` from the image length, `speccy_filename` and `startline`.
void fill_header(Run& run);

/// Writes the program image to `out`: as a tape image when `output_tap`,
/// else raw.
void write_output(Run& run, Sink& out);

}  // namespace tapeloom

#endif  // TAPELOOM_TAPE_TAPE_H_
