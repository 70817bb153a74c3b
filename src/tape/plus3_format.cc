/*
 * Turns a Plus3Header into its 128 bytes and back, and puts such a header in front of a program
 * image. Writing goes through encode_plus3_header; reading expects is_plus3dos to have accepted
 * the file before decode_plus3_header takes its fields. Encoder and decoder share one set of
 * offsets, which keeps the two directions in step.
 */
#include "tape/plus3_format.h"

#include <algorithm>
#include <string_view>

#include "tape/tap_format.h"

namespace tapeloom {
namespace {

/// The signature and the byte after it.
constexpr std::string_view kSignature = "PLUS3DOS\x1A";
/// Offsets of the fields.
constexpr size_t kIssue = 9, kVersion = 10, kFileLength = 11, kType = 15, kLength = 16, kParam1 = 18,
                 kParam2 = 20, kChecksum = 127;

}  // namespace

uint8_t plus3_checksum(std::span<const uint8_t, kPlus3HeaderSize> header) {
  // The total is at most 127 * 255 = 32385, so it cannot overflow and one mask at the end is
  // enough.
  unsigned sum = 0;
  for (size_t i = 0; i < kChecksum; ++i) sum += header[i];
  return static_cast<uint8_t>(sum & 0xFF);
}

std::array<uint8_t, kPlus3HeaderSize> encode_plus3_header(const Plus3Header& header) {
  // Starts as all zeros: the reserved bytes and byte 22 are not assigned below, yet the checksum
  // counts them.
  std::array<uint8_t, kPlus3HeaderSize> bytes{};
  std::copy(kSignature.begin(), kSignature.end(), bytes.begin());
  bytes[kIssue] = header.issue;
  bytes[kVersion] = header.version;
  put_le16(&bytes[kFileLength], header.file_length & 0xFFFF);
  put_le16(&bytes[kFileLength + 2], header.file_length >> 16);
  bytes[kType] = header.type;
  put_le16(&bytes[kLength], header.length);
  put_le16(&bytes[kParam1], header.param1);
  put_le16(&bytes[kParam2], header.param2);
  // Comes last, since it sums the bytes stored above.
  bytes[kChecksum] = plus3_checksum(bytes);
  return bytes;
}

bool is_plus3dos(std::span<const uint8_t> file) {
  // The size test guards std::equal, which does not check where the second range ends.
  return file.size() >= kSignature.size() && std::equal(kSignature.begin(), kSignature.end(), file.begin());
}

Plus3Header decode_plus3_header(std::span<const uint8_t> file) {
  // The signature test passes from 9 bytes on, so the full size is tested here, before first()
  // relies on it.
  if (file.size() < kPlus3HeaderSize) throw Error("the +3DOS file ends inside its 128-byte header");
  const auto bytes = file.first<kPlus3HeaderSize>();
  Plus3Header header;
  header.issue = bytes[kIssue];
  header.version = bytes[kVersion];
  header.file_length = get_le16(&bytes[kFileLength]) | (static_cast<uint32_t>(get_le16(&bytes[kFileLength + 2])) << 16);
  header.type = bytes[kType];
  header.length = static_cast<uint16_t>(get_le16(&bytes[kLength]));
  header.param1 = static_cast<uint16_t>(get_le16(&bytes[kParam1]));
  header.param2 = static_cast<uint16_t>(get_le16(&bytes[kParam2]));
  header.checksum = bytes[kChecksum];
  return header;
}

void write_plus3_program(Sink& out, std::span<const uint8_t> image, uint16_t startline) {
  const auto length = static_cast<uint16_t>(image.size());
  // For a 300-byte image file_length is 428, while length and param2 are 300.
  const auto header = encode_plus3_header({.file_length = static_cast<uint32_t>(kPlus3HeaderSize + image.size()),
                                           .type = kProgramType,
                                           .length = length,
                                           .param1 = startline,
                                           .param2 = length});
  out.write(header);
  out.write(image);
}

}  // namespace tapeloom
