// The .TZX tape image, both ways, as far as the converter writes it and the
// lister reads it without a library.
//
// A TZX image is a 10-byte file header and a sequence of blocks, each an ID
// byte and a body whose length the ID decides:
//
//   header   "ZXTape!", 0x1A, major version 1, minor version 20
//   0x10     standard-speed data: pause after the block in ms (2 bytes, low
//            byte first), the length of the data (2 bytes), and the data,
//            which is a .TAP block without its length field: flag, content,
//            checksum (tape/tap_format.h)
//
// The converter writes each block of its tape as one 0x10 block with a
// pause of 1000 ms, in the order the .TAP image has them. The reader takes
// the 0x10 blocks as the .TAP blocks they hold and steps over the blocks
// that carry no data and whose length it knows:
//
//   0x20     pause: 2 bytes
//   0x21     group start: a length byte and that many bytes of name
//   0x22     group end: nothing
//   0x30     text: a length byte and that many bytes
//   0x32     archive info: 2 bytes of length and that many bytes
//   0x5A     glue (a file header where files were joined): 9 bytes
//
// Any other block (turbo data, pure tones, pulses...) ends the reading with
// an Error that names it.

#ifndef TAPELOOM_TAPE_TZX_FORMAT_H_
#define TAPELOOM_TAPE_TZX_FORMAT_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "tapeloom.h"

namespace tapeloom {

/// The 10 bytes that open a TZX image of version 1.20.
constexpr std::array<uint8_t, 10> kTzxHeader = {'Z', 'X', 'T', 'a', 'p', 'e', '!', 0x1A, 1, 20};
/// The ID of a standard-speed data block.
constexpr uint8_t kTzxStandardBlock = 0x10;
/// The pause after each block the converter writes, in milliseconds.
constexpr unsigned kTzxPause = 1000;

/// Whether `file` starts as a TZX image does ("ZXTape!" and 0x1A).
bool is_tzx(std::span<const uint8_t> file);

// Writing.

/// Writes the TZX file header to `out`.
void write_tzx_header(Sink& out);

/// Writes one standard-speed block to `out`: the ID, the pause, the length
/// and the .TAP block of `flag` and `content` without its length field.
void write_tzx_block(Sink& out, uint8_t flag, std::span<const uint8_t> content);

// Reading.

/// The .TAP image of the data blocks of the TZX image `file`, in tape order.
/// Throws Error for a file that is no TZX, a block that runs past the end
/// of the file, or a block kind the reader does not take.
std::vector<uint8_t> tzx_to_tap(std::span<const uint8_t> file);

}  // namespace tapeloom

#endif  // TAPELOOM_TAPE_TZX_FORMAT_H_
