// The line records of a program image.
//
//   0    2    line number, high byte first
//   2    2    n, the length of the rest, low byte first
//   4    n-1  the body
//   3+n  1    0x0D
//
// The image is the records one after another. A record is taken by its
// length field, as the Spectrum takes it; a last byte other than 0x0D is
// reported by the lister, not refused here. The converter writes bodies that
// end in their 0x0D, so n is the body's length with it.

#ifndef TAPELOOM_TAPE_LINE_RECORD_H_
#define TAPELOOM_TAPE_LINE_RECORD_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace tapeloom {

/// Bytes of a record's head: the line number and the length.
constexpr size_t kRecordHead = 4;

/// Writes the record of line `number` at `at`: its head, then the `n` bytes
/// of `body_and_end` (the body with its closing 0x0D).
inline void put_line_record(uint8_t* at, unsigned number, const uint8_t* body_and_end, size_t n) {
  at[0] = static_cast<uint8_t>(number >> 8);
  at[1] = static_cast<uint8_t>(number & 0xFF);
  at[2] = static_cast<uint8_t>(n & 0xFF);
  at[3] = static_cast<uint8_t>(n >> 8);
  std::memcpy(at + kRecordHead, body_and_end, n);
}

/// One line record of a program image.
struct LineRecord {
  size_t offset = 0;                 ///< of the record in the image
  unsigned number = 0;               ///< line number, 0 to 65535
  std::span<const uint8_t> record;   ///< the whole record, head included
  std::span<const uint8_t> body;     ///< the n - 1 bytes before the last
  uint8_t last = 0x0D;               ///< the record's last byte
};

/// Splits `image` into its line records. Throws Error, its message begun by
/// `where` (e.g. "program \"X\": ", or empty), for a record head cut short,
/// a zero length, or a length running past the end of the image.
std::vector<LineRecord> split_line_records(std::span<const uint8_t> image, const std::string& where);

}  // namespace tapeloom

#endif  // TAPELOOM_TAPE_LINE_RECORD_H_
