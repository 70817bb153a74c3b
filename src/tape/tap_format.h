// The .TAP tape image, both ways.
//
// A .TAP image is a sequence of blocks, each
//
//   length   2 bytes, low byte first: the bytes that follow (flag,
//            content, checksum)
//   flag     1 byte: 0x00 for a header block, 0xFF for a data block
//   content  length - 2 bytes
//   checksum 1 byte: the XOR of the flag and every content byte
//
// A header block's content is the 17 bytes the Spectrum's SAVE writes,
//
//   0   1   file type: 0 program, 1 number array, 2 character array, 3 code
//   1   10  file name, padded with blanks, no terminating NUL
//   11  2   length of the data block's content, low byte first
//   13  2   parameter 1: a program's auto-start line (32768 and above mean
//           none); the load address of code
//   15  2   parameter 2: a program's length without its variables; for
//           code SAVE never sets it (see kCodeParam2)
//
// and the data block that follows it holds the file itself. A program tape
// written by the converter is its header block and its data block, 25 bytes
// plus the program image; each block added with -b or -S follows as a code
// header block and its data block, 25 bytes plus the block's bytes.
//
// SAVE "name" SCREEN$ writes the header of SAVE "name" CODE 16384,6912: the
// ROM stores that length and start for SCREEN$ and then joins the CODE path,
// which enters type 3. No type of its own marks a screen.

#ifndef TAPELOOM_TAPE_TAP_FORMAT_H_
#define TAPELOOM_TAPE_TAP_FORMAT_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "tapeloom.h"

namespace tapeloom {

/// Flag byte of a header block.
constexpr uint8_t kHeaderFlag = 0x00;
/// Flag byte of a data block.
constexpr uint8_t kDataFlag = 0xFF;
/// File type of a program in its header.
constexpr uint8_t kProgramType = 0x00;
/// File types of the arrays in their headers.
constexpr uint8_t kNumberArrayType = 0x01, kCharacterArrayType = 0x02;
/// File type of code (and of a SCREEN$, which is code) in its header.
constexpr uint8_t kCodeType = 0x03;
/// Parameter 2 of a code header. SAVE makes room for the header in the work
/// space and fills in only the type, name, length and start of code, so the
/// last word keeps whatever bytes the work space held there; run on the 48K
/// ROM and on OpenSE (src/machine/save_header_test.cc), SAVE ... CODE and
/// SAVE ... SCREEN$ left 32768 (bytes 00 80) in every case tried.
constexpr unsigned kCodeParam2 = 0x8000;
/// Where a SCREEN$ loads, and its length: the display file and attributes.
constexpr unsigned kScreenAddress = 16384, kScreenLength = 6912;
/// The most content a block can hold: its length field counts the flag and
/// the checksum as well.
constexpr size_t kMaxBlockContent = 0xFFFF - 2;
/// Offsets of the header fields.
constexpr size_t kHeaderType = 0, kHeaderName = 1, kHeaderDataLength = 11, kHeaderParam1 = 13,
                 kHeaderParam2 = 15;
/// Bytes a block adds around its content: the length, the flag, the checksum.
constexpr size_t kBlockOverhead = 4;

/// Stores `value` at `at`, low byte first.
inline void put_le16(uint8_t* at, unsigned value) {
  at[0] = static_cast<uint8_t>(value & 0xFF);
  at[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}
/// The 16-bit value at `at`, low byte first.
inline unsigned get_le16(const uint8_t* at) { return at[0] | (at[1] << 8); }

/// The content of a header block, field by field (the layout above).
struct TapeHeader {
  uint8_t type = kProgramType;                 ///< 0 program, 3 code
  std::array<uint8_t, kMaxSpeccyName> name{};  ///< the name field, blanks and all
  uint16_t data_length = 0;                    ///< length of the data block's content
  uint16_t param1 = 0;                         ///< auto-start line, or the address of code
  uint16_t param2 = 0;                         ///< program length, or kCodeParam2
};

/// The 17 bytes of `header`.
inline std::array<uint8_t, kHeaderSize> encode_header(const TapeHeader& header) {
  std::array<uint8_t, kHeaderSize> bytes{};
  bytes[kHeaderType] = header.type;
  std::copy(header.name.begin(), header.name.end(), bytes.begin() + kHeaderName);
  put_le16(&bytes[kHeaderDataLength], header.data_length);
  put_le16(&bytes[kHeaderParam1], header.param1);
  put_le16(&bytes[kHeaderParam2], header.param2);
  return bytes;
}
/// The fields of the 17 bytes `bytes`.
inline TapeHeader decode_header(std::span<const uint8_t, kHeaderSize> bytes) {
  TapeHeader header;
  header.type = bytes[kHeaderType];
  std::copy_n(bytes.begin() + kHeaderName, kMaxSpeccyName, header.name.begin());
  header.data_length = static_cast<uint16_t>(get_le16(&bytes[kHeaderDataLength]));
  header.param1 = static_cast<uint16_t>(get_le16(&bytes[kHeaderParam1]));
  header.param2 = static_cast<uint16_t>(get_le16(&bytes[kHeaderParam2]));
  return header;
}

/// `name` as the name field holds it: cut to 10 characters, padded with blanks.
std::array<uint8_t, kMaxSpeccyName> name_field(std::string_view name);

/// The XOR of `seed` and every byte of `bytes`.
uint8_t xor_checksum(std::span<const uint8_t> bytes, uint8_t seed);

// Writing.

/// Writes one block to `out`: its length, `flag`, `content` and the checksum.
void write_block(Sink& out, uint8_t flag, std::span<const uint8_t> content);

// Reading.

/// One block of a .TAP image.
struct TapBlock {
  size_t number = 0;                 ///< 1 for the first block of the file
  size_t offset = 0;                 ///< file offset of its length field
  size_t length = 0;                 ///< the length field
  uint8_t flag = 0;                  ///< meaningful only when length >= 2
  std::span<const uint8_t> content;  ///< between the flag and the checksum
  uint8_t checksum = 0;              ///< as stored
  uint8_t computed = 0;              ///< the XOR of the flag and the content
};

/// Whether `block` is a header block: flag 0x00 and 17 bytes of content.
inline bool is_header_block(const TapBlock& block) {
  return block.length >= 2 && block.flag == kHeaderFlag && block.content.size() == kHeaderSize;
}
/// The fields of header block `block` (is_header_block holds).
inline TapeHeader header_of(const TapBlock& block) { return decode_header(block.content.first<kHeaderSize>()); }

/// Reads the block at offset `at` of `file`, numbering it `number`, and
/// moves `at` behind it; nothing once `at` is at the end. Throws Error as
/// read_tap_blocks does. Holds nothing, so a file of many small blocks is
/// read in constant memory.
std::optional<TapBlock> next_tap_block(std::span<const uint8_t> file, size_t& at, size_t number);

/// Splits `file` into its blocks. Throws Error when the file ends before a
/// block's length field or before the bytes it announces.
std::vector<TapBlock> read_tap_blocks(std::span<const uint8_t> file);

}  // namespace tapeloom

#endif  // TAPELOOM_TAPE_TAP_FORMAT_H_
