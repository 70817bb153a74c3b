// Entering lines into the 48K ROM's editor without a keyboard.
//
// The ROM's main loop calls ED-EDIT (0x0F2C) to have a line built in the
// edit line, and on its return (0x12B4) checks the line's syntax and, with a
// line number, puts it into the program. An entry therefore goes in at the
// point where the editor would return:
//
//   1. the machine stands at ED-EDIT's first instruction, the main loop's
//      return address 0x12B4 on top of the stack;
//   2. the typed bytes are written at E_LINE, then 0x0D 0x80 (the line end
//      and the end marker of the edit area); K_CUR is set to the 0x0D,
//      WORKSP, STKBOT and STKEND just after the 0x80, X_PTR to 0 and ERR_NR
//      to 255 (no report);
//   3. the Z80 returns to 0x12B4 and runs until the ROM reaches ED-EDIT
//      again: after adding the line and listing it, or after refusing it,
//      with the line left in the edit line and X_PTR at the error.
//
// The line was accepted when the program area (PROG to VARS) changed. The
// syntax check puts in the hidden number forms, so an accepted line is
// stored as the ROM stores it. Only the 48K ROM: OpenSE's editor reads the
// typed letters itself.

#ifndef TAPELOOM_MACHINE_EDITOR_H_
#define TAPELOOM_MACHINE_EDITOR_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "machine/spectrum.h"

namespace tapeloom::machine {

/// What the ROM made of one entered line.
struct EntryResult {
  /// The program area changed: the line was stored (or, a line number on
  /// its own, deleted).
  bool accepted = false;
  /// When refused: X_PTR - E_LINE, the offset in `typed` where the syntax
  /// check stopped (0 when the ROM set no X_PTR).
  size_t error_offset = 0;
  /// PROG to VARS after the entry: the program's line records.
  std::vector<uint8_t> program;
};

/// The program area, PROG to VARS, of the memory `m` pages in.
std::vector<uint8_t> program_area(const Spectrum& m);

/// Puts `typed` (see Editor::enter) into the edit line as the editor leaves
/// a line on ENTER (step 2 above): the bytes at E_LINE, then 0x0D 0x80;
/// K_CUR at the 0x0D, WORKSP, STKBOT and STKEND behind the 0x80, X_PTR 0,
/// ERR_NR 255. Throws Error when `typed` holds a 0x0D, or when the line and
/// room for the ROM's work on it would reach `limit`.
void put_edit_line(Spectrum& m, std::span<const uint8_t> typed, size_t limit);

/// A 48K machine kept at its editor, taking one line after another.
class Editor {
 public:
  /// Boots `rom` (a 48K ROM image, 16384 bytes) to its editor once and
  /// keeps a snapshot of that. Throws Error when the ROM does not get
  /// there, or has no main loop as the 48K's.
  explicit Editor(std::span<const uint8_t> rom);

  /// Enters `typed` as if it had been typed and ENTER pressed: the line
  /// number in ASCII digits, then the body with keyword codes as single
  /// bytes and numbers as their digits, without hidden number forms and
  /// without the final 0x0D. Lines accumulate into one program until
  /// reset(). Throws Error when `typed` holds a 0x0D or does not fit in
  /// memory, or when the ROM does not come back to its editor.
  EntryResult enter(std::span<const uint8_t> typed);

  /// Back to the machine as booted: no program.
  void reset();

  /// The machine, for looking at memory after an entry.
  const Spectrum& machine() const { return *machine_; }

 private:
  std::unique_ptr<Spectrum> machine_;
  std::unique_ptr<Snapshot> booted_;
};

}  // namespace tapeloom::machine

#endif  // TAPELOOM_MACHINE_EDITOR_H_
