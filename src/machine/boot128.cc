#include "machine/boot128.h"

#include <string>

#include "tapeloom.h"

namespace tapeloom::machine {
namespace {

/// Frames the menu may take to act on its keys.
constexpr uint64_t kMenuKeyFrames = 200;

}  // namespace

bool at_rom0_key_wait(const Spectrum& m) {
  return m.model() == Model::spectrum128 && m.rom0_paged() && (m.pc() == kMenuKeyWait || m.pc() == kReportKeyWait);
}

void boot_to_menu(Spectrum& m) {
  if (m.model() != Model::spectrum128) throw Error("the machine is no 128: it has no menu");
  m.clear_stops();
  m.set_rom0_stop(kMenuKeyWait);
  if (m.run(m.frames() + kMenuBootFrames) != Spectrum::Stop::address)
    throw Error("the ROMs do not boot: they never reach the 128's menu");
  m.clear_stops();
}

void choose_menu_entry(Spectrum& m, MenuEntry entry) {
  std::string keys(static_cast<size_t>(entry), kCursorDown);
  keys += '\n';
  m.type(keys);
  m.clear_stops();
  const uint64_t limit = m.frames() + kMenuKeyFrames;
  // A frame at a time, to see ENTER go up; the wait is watched only until
  // it is seen in a frame, since the gate stays open once opened.
  while (m.typing()) {
    if (m.frames() >= limit) throw Error("the 128's menu takes no keys");
    m.set_rom0_stop(kMenuKeyWait);
    if (m.run(m.frames() + 1) == Spectrum::Stop::address) {
      m.open_key_gate();
      m.clear_stops();
      m.run(m.frames() + 1);
    }
  }
  m.clear_stops();
}

}  // namespace tapeloom::machine
