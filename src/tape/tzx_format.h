// The .TZX tape image as far as the converter writes it. It is read back
// through libspectrum (tapeimage/tape_image.h), with every other block kind,
// by the programs that read tapes; the converter stays free of the library.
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
// pause of 1000 ms, in the order the .TAP image has them.

#ifndef TAPELOOM_TAPE_TZX_FORMAT_H_
#define TAPELOOM_TAPE_TZX_FORMAT_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "tapeloom.h"

namespace tapeloom {

/// The 10 bytes that open a TZX image of version 1.20.
constexpr std::array<uint8_t, 10> kTzxHeader = {'Z', 'X', 'T', 'a', 'p', 'e', '!', 0x1A, 1, 20};
/// The signature that begins every TZX file: the header without its version.
constexpr std::string_view kTzxSignature("ZXTape!\x1A", 8);
/// The ID of a standard-speed data block.
constexpr uint8_t kTzxStandardBlock = 0x10;
/// The pause after each block the converter writes, in milliseconds.
constexpr unsigned kTzxPause = 1000;

/// Writes the TZX file header to `out`.
void write_tzx_header(Sink& out);

/// Writes one standard-speed block to `out`: the ID, the pause, the length
/// and the .TAP block of `flag` and `content` without its length field.
void write_tzx_block(Sink& out, uint8_t flag, std::span<const uint8_t> content);

}  // namespace tapeloom

#endif  // TAPELOOM_TAPE_TZX_FORMAT_H_
