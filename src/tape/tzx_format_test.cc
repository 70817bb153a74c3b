// The TZX image the converter writes (read back through libspectrum in
// tapeimage/tape_image_test.cc).

#include "tape/tzx_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/memory_io.h"
#include "tape/tap_format.h"
#include "tape/tape.h"
#include "tape/test_tape.h"

namespace tapeloom {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(TzxFormat, HeaderAndStandardBlocksAroundTheTapBlocks) {
  const Bytes tap = test_tape::program_and_code(false);
  const Bytes tzx = test_tape::program_and_code(true);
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
