// The +3DOS file, both ways: the 128-byte header that the +3 (and the
// Next, and the SD-card interfaces) keep before a file on disk, and the
// file behind it.
//
//   0    8   "PLUS3DOS"
//   8    1   0x1A
//   9    1   issue 1
//   10   1   version 0
//   11   4   the length of the whole file, header included, low byte first
//   15   8   the tape header's fields: file type (0 program), the length
//            (2 bytes), parameter 1 (2 bytes: a program's auto-start line,
//            32768 when there is none) and parameter 2 (2 bytes: a
//            program's offset of its variables, i.e. its length without
//            them), then one unused byte, 0
//   23   104 reserved, 0
//   127  1   the checksum: the sum of bytes 0 to 126, modulo 256
//
// The converter writes the program as such a file with -3; the lister
// reads one.

#ifndef TAPELOOM_TAPE_PLUS3_FORMAT_H_
#define TAPELOOM_TAPE_PLUS3_FORMAT_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "tapeloom.h"

namespace tapeloom {

/// The size of a +3DOS header.
constexpr size_t kPlus3HeaderSize = 128;
/// The issue and version a +3DOS header is written with.
constexpr uint8_t kPlus3Issue = 1, kPlus3Version = 0;

/// The fields of a +3DOS header (the layout above).
struct Plus3Header {
  uint8_t issue = kPlus3Issue;      ///< the issue byte
  uint8_t version = kPlus3Version;  ///< the version byte
  uint32_t file_length = 0;         ///< the whole file, header included
  uint8_t type = 0;                 ///< 0 program, 3 code...
  uint16_t length = 0;              ///< the file's bytes after the header
  uint16_t param1 = 0;              ///< auto-start line, or the address of code
  uint16_t param2 = 0;              ///< offset of a program's variables
  uint8_t checksum = 0;             ///< as stored (decode) or computed (encode)
};

/// The sum of bytes 0 to 126 of `header`, modulo 256.
uint8_t plus3_checksum(std::span<const uint8_t, kPlus3HeaderSize> header);

/// The 128 bytes of `header`, its checksum computed (`header.checksum` is
/// not read).
std::array<uint8_t, kPlus3HeaderSize> encode_plus3_header(const Plus3Header& header);

/// Whether `file` starts with "PLUS3DOS" and 0x1A.
bool is_plus3dos(std::span<const uint8_t> file);

/// The fields of the header of the +3DOS file `file` (is_plus3dos holds).
/// Throws Error when the file is shorter than its header.
Plus3Header decode_plus3_header(std::span<const uint8_t> file);

/// Writes `image` to `out` as a +3DOS file of a program: type 0, its
/// length, the auto-start line `startline` (kNoAutostart: none) and the
/// length again as the offset of the (absent) variables.
void write_plus3_program(Sink& out, std::span<const uint8_t> image, uint16_t startline);

}  // namespace tapeloom

#endif  // TAPELOOM_TAPE_PLUS3_FORMAT_H_
