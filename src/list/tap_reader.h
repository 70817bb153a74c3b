// The programs on a .TAP image (its blocks are read by tape/tap_format.h).
//
// A program is a header block whose 17-byte content has file type 0,
// directly followed by a data block holding the program and its variables.
// Every other header (code, a SCREEN$, arrays), with the data block that
// follows it, and every headerless data block is kept as a TapeBlock entry,
// in tape order, so that the listing can name it and -x write it out.
// Blocks that are neither (a bad flag, a short block) are skipped with a
// note, and a bad checksum is noted: either means the listing is not the
// whole tape.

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
  TapeHeader header;              ///< its header: type 0, name, lengths, auto-start line
  std::span<const uint8_t> data;  ///< the content of the data block
  size_t header_block = 0;        ///< block number of the header
  size_t data_block = 0;          ///< block number of the data

  /// The header's auto-start line (kNoAutostart and above: none).
  uint16_t autostart() const { return header.param1; }
  /// The header's length of the program without its variables.
  uint16_t program_length() const { return header.param2; }
  /// The line records: the first `program_length` bytes of the data.
  std::span<const uint8_t> program() const { return data.first(program_length()); }
  /// What follows the program in the data block: its variables.
  std::span<const uint8_t> variables() const { return data.subspan(program_length()); }
};

/// The name without its trailing blanks, shown for a reader.
std::string program_name(const TapeProgram& program);

/// A block of a tape that is no program: a header of another file type and
/// its data block, a header whose data block is missing, or a data block
/// without a header.
struct TapeFile {
  bool has_header = false;        ///< false for a headerless data block
  bool has_data = false;          ///< false for a header without its data
  TapeHeader header;              ///< its header, when it has one
  std::span<const uint8_t> data;  ///< the content of the data block
  size_t first_block = 0;         ///< block number of the header (or the data)
  bool checksums_ok = true;       ///< both blocks' checksums match
  size_t after_programs = 0;      ///< programs before it on the tape

  /// A code block as SAVE ... CODE writes it: header, data of its length.
  bool is_code() const {
    return has_header && has_data && header.type == kCodeType && data.size() == header.data_length;
  }
  /// A code block of 6912 bytes at 16384, what SAVE ... SCREEN$ writes.
  bool is_screen() const {
    return is_code() && header.param1 == kScreenAddress && header.data_length == kScreenLength;
  }
};

/// What a header's file type says: "program", "number array", ...
std::string file_kind(uint8_t type);

/// The name field of `file` without its trailing blanks, shown for a reader.
std::string file_name(const TapeFile& file);

/// The programs of a tape and what was said about the rest.
struct TapeContents {
  std::vector<TapeProgram> programs;
  std::vector<TapeFile> files;     ///< the other blocks, in tape order
  std::vector<std::string> notes;  ///< skipped blocks, bad checksums
  size_t skipped = 0;              ///< blocks passed over
};

/// Finds every program in `file`. Throws Error for a malformed image: a
/// block running past the end of the file, a program header without a data
/// block, or a data block shorter than the header's program length.
TapeContents read_tape(std::span<const uint8_t> file);

}  // namespace tapeloom::list

#endif  // TAPELOOM_LIST_TAP_READER_H_
