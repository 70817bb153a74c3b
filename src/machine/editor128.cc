#include "machine/editor128.h"

#include <array>
#include <vector>

#include "machine/boot128.h"
#include "machine/session.h"
#include "tapeloom.h"

namespace tapeloom::machine {
namespace {

/// ROM 0's routines the editor calls on ENTER: to the normal memory
/// configuration, then check and insert the edit line.
constexpr uint16_t kNormalMemory = 0x1F20;
constexpr uint16_t kCheckAndInsert = 0x026B;
/// Where that routine goes instead when the line begins as an expression
/// (a number followed by an operator, say): it evaluates it and prints the
/// result, and stores nothing.
constexpr uint16_t kEvaluateLine = 0x21F8;
/// Where the two calls are put: free memory in bank 2, far above any line
/// the edit line holds here and below the machine stack.
constexpr uint16_t kCaller = 0xB000;
constexpr uint16_t kCallerEnd = kCaller + 6;
/// Frames one entry may take.
constexpr uint64_t kEntryFrames = 200;
/// The bank the editor's own configuration pages at 0xC000.
constexpr uint8_t kWorkspaceBank = 7;

}  // namespace

Editor128::Editor128(std::span<const uint8_t> rom0, std::span<const uint8_t> rom1)
    : machine_(std::make_unique<Spectrum>(rom0, rom1)), editor_(std::make_unique<Snapshot>()) {
  Spectrum& m = *machine_;
  boot_to_menu(m);
  choose_menu_entry(m, MenuEntry::basic128);
  // The editor waits for a key in its own memory configuration.
  m.clear_stops();
  m.set_rom0_stop(kMenuKeyWait);
  if (m.run(m.frames() + kEntryFrames) != Spectrum::Stop::address || (m.paging() & kPageBankMask) != kWorkspaceBank)
    throw Error("the 128's editor does not wait for a key where its ROM 0 does");
  m.save(*editor_);
}

EntryResult Editor128::enter(std::span<const uint8_t> typed) {
  Spectrum& m = *machine_;
  m.restore(*editor_);
  const std::vector<uint8_t> before = program_area(m);
  put_edit_line(m, typed, kCaller);

  const std::array<uint8_t, 6> caller = {0xCD, kNormalMemory & 0xFF, kNormalMemory >> 8,
                                         0xCD, kCheckAndInsert & 0xFF, kCheckAndInsert >> 8};
  for (size_t i = 0; i < caller.size(); ++i) m.poke(static_cast<uint16_t>(kCaller + i), caller[i]);
  m.set_pc(kCaller);
  m.clear_stops();
  m.set_stop(kCallerEnd);
  m.set_rom0_stop(kEvaluateLine);
  if (m.run(m.frames() + kEntryFrames) != Spectrum::Stop::address)
    throw Error("ROM 0 did not come back from checking the line");
  EntryResult result;
  evaluated_ = m.pc() == kEvaluateLine && (m.paging() & kPageRom1) == 0;
  if (evaluated_) return result;

  result.program = program_area(m);
  result.accepted = result.program != before;
  if (!result.accepted && m.peek(kErrNr) != 0xFF) {
    // The check put a hidden number form (0x0E and five bytes) behind each
    // number it read; X_PTR counts them. The offset is that in `typed`.
    const uint16_t x_ptr = m.peek16(kXPtr);
    uint16_t at = m.peek16(kELine);
    size_t i = 0;
    while (at < x_ptr) {
      const uint8_t b = m.peek(at);
      if (i < typed.size() && b == typed[i]) {
        ++at;
        ++i;
      } else if (b == 0x0E) {
        at = static_cast<uint16_t>(at + 6);
      } else {
        ++at;
        ++i;
      }
    }
    result.error_offset = i;
  }
  return result;
}

uint8_t Editor128::report() const { return machine_->peek(kErrNr); }

}  // namespace tapeloom::machine
