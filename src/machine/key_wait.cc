#include "machine/key_wait.h"

namespace tapeloom::machine {
namespace {

/// Offset of the input routine's address in a channel record, after the
/// output routine's.
constexpr uint16_t kInputAddress = 2;

/// The input routine WAIT-KEY1 calls now is the keyboard's, the one in the
/// first record of the channel area (channel K, which the ROM never moves).
bool reads_the_keyboard(const Spectrum& m) {
  const uint16_t current = m.peek16(static_cast<uint16_t>(m.peek16(kCurchl) + kInputAddress));
  return current == m.peek16(static_cast<uint16_t>(m.peek16(kChans) + kInputAddress));
}

}  // namespace

bool waits_for_ever(const Spectrum& m) {
  if (m.peek(kFlags) & kNewKeyFlag) return false;
  switch (m.pc()) {
    case kWaitKey: return reads_the_keyboard(m);
    case kPauseLoop: return m.reg(Reg::BC) == 0;
    default: return false;
  }
}

}  // namespace tapeloom::machine
