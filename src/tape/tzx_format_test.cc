// The TZX image: what the converter writes, and the .TAP blocks read back.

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
  EXPECT_TRUE(is_tzx(tzx));
  EXPECT_FALSE(is_tzx(tap));
  EXPECT_EQ(tzx_to_tap(tzx), tap);
}

TEST(TzxFormat, BlocksWithoutDataAreSteppedOver) {
  const Bytes tap = tape_of(false);
  Bytes tzx = tape_of(true);
  // Before the first block: a text, an archive info, a group start; after
  // the last: a pause, a group end and a glue block.
  const Bytes before = {0x30, 0x03, 'a', 'b', 'c', 0x32, 0x04, 0x00, 0x01, 0x00, 0x01, 'x', 0x21, 0x01, 'g'};
  const Bytes after = {0x20, 0xE8, 0x03, 0x22, 0x5A, 'X', 'T', 'a', 'p', 'e', '!', 0x1A, 0x01, 0x14};
  tzx.insert(tzx.begin() + 10, before.begin(), before.end());
  tzx.insert(tzx.end(), after.begin(), after.end());
  EXPECT_EQ(tzx_to_tap(tzx), tap);
}

TEST(TzxFormat, DamagedImagesAreRefused) {
  const Bytes good = tape_of(true);
  struct Case {
    const char* what;
    Bytes file;
    std::string message;
  };
  Bytes cut_data(good.begin(), good.end() - 1);
  Bytes cut_head(good.begin(), good.begin() + 12);
  Bytes turbo(good.begin(), good.begin() + 10);
  turbo.push_back(0x11);
  Bytes text(good.begin(), good.begin() + 10);
  text.insert(text.end(), {0x30, 0x05, 'a'});
  const Case cases[] = {
      {"not a TZX", {'Z', 'X', 'T', 'a', 'p', 'e'}, "not a TZX image: it does not start with \"ZXTape!\""},
      {"header cut", Bytes(good.begin(), good.begin() + 9), "the TZX image ends inside its header"},
      {"data cut", cut_data, "TZX block 4 (ID 0x10) at offset 70: the block runs past the end of the file"},
      {"block head cut", cut_head, "TZX block 1 (ID 0x10) at offset 10: the file ends inside the block"},
      {"turbo block", turbo, "TZX block 1 (ID 0x11) at offset 10: a block of this kind is not read"},
      {"text cut", text, "TZX block 1 (ID 0x30) at offset 10: the block runs past the end of the file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      tzx_to_tap(c.file);
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
}

}  // namespace
}  // namespace tapeloom
