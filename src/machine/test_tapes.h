// Tapes for the machine's tests, made by the converter in-process.

#ifndef TAPELOOM_MACHINE_TEST_TAPES_H_
#define TAPELOOM_MACHINE_TEST_TAPES_H_

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "driver/convert.h"
#include "cli/memory_io.h"
#include "tape/tape.h"
#include "tapeloom.h"

namespace tapeloom::machine::test_tapes {

/// The program tape `tapeloom` makes of `source`, auto-starting at
/// `autostart` (kNoAutostart for none).
inline std::vector<uint8_t> tape_of(std::string_view source, uint16_t autostart = kNoAutostart) {
  auto conv = std::make_unique<Conversion>();
  conv->settings.startline = autostart;
  MemorySource in(source);
  convert(*conv, in);
  MemorySink out;
  write_output(conv->settings, conv->program, out);
  return out.bytes();
}

}  // namespace tapeloom::machine::test_tapes

#endif  // TAPELOOM_MACHINE_TEST_TAPES_H_
