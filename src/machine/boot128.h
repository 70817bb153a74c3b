// The 128's start as a user sees it: the ROMs boot to the main menu, and
// an entry of it is chosen with the cursor keys and ENTER.
//
// ROM 0 waits for the keys of its menus and of its editor in two loops of
// its own, each testing FLAGS bit 5 (a new key) and nothing else:
//
//   0x3683  the key wait of the menus and of the 128 editor
//   0x25E3  the wait after a report, before the editor comes back
//
// Neither reads the keyboard port itself (the interrupt does), so a
// machine asking for keys never sees them: whoever runs the 128 opens the
// key gate at them (Spectrum::open_key_gate) while keys are left to type.

#ifndef TAPELOOM_MACHINE_BOOT128_H_
#define TAPELOOM_MACHINE_BOOT128_H_

#include <cstdint>

#include "machine/spectrum.h"

namespace tapeloom::machine {

/// ROM 0's key waits (addresses in ROM 0).
constexpr uint16_t kMenuKeyWait = 0x3683;    ///< the menus' and the 128 editor's
constexpr uint16_t kReportKeyWait = 0x25E3;  ///< after a report

/// The entries of the 128's main menu, in their order on the screen.
enum class MenuEntry { tape_loader, basic128, calculator, basic48 };

/// Frames the 128 may take from power-on to its menu before boot_to_menu()
/// gives up.
constexpr uint64_t kMenuBootFrames = 500;

/// True when `m` is a 128 standing at one of ROM 0's key waits.
bool at_rom0_key_wait(const Spectrum& m);

/// Runs the 128 `m` from power-on to its main menu: ROM 0 waiting for a
/// key there. Throws Error when `m` is no 128 or its menu does not come
/// within kMenuBootFrames.
void boot_to_menu(Spectrum& m);

/// Chooses `entry` in the main menu `m` shows (fresh from boot_to_menu()):
/// the cursor moves down to it and ENTER is pressed, and the run goes on
/// until ENTER is up again. The Tape Loader then stands in LD-BYTES
/// looking for a block, 128 BASIC at its editor's key wait. Throws Error
/// when the menu takes no keys.
void choose_menu_entry(Spectrum& m, MenuEntry entry);

}  // namespace tapeloom::machine

#endif  // TAPELOOM_MACHINE_BOOT128_H_
