// A small tape for the tests of the tape formats and of what reads them.

#ifndef TAPELOOM_TAPE_TEST_TAPE_H_
#define TAPELOOM_TAPE_TEST_TAPE_H_

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "cli/memory_io.h"
#include "tape/tap_format.h"
#include "tape/tape.h"
#include "tapeloom.h"

namespace tapeloom::test_tape {

/// The tape of a one-line program ("hi", line 10 auto-starting) and one
/// code block ("code", 4 bytes at 32768), as .TAP or TZX, by the
/// converter's writer.
inline std::vector<uint8_t> program_and_code(bool tzx) {
  std::array<uint8_t, kHeaderSize> header{};
  const std::vector<uint8_t> image = {0x00, 0x0A, 0x01, 0x00, 0x0D};
  fill_program_header(header, "hi", image.size(), 10);
  AddedBlock code;
  code.data = {0x21, 0x34, 0x12, 0xC9};
  fill_code_header(code.header, "code", code.data.size(), 32768);
  MemorySink sink;
  write_tape(sink, header, image, std::span<const AddedBlock>(&code, 1), tzx);
  return sink.bytes();
}

}  // namespace tapeloom::test_tape

#endif  // TAPELOOM_TAPE_TEST_TAPE_H_
