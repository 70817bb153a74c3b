/*
 * Puts TZX framing around .TAP blocks; the file header must be written before any block.
 */
#include "tape/tzx_format.h"

#include "tape/tap_format.h"

namespace tapeloom {

void write_tzx_header(Sink& out) { out.write(kTzxHeader); }

void write_tzx_block(Sink& out, uint8_t flag, std::span<const uint8_t> content) {
  uint8_t head[3];
  head[0] = kTzxStandardBlock;
  // 1000 is 0x03E8, stored as E8 03.
  put_le16(head + 1, kTzxPause);
  out.write(head);
  write_block(out, flag, content);
}

}  // namespace tapeloom
