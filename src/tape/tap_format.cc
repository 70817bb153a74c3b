/*
 * Writes and reads the blocks of a .TAP image. For reading, next_tap_block takes one block apart
 * and moves the caller's offset on, and read_tap_blocks calls it until nothing is left. Both
 * directions seed xor_checksum with the flag; a stored checksum that differs from the computed one
 * does not throw, as both are handed to the caller.
 */
#include "tape/tap_format.h"

#include <string>

namespace tapeloom {

std::array<uint8_t, kMaxSpeccyName> name_field(std::string_view name) {
  std::array<uint8_t, kMaxSpeccyName> field;
  field.fill(' ');
  std::copy_n(name.begin(), std::min(name.size(), kMaxSpeccyName), field.begin());
  return field;
}

uint8_t xor_checksum(std::span<const uint8_t> bytes, uint8_t seed) {
  for (const uint8_t b : bytes) seed ^= b;
  return seed;
}

void write_block(Sink& out, uint8_t flag, std::span<const uint8_t> content) {
  uint8_t head[3];
  // A 17-byte header gives 19, stored as 13 00.
  put_le16(head, static_cast<unsigned>(content.size() + 2));
  head[2] = flag;
  const uint8_t checksum = xor_checksum(content, flag);
  out.write(head);
  out.write(content);
  out.write({&checksum, 1});
}

std::optional<TapBlock> next_tap_block(std::span<const uint8_t> file, size_t& at, size_t number) {
  if (at >= file.size()) return std::nullopt;
  TapBlock block;
  block.number = number;
  block.offset = at;
  const auto where = [&] { return "block " + std::to_string(number) + " at offset " + std::to_string(at); };
  // `at` is below the size here, so the subtraction cannot wrap.
  if (file.size() - at < 2) throw Error(where() + ": the file ends inside its length");
  block.length = get_le16(&file[at]);
  const size_t left = file.size() - at - 2;
  if (block.length > left) {
    throw Error(where() + ": its length " + std::to_string(block.length) + " runs past the end of the file (" +
                std::to_string(left) + " bytes follow)");
  }
  // A length of 0 or 1 has no room for both flag and checksum; the block is still returned, with
  // those fields at their defaults.
  if (block.length >= 2) {
    block.flag = file[at + 2];
    block.content = file.subspan(at + 3, block.length - 2);
    // The block's last byte: at offset 0 with length 19 it is byte 20.
    block.checksum = file[at + 1 + block.length];
    block.computed = xor_checksum(block.content, block.flag);
  }
  at += 2 + block.length;
  return block;
}

std::vector<TapBlock> read_tap_blocks(std::span<const uint8_t> file) {
  // The content spans point into `file`, so its bytes must outlive the result.
  std::vector<TapBlock> blocks;
  size_t at = 0;
  while (std::optional<TapBlock> block = next_tap_block(file, at, blocks.size() + 1)) blocks.push_back(*block);
  return blocks;
}

}  // namespace tapeloom
