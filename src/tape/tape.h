// The output: a .TAP tape image, or with -r the bare program image.
//
// A .TAP block is
//
//   length   2 bytes, low byte first: the bytes that follow (flag,
//            content, checksum)
//   flag     1 byte: 0x00 for a header block, 0xFF for a data block
//   content  length - 2 bytes
//   checksum 1 byte: the XOR of the flag and every content byte
//
// and a program tape holds two: a header block whose content is the 17-byte
// header of a program file,
//
//   0   1   file type 0x00 (program)
//   1   10  file name, padded with blanks, no terminating NUL
//   11  2   data length L, low byte first
//   13  2   auto-start line, low byte first; 0x8000 for none
//   15  2   program length L (the image holds no variables)
//
// followed by a data block holding the L bytes of the program image. The
// tape image is therefore 25 + L bytes long.

#ifndef TAPELOOM_TAPE_TAPE_H_
#define TAPELOOM_TAPE_TAPE_H_

#include "tapeloom.h"

namespace tapeloom {

/// Fills `headerbuf` from the image length, `speccy_filename` and `startline`.
void fill_header(Run& run);

/// The XOR of `seed` and every byte of `bytes`.
uint8_t xor_checksum(std::span<const uint8_t> bytes, uint8_t seed);

/// Writes the program image to `out`: as a tape image when `output_tap`,
/// else raw.
void write_output(Run& run, Sink& out);

}  // namespace tapeloom

#endif  // TAPELOOM_TAPE_TAPE_H_
