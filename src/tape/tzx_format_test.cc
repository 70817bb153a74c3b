// The TZX image the converter writes (read back through libspectrum in
// tapeimage/tape_image_test.cc).

#include "tape/tzx_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/memory_io.h"
#include "tape/tap_format.h"
#include "tape/tape.h"

namespace tapeloom {
namespace {

using Bytes = std::vector<uint8_t>;

/// The tape of a one-line program and one code block, as .TAP or TZX.
Bytes tape_of(bool tzx) {
  std::array<uint8_t, kHeaderSize> header{};
  const Bytes image = {0x00, 0x0A, 0x01, 0x00, 0x0D};
  fill_program_header(header, "hi", image.size(), 10);
  AddedBlock code;
  code.data = {0x21, 0x34, 0x12, 0xC9};
  fill_code_header(code.header, "code", code.data.size(), 32768);
  MemorySink sink;
  write_tape(sink, header, image, std::span<const AddedBlock>(&code, 1), tzx);
  return sink.bytes();
}

TEST(TzxFormat, HeaderAndStandardBlocksAroundTheTapBlocks) {
  const Bytes tap = tape_of(false);
  const Bytes tzx = tape_of(true);
  // Version 1.20, then each .TAP block behind 0x10 and a pause of 1000 ms.
  Bytes expected = {'Z', 'X', 'T', 'a', 'p', 'e', '!', 0x1A, 0x01, 0x14};
  for (size_t at = 0; at < tap.size();) {
    const size_t length = get_le16(&tap[at]);
    expected.insert(expected.end(), {0x10, 0xE8, 0x03});
    expected.insert(expected.end(), tap.begin() + at, tap.begin() + at + 2 + length);
    at += 2 + length;
  }
  EXPECT_EQ(tzx, expected);
}

}  // namespace
}  // namespace tapeloom
