// Entering stored lines into the 128's BASIC and having ROM 0 check them.
//
// The 128's editor keeps the typed text in buffers of its own and, on
// ENTER, tokenises it into the edit line (E_LINE) and calls ROM 0's
// routine that checks the line's syntax and then inserts it into the
// program (at 0x026B; it expects the normal memory configuration, bank 0
// at 0xC000 and the main stack, which the routine at 0x1F20 selects from
// the editor's own configuration, bank 7 and its own stack). An entry here
// skips the typing and the tokeniser: the bytes go straight into the edit
// line, as the tokeniser would have left them, and a few bytes of code in
// free memory make the two calls, as the editor does:
//
//   1. the machine is booted to the 128's menu, 128 BASIC chosen there
//      (machine/boot128.h), and its editor kept waiting for a key (a
//      snapshot);
//   2. the typed bytes are written at E_LINE, then 0x0D 0x80; K_CUR points
//      at the 0x0D, WORKSP, STKBOT and STKEND behind the 0x80, X_PTR is 0
//      and ERR_NR 255;
//   3. CALL 0x1F20, CALL 0x026B run; the entry ends when the second call
//      returns, or when the routine takes the line for an expression to
//      evaluate (see evaluated()).
//
// A refused line leaves ERR_NR set (report C, Nonsense in BASIC) and X_PTR
// at the character where the check stopped: the place the editor then
// shows in red. An accepted line is in the program.

#ifndef TAPELOOM_MACHINE_EDITOR128_H_
#define TAPELOOM_MACHINE_EDITOR128_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "machine/editor.h"
#include "machine/spectrum.h"

namespace tapeloom::machine {

/// A 128 kept at its BASIC's editor, checking one line after another with
/// ROM 0.
class Editor128 {
 public:
  /// Boots the 128 on `rom0` and `rom1` (16384 bytes each) into 128 BASIC
  /// from its menu and keeps a snapshot of its editor. Throws Error for a
  /// wrong ROM size or when the menu or the editor does not come up.
  Editor128(std::span<const uint8_t> rom0, std::span<const uint8_t> rom1);

  /// Enters `typed` as a tokenised line in the edit line (a line number in
  /// ASCII digits, the body with keyword codes as single bytes, no hidden
  /// number forms, no closing 0x0D), and has ROM 0 check and insert it. ROM
  /// 0 stores what follows the line number as it stands: a blank between
  /// the two is kept in the program. Each entry starts from the editor's
  /// snapshot, so the program holds at most this line afterwards. Throws
  /// Error for a 0x0D in `typed`, a line that does not fit, or a check
  /// that does not come back.
  EntryResult enter(std::span<const uint8_t> typed);

  /// ERR_NR after the last entry: 255 when no report was given.
  uint8_t report() const;
  /// The last entry began as an expression (digits and an operator after
  /// the line number): ROM 0 would evaluate it and print the result, and
  /// stores nothing. It is not run here: the entry ends, refused, with no
  /// error offset.
  bool evaluated() const { return evaluated_; }

 private:
  std::unique_ptr<Spectrum> machine_;
  std::unique_ptr<Snapshot> editor_;
  bool evaluated_ = false;
};

}  // namespace tapeloom::machine

#endif  // TAPELOOM_MACHINE_EDITOR128_H_
