#include "tape/tape.h"

#include <algorithm>

namespace tapeloom {
namespace {

constexpr uint8_t kHeaderFlag = 0x00;
constexpr uint8_t kDataFlag = 0xFF;
constexpr uint8_t kProgramType = 0x00;

void put_le16(uint8_t* at, unsigned value) {
  at[0] = static_cast<uint8_t>(value & 0xFF);
  at[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

/// Writes one block: its length, the flag, the content and the checksum.
void write_block(Sink& out, uint8_t flag, std::span<const uint8_t> content) {
  uint8_t head[3];
  put_le16(head, static_cast<unsigned>(content.size() + 2));
  head[2] = flag;
  const uint8_t checksum = xor_checksum(content, flag);
  out.write(head);
  out.write(content);
  out.write({&checksum, 1});
}

}  // namespace

uint8_t xor_checksum(std::span<const uint8_t> bytes, uint8_t seed) {
  for (const uint8_t b : bytes) seed ^= b;
  return seed;
}

void fill_header(Run& run) {
  auto& h = run.headerbuf;
  const std::string& name = run.settings.speccy_filename;
  const size_t length = run.fileptr;
  h[0] = kProgramType;
  std::fill(h.begin() + 1, h.begin() + 1 + kMaxSpeccyName, ' ');
  std::copy_n(name.begin(), std::min(name.size(), kMaxSpeccyName), h.begin() + 1);
  put_le16(&h[11], static_cast<unsigned>(length));
  put_le16(&h[13], run.settings.startline);
  put_le16(&h[15], static_cast<unsigned>(length));
}

void write_output(Run& run, Sink& out) {
  if (!run.settings.output_tap) {
    out.write(run.image());
    return;
  }
  fill_header(run);
  write_block(out, kHeaderFlag, run.headerbuf);
  write_block(out, kDataFlag, run.image());
}

}  // namespace tapeloom
