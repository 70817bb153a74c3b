// The programs on a .TAP image (its blocks are read by tape/tap_format.h).
//
// A program is a header block whose 17-byte content has file type 0,
// directly followed by a data block holding the program and its variables.
// Other blocks (code, arrays, headerless data) are skipped with a note, and
// so is a bad checksum noted: either means the listing is not the whole
// tape.

#ifndef TAPELOOM_LIST_TAP_READER_H_
#define TAPELOOM_LIST_TAP_READER_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tape/tap_format.h"

namespace tapeloom::list {

/// A program found on a tape, its header fields as stored.
struct TapeProgram {
  std::array<uint8_t, 10> name{};  ///< the header's name field, blanks and all
  uint16_t data_length = 0;        ///< header field: length of the data block
  uint16_t autostart = 0x8000;     ///< header field: auto-start line
  uint16_t program_length = 0;     ///< header field: program without variables
  std::span<const uint8_t> data;   ///< the content of the data block
  size_t header_block = 0;         ///< block number of the header
  size_t data_block = 0;           ///< block number of the data

  /// The line records: the first `program_length` bytes of the data.
  std::span<const uint8_t> program() const { return data.first(program_length); }
  /// What follows the program in the data block: its variables.
  std::span<const uint8_t> variables() const { return data.subspan(program_length); }
};

/// The name without its trailing blanks, shown for a reader.
std::string program_name(const TapeProgram& program);

/// The programs of a tape and what was said about the rest.
struct TapeContents {
  std::vector<TapeProgram> programs;
  std::vector<std::string> notes;  ///< skipped blocks, bad checksums
  size_t skipped = 0;              ///< blocks passed over
};

/// Finds every program in `file`. Throws Error for a malformed image: a
/// block running past the end of the file, a program header without a data
/// block, or a data block shorter than the header's program length.
TapeContents read_tape(std::span<const uint8_t> file);

}  // namespace tapeloom::list

#endif  // TAPELOOM_LIST_TAP_READER_H_
