// Running a tape on the machine the way a user would: the ROM boots, LOAD ""
// is typed, the ROM's own loader takes the blocks, the program runs.
//
// The tape reaches the ROM through two traps in LD-BYTES, whose code from
// 0x056B to 0x05E2 is the same in the 48K ROM and in OpenSE:
//
//   0x056B  the edge search begins: the next tape block is put in front of
//           the loader, and the loader continues at 0x05C8 as after a sync
//           pulse (H = 0, the parity byte; B, C as the ROM sets them there)
//   0x05CA  a byte is to be read bit by bit: L gets the block's next byte
//           and the loader continues at 0x05D8, after its bit loop; past
//           the block's end it returns with carry reset, as when no edge
//           comes in time
//
// so the ROM itself tests the flag byte, counts the length, checks the
// parity (a bad one ends in "R Tape loading error"), skips headers of other
// files and sets up the program area and the system variables.
//
// The run ends at the first of:
//   - a report: the main loop's report point (the instruction after its
//     CALL to LINE-RUN, 0x1303 on the 48K, 0x1301 on OpenSE) with ERR_NR
//     set; the LOAD command's own "0 OK" is not one, RUN is typed then;
//   - a wait for a key with none left to type, one the ROM would never
//     leave (key_wait.h): the editor's WAIT-KEY1 (0x15DE, INPUT or the
//     editor itself) reading the keyboard, or PAUSE 0 (0x1F3D, BC = 0),
//     either with no key flagged new; a key still flagged, or INPUT from
//     a stream that is no keyboard, runs on;
//   - the ROM looking for another block when the tape has none left;
//   - a statement at which the RunOptions' StatementWatch asks to stop;
//   - the frame limit, counted from the program's start; or kSetupFrames
//     after the boot when the program never started.
//
// The report index is the 48K's: ERR_NR + 1, 0 to 9 for the digit reports,
// 10 and up for A to R. At the report point both ROMs hold the 48K value in
// ERR_NR (OpenSE sets bit 7 only later, while printing), but bit 7 is
// dropped anyway so that a report read after printing is the same.

#ifndef TAPELOOM_MACHINE_SESSION_H_
#define TAPELOOM_MACHINE_SESSION_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "machine/key_wait.h"
#include "machine/spectrum.h"
#include "machine/statement_watch.h"

namespace tapeloom::machine {

/// Frames a ROM may take from power-on to its editor before boot() gives up.
constexpr uint64_t kBootFrames = 500;
/// Frames from the editor to the program's start (typing LOAD "", the load,
/// typing RUN) before a run is given up as at its frame limit.
constexpr uint64_t kSetupFrames = 1000;

/// Addresses of the ROM.
constexpr uint16_t kEditor = 0x0F2C;         ///< ED-EDIT, the line editor
constexpr uint16_t kLoaderStart = 0x056B;    ///< LD-BREAK, the edge search
constexpr uint16_t kLoaderSync = 0x05C8;     ///< LD-MARKER, first byte after sync
constexpr uint16_t kLoaderByte = 0x05CA;     ///< LD-8-BITS, a byte bit by bit
constexpr uint16_t kLoaderByteDone = 0x05D8; ///< after the bit loop

/// System variables (addresses).
constexpr uint16_t kErrNr = 23610;  ///< ERR_NR, report code minus one
constexpr uint16_t kPpc = 23621;    ///< PPC, line being run
constexpr uint16_t kSubppc = 23623; ///< SUBPPC, statement within it
constexpr uint16_t kVars = 23627;   ///< VARS, the variables (the program's end)
constexpr uint16_t kProg = 23635;   ///< PROG, the program
constexpr uint16_t kELine = 23641;  ///< E_LINE, the edit line
constexpr uint16_t kKCur = 23643;   ///< K_CUR, the cursor in the edit line
constexpr uint16_t kXPtr = 23647;   ///< X_PTR, where the syntax check stopped
constexpr uint16_t kWorksp = 23649; ///< WORKSP, the workspace
constexpr uint16_t kStkbot = 23651; ///< STKBOT, the calculator stack's bottom
constexpr uint16_t kStkend = 23653; ///< STKEND, the calculator stack's end

/// How a run ended.
enum class Ending {
  report,            ///< the ROM gave a report (see Outcome::report)
  waiting_for_key,   ///< INPUT, PAUSE 0 or the editor wait for ever, no keys left
  waiting_for_tape,  ///< the ROM looks for another block; the tape has none
  frame_limit,       ///< still running when the frame limit came
  breakpoint,        ///< the StatementWatch ended the run at a statement
};

/// What a run does besides loading the tape.
struct RunOptions {
  /// Frames the program may run, from its start: RUN's ENTER going down,
  /// or for an auto-start program the end of its load.
  int frames = 500;
  /// Keys typed for the program once it is loaded ('\n' = ENTER), each
  /// when the program asks for one (INPUT, PAUSE, INKEY$, IN).
  std::string keys;
  /// Keys typed after `keys` in the same way, each with its own timing.
  std::vector<TypedKey> timed_keys;
  /// Told of every statement the program runs, when set; it may end the
  /// run there. Without one the statement loop is not watched at all.
  StatementWatch* watch = nullptr;
};

/// The end of a run.
struct Outcome {
  Ending ending = Ending::frame_limit;
  /// With Ending::report: the 48K report index, 0-9 for '0'-'9', 10 and
  /// up for 'A'-'R'. Otherwise 0.
  int report = 0;
  /// PPC and SUBPPC when the run ended; the line is 0 for the edit line
  /// (PPC 0xFFFE), as the ROM prints it.
  int line = 0;
  int statement = 0;
  /// Frames the program ran (0 when it never started).
  uint64_t frames = 0;
};

/// Runs the ROM of `m` from power-on until it first reaches its editor.
/// Throws Error when it does not within kBootFrames, or when the ROM's main
/// loop has no CALL to LINE-RUN where a 48K ROM has it.
void boot(Spectrum& m);

/// True when `rom` (a ROM image) has the CALL to LINE-RUN where a 48K
/// ROM's main loop has it: it is a 48K Spectrum BASIC (the 128's ROM 1 is
/// one, its ROM 0 is not).
bool is_basic_rom(std::span<const uint8_t> rom);

/// Throws Error when the ROM of `m` has no CALL to LINE-RUN where a 48K
/// ROM's main loop has it (see boot()).
void check_rom(const Spectrum& m);

/// Loads `tap_file` through the ROM's LOAD "" and runs it (see above).
/// `m` must be at its editor: fresh from boot(), or restored to a snapshot
/// taken then; a machine at power-on is booted first. Throws Error for a
/// malformed tape (see read_tap_blocks) or keys that cannot be typed.
Outcome run_program(Spectrum& m, std::span<const uint8_t> tap_file, const RunOptions& options);

/// The machine at its loader: booted, LOAD "" typed and its ENTER up, the
/// ROM's LD-BYTES about to look for the first block (kLoaderStart). What
/// the ROM does up to here is the same for every tape.
struct LoaderState {
  Snapshot machine;
  /// The editor took keyword keys (the 48K's K mode), so RUN is typed as
  /// its keyword key.
  bool keyword_keys = true;
};

/// Boots `m` (from power-on) and types LOAD "" up to the loader; a 128
/// boots to its menu and chooses the Tape Loader (boot128.h). Throws
/// Error as boot() and boot_to_menu() do, or when the loader is not
/// reached.
LoaderState prepare_loader(Spectrum& m);

/// Runs `tap_file` from `state`, which a run_program would have reached
/// on the same ROM: `m` is restored to it, then the run goes on as
/// run_program's does from there.
Outcome run_from_loader(Spectrum& m, const LoaderState& state, std::span<const uint8_t> tap_file,
                        const RunOptions& options);

/// Runs on from the state `m` was restored to (a snapshot), as a program
/// that is already running: its frames and keys start now, the same stops
/// end the run, and a LOAD finds no tape. Throws Error for keys that
/// cannot be typed.
Outcome continue_program(Spectrum& m, const RunOptions& options);

/// A program tape holding `image` (line records, as `tapeloom -r` writes
/// them): a header without auto-start named `name`, and the data block.
/// Throws Error for an image of 32768 bytes or more.
std::vector<uint8_t> program_tape(std::span<const uint8_t> image, std::string_view name = "");

}  // namespace tapeloom::machine

#endif  // TAPELOOM_MACHINE_SESSION_H_
