#include "machine/editor.h"

#include <cstdio>

#include "machine/session.h"
#include "tapeloom.h"

namespace tapeloom::machine {
namespace {

constexpr uint16_t kEditorReturn = 0x12B4;  ///< after the main loop's CALL ED-EDIT
/// Room kept free between the calculator stack and the machine stack for
/// the ROM's own work on the line.
constexpr size_t kSpare = 512;
/// Frames one entry may take (check, insertion, listing).
constexpr uint64_t kEntryFrames = 200;

/// True when `m` stands where an entry can be made (see editor.h).
bool at_editor(const Spectrum& m) {
  return m.pc() == kEditor && m.peek16(m.reg(Reg::SP)) == kEditorReturn;
}

}  // namespace

std::vector<uint8_t> program_area(const Spectrum& m) {
  const uint16_t prog = m.peek16(kProg);
  const uint16_t vars = m.peek16(kVars);
  std::vector<uint8_t> area;
  area.reserve(vars > prog ? vars - prog : 0);
  for (uint16_t a = prog; a < vars; ++a) area.push_back(m.peek(a));
  return area;
}

void put_edit_line(Spectrum& m, std::span<const uint8_t> typed, size_t limit) {
  for (uint8_t b : typed)
    if (b == 0x0D) throw Error("a line to enter holds no 0x0D: ENTER ends it");
  const uint16_t e_line = m.peek16(kELine);
  const size_t end = e_line + typed.size();
  if (end + 2 + kSpare > limit) throw Error("the line does not fit in the machine's memory");
  for (size_t i = 0; i < typed.size(); ++i) m.poke(static_cast<uint16_t>(e_line + i), typed[i]);
  m.poke(static_cast<uint16_t>(end), 0x0D);
  m.poke(static_cast<uint16_t>(end + 1), 0x80);
  m.poke16(kKCur, static_cast<uint16_t>(end));
  for (uint16_t var : {kWorksp, kStkbot, kStkend}) m.poke16(var, static_cast<uint16_t>(end + 2));
  m.poke16(kXPtr, 0);
  m.poke(kErrNr, 0xFF);
}

Editor::Editor(std::span<const uint8_t> rom)
    : machine_(std::make_unique<Spectrum>(rom)), booted_(std::make_unique<Snapshot>()) {
  boot(*machine_);
  if (!at_editor(*machine_))
    throw Error("the ROM's editor is not called from where the 48K ROM calls it");
  machine_->save(*booted_);
}

void Editor::reset() { machine_->restore(*booted_); }

EntryResult Editor::enter(std::span<const uint8_t> typed) {
  Spectrum& m = *machine_;
  const std::vector<uint8_t> before = program_area(m);
  put_edit_line(m, typed, m.reg(Reg::SP));

  m.ret();  // as ED-EDIT returns to the main loop
  m.clear_stops();
  m.set_stop(kEditor);
  if (m.run(m.frames() + kEntryFrames) != Spectrum::Stop::address || !at_editor(m))
    throw Error("the ROM did not come back to its editor after the line");

  EntryResult result;
  result.program = program_area(m);
  result.accepted = result.program != before;
  if (!result.accepted) {
    const uint16_t x_ptr = m.peek16(kXPtr);
    const uint16_t now_e_line = m.peek16(kELine);
    if (x_ptr >= now_e_line) result.error_offset = x_ptr - now_e_line;
  }
  return result;
}

}  // namespace tapeloom::machine
