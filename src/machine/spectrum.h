// A 48K ZX Spectrum around the Z80 of the z80ex library.
//
// Memory is one 64K array: the 16K ROM at 0x0000 (writes to it are dropped,
// as on the real machine), RAM from 0x4000. The ULA is reduced to what a
// program can see without a tape or a speaker:
//
//   port 0xFE, write  bits 0-2 border colour (EAR, MIC and sound ignored)
//   port 0xFE, read   bits 0-4 keys of the half-rows whose address line
//                     A8-A15 is low, 0 = pressed (rows ANDed together);
//                     bits 5 and 7 high, bit 6 (EAR) low as on an issue 3
//   other odd ports   0xFF (nothing attached)
//
// The frame interrupt comes every 69888 T-states and is held for 32 of them
// (a DI at the frame start loses it, as on the machine). A HALT does not
// step through the rest of the frame: the clock jumps to the next interrupt.
// Memory contention is not modelled.
//
// Keys are typed from a queue of characters. Each is pressed as a chord on
// the matrix (with Caps or Symbol Shift, the keys of Symbol Shift and a
// letter found in the ROM's own key table; or first the Extended mode chord;
// or, for a block graphic, between two GRAPHICS chords, Caps Shift and 9),
// held for kHoldFrames interrupts and released for kReleaseFrames, so that
// the ROM's KEYBOARD routine takes it once and not again as a repeat (it
// frees a key's slot only after five interrupts without it); a key of its
// own KeyTiming may be held and released for other counts, wait before it
// goes down, or be let go as soon as the program has scanned the keyboard. A key is
// pressed only when the machine asks for one: when the program reads the
// keyboard port with interrupts enabled (INKEY$, IN; not the half-row of
// Space or of Caps Shift alone, which the ROM's BREAK test reads between
// statements), or when the caller, seeing the ROM wait for a key, calls
// open_key_gate(). Keys typed ahead of an INPUT would be lost, since INPUT
// clears the ROM's "new key" flag.
//
// The machine owns all its memory; running allocates nothing.

#ifndef TAPELOOM_MACHINE_SPECTRUM_H_
#define TAPELOOM_MACHINE_SPECTRUM_H_

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct _z80_cpu_context;

namespace tapeloom::machine {

/// T-states from one frame interrupt to the next.
constexpr uint32_t kFrameTStates = 69888;
/// T-states the interrupt line stays active at the start of a frame.
constexpr uint32_t kInterruptTStates = 32;
/// Size of a Spectrum ROM image.
constexpr size_t kRomSize = 16384;
/// Interrupts a typed key is held down for.
constexpr int kHoldFrames = 2;
/// Interrupts every key stays up after its release, before the next press.
constexpr int kReleaseFrames = 6;

/// How one typed key is pressed; the defaults are those of type(text).
struct KeyTiming {
  uint16_t hold = kHoldFrames;   ///< interrupts the key stays down
  uint16_t up = kReleaseFrames;  ///< interrupts every key stays up after it
  uint16_t wait = 0;             ///< interrupts with no key down before it may go down
  /// Let go of the key once the program has read every half-row while it
  /// was down (a whole keyboard scan, as INKEY$ makes), if that comes
  /// within `hold`.
  bool until_read = false;
};

/// A character to type (a Spectrum code, as type(text) takes them) and how.
struct TypedKey {
  char code = 0;
  KeyTiming timing;
};

/// The Z80 registers a caller may read or set.
enum class Reg { AF, BC, DE, HL, IX, IY, SP, PC, AF_, BC_, DE_, HL_, I, R, IM, IFF1, IFF2 };

/// The registers of Snapshot::regs, by index; R holds bits 0-6 of the
/// register, R7 bit 7. The 8-bit ones are in the low byte.
enum SnapReg : size_t {
  kSnapAF, kSnapBC, kSnapDE, kSnapHL, kSnapAF_, kSnapBC_, kSnapDE_, kSnapHL_, kSnapIX, kSnapIY,
  kSnapPC, kSnapSP, kSnapI, kSnapR, kSnapR7, kSnapIM, kSnapIFF1, kSnapIFF2,
};

/// Everything needed to put a machine back where it was: RAM, registers,
/// clock and border. Keys are not part of it: a restore lets go of them.
/// Taken inside a HALT, the PC stands at the HALT instruction, which a
/// restored machine runs again.
struct Snapshot {
  std::array<uint8_t, 65536 - kRomSize> ram{};  ///< 0x4000 to 0xFFFF
  std::array<uint16_t, 18> regs{};              ///< by SnapReg
  uint32_t tstates = 0;                         ///< into the current frame
  bool int_due = false;                         ///< the interrupt is still pending
  uint64_t frames = 0;                          ///< frames since power-on
  uint8_t border = 7;                           ///< border colour
  bool valid = false;                           ///< set by Spectrum::save()
};

/// A 48K Spectrum. Not copyable: the Z80 context points back at it.
class Spectrum {
 public:
  /// Powers on a machine with `rom`, which must be exactly 16384 bytes
  /// (else Error). RAM starts zeroed; the Z80 starts at 0x0000.
  explicit Spectrum(std::span<const uint8_t> rom);
  ~Spectrum();
  Spectrum(const Spectrum&) = delete;
  Spectrum& operator=(const Spectrum&) = delete;

  /// Why run() returned.
  enum class Stop { address, frame_limit };

  /// Runs until the Z80 is about to run an instruction at an address marked
  /// with set_stop(), or until frames() reaches `frame_limit`. The first
  /// instruction after a return from a stop is not stopped at, so a caller
  /// may resume there (an interrupt coming first may show the stop again).
  /// A stop is seen by its opcode fetch: only instruction starts count.
  Stop run(uint64_t frame_limit);
  /// Marks or unmarks `addr` as a place where run() returns.
  void set_stop(uint16_t addr, bool on = true) { stops_[addr] = on; }
  /// Unmarks every stop address.
  void clear_stops() { stops_.reset(); }

  /// The byte at `addr`.
  uint8_t peek(uint16_t addr) const { return mem_[addr]; }
  /// The little-endian word at `addr`.
  uint16_t peek16(uint16_t addr) const {
    return static_cast<uint16_t>(mem_[addr] | mem_[static_cast<uint16_t>(addr + 1)] << 8);
  }
  /// Writes `v` at `addr`; the ROM stays as it is.
  void poke(uint16_t addr, uint8_t v) {
    if (addr >= kRomSize) mem_[addr] = v;
  }
  /// Writes the little-endian word `v` at `addr` (RAM only).
  void poke16(uint16_t addr, uint16_t v) {
    poke(addr, static_cast<uint8_t>(v));
    poke(static_cast<uint16_t>(addr + 1), static_cast<uint8_t>(v >> 8));
  }
  /// The whole 64K address space, ROM included.
  std::span<const uint8_t, 65536> memory() const { return mem_; }

  /// The border colour last written to port 0xFE, 0 to 7.
  uint8_t border() const { return border_; }
  /// Frame interrupts passed since power-on.
  uint64_t frames() const { return frames_; }
  /// T-states into the current frame.
  uint32_t tstates() const { return tstates_; }

  /// A register (8-bit ones in the low byte).
  uint16_t reg(Reg r) const;
  /// Sets a register.
  void set_reg(Reg r, uint16_t v);
  /// The program counter.
  uint16_t pc() const { return reg(Reg::PC); }
  /// Continues at `addr`.
  void set_pc(uint16_t addr) { set_reg(Reg::PC, addr); }
  /// Does what a RET does: pops the PC from the stack.
  void ret();

  /// Queues `text` for typing: letters (capitals with Caps Shift), digits,
  /// blank, '\n' for ENTER, '\b' for DELETE, the symbols of Symbol Shift
  /// (with a letter key as the ROM's own key table has them, so OpenSE's
  /// layout on OpenSE) and of the 48K's Extended mode, and the block
  /// graphics 0x80 to 0x8F in Graphics mode; characters are Spectrum codes
  /// (the pound sign 0x60, the up arrow 0x5E, the copyright sign 0x7F).
  /// Throws Error for a character that has no key.
  void type(std::string_view text);
  /// Queues `keys` for typing, each with its own timing (as type(text),
  /// which gives every key the default timing). Throws Error as it does.
  void type(std::span<const TypedKey> keys);
  /// True while keys wait to be typed or one is still down or settling.
  bool typing() const { return key_pos_ < keys_.size() || key_phase_ != KeyPhase::idle; }
  /// True while a key is down or the keyboard settles after its release.
  bool key_in_progress() const { return key_phase_ != KeyPhase::idle; }
  /// Characters still to be pressed.
  size_t keys_left() const { return keys_.size() - key_pos_; }
  /// Lets the next queued key go down at the next interrupt: the caller
  /// saw the ROM wait for one. No effect while a key is down or settling.
  void open_key_gate() {
    if (key_phase_ == KeyPhase::idle) key_gate_ = true;
  }
  /// Drops every queued key and lets go of the keyboard.
  void clear_keys();

  /// Records the machine's state (not the key queue) in `snap`. Inside a
  /// HALT the PC stands at the HALT, and a restore runs it again.
  void save(Snapshot& snap) const;
  /// Puts the machine back to `snap`; the key queue is emptied.
  void restore(const Snapshot& snap);

 private:
  enum class KeyPhase { idle, holding, releasing };

  static uint8_t mem_read(_z80_cpu_context*, uint16_t addr, int m1, void* self);
  static void mem_write(_z80_cpu_context*, uint16_t addr, uint8_t v, void* self);
  static uint8_t port_read(_z80_cpu_context*, uint16_t port, void* self);
  static void port_write(_z80_cpu_context*, uint16_t port, uint8_t v, void* self);
  static uint8_t int_read(_z80_cpu_context*, void* self);

  /// The frame boundary: key timing, then the interrupt becomes due.
  void new_frame();
  /// Presses the keys of the next chord of the current character.
  void press_next_chord();

  std::array<uint8_t, 65536> mem_{};
  std::bitset<65536> stops_;
  _z80_cpu_context* cpu_ = nullptr;
  uint32_t tstates_ = 0;
  uint64_t frames_ = 0;
  bool int_due_ = false;
  bool halted_ = false;
  /// Set by the opcode fetches: a HALT was fetched, a stop was reached.
  static constexpr uint8_t kHaltFetched = 1;
  static constexpr uint8_t kStopHit = 2;
  uint8_t events_ = 0;
  uint16_t stopped_at_ = 0;
  /// The stop address run() returned at, not stopped at by the first
  /// instruction run() runs next; -1 for none.
  int32_t resume_at_ = -1;
  uint8_t border_ = 7;

  /// Pressed keys per half-row (bit set = down), row 0 = address line A8.
  std::array<uint8_t, 8> matrix_{};
  std::vector<TypedKey> keys_;
  size_t key_pos_ = 0;
  KeyPhase key_phase_ = KeyPhase::idle;
  int key_count_ = 0;
  bool key_gate_ = false;
  /// The timing of the key being typed.
  KeyTiming key_timing_;
  /// Interrupts still to wait before the next key (-1: its wait has not
  /// begun).
  int wait_left_ = -1;
  /// The half-rows (bit = row) the program has read while the key was down.
  uint8_t rows_read_ = 0;
  /// The half-row address of the program's last keyboard read while a key
  /// was down.
  uint8_t last_rows_ = 0xFF;
  /// The chords of the character being typed, pressed one after another
  /// (each up to two keys, see spectrum.cc; 0 past the last), and the next.
  std::array<uint16_t, 3> key_chords_{};
  size_t key_chord_ = 0;
};

}  // namespace tapeloom::machine

#endif  // TAPELOOM_MACHINE_SPECTRUM_H_
