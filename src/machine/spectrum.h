// A 48K or 128K ZX Spectrum around the Z80 of the z80ex library.
//
// Memory is paged in four 16K pages: a ROM at 0x0000 (writes to it are
// dropped, as on the real machine) and three RAM banks. The 48K has one ROM
// and the banks 5, 2 and 0 at 0x4000, 0x8000 and 0xC000, for good. The 128
// has two ROMs (ROM 0, its editor and menus; ROM 1, the 48K BASIC) and
// eight banks; port 0x7FFD (any write with A15 and A1 low) pages them:
//
//   bits 0-2  the RAM bank at 0xC000 (banks 5 and 2 stay at 0x4000, 0x8000)
//   bit 3     the screen shown: bank 5, or bank 7 when set
//   bit 4     the ROM at 0x0000: ROM 0, or ROM 1 when set
//   bit 5     lock: no later write to the port changes anything until the
//             machine is powered on again
//
// The 128's sound chip (ports 0xFFFD and 0xBFFD) takes every write and
// ignores it; a read of it gives 0xFF. The ULA is reduced to what a
// program can see without a tape or a speaker:
//
//   port 0xFE, write  bits 0-2 border colour (EAR, MIC and sound ignored)
//   port 0xFE, read   bits 0-4 keys of the half-rows whose address line
//                     A8-A15 is low, 0 = pressed (rows ANDed together);
//                     bits 5 and 7 high, bit 6 (EAR) low as on an issue 3
//   other odd ports   0xFF (nothing attached)
//
// The frame interrupt comes every 69888 T-states (70908 on the 128) and is
// held for 32 of them (36 on the 128; a DI at the frame start loses it, as
// on the machine). A HALT does not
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
// open_key_gate() (the 128's interrupt, which may run its keyboard scan with
// interrupts enabled, asks for none either). Keys typed ahead of an INPUT would be lost, since INPUT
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

/// T-states from one frame interrupt to the next on the 48K.
constexpr uint32_t kFrameTStates = 69888;
/// T-states the interrupt line stays active at the start of a 48K frame.
constexpr uint32_t kInterruptTStates = 32;
/// T-states from one frame interrupt to the next on the 128.
constexpr uint32_t kFrameTStates128 = 70908;
/// T-states the interrupt line stays active at the start of a 128 frame.
constexpr uint32_t kInterruptTStates128 = 36;
/// RAM banks of the 128, 16K each.
constexpr size_t kRamBanks = 8;
/// Bits of the 128's paging port 0x7FFD.
constexpr uint8_t kPageBankMask = 0x07;  ///< the RAM bank at 0xC000
constexpr uint8_t kPageShadowScreen = 0x08;  ///< bank 7 shown, not bank 5
constexpr uint8_t kPageRom1 = 0x10;  ///< ROM 1 at 0x0000, not ROM 0
constexpr uint8_t kPageLock = 0x20;  ///< paging locked until power-on

/// Which Spectrum a machine is.
enum class Model { spectrum48, spectrum128 };
/// Size of a Spectrum ROM image.
constexpr size_t kRomSize = 16384;
/// What type() takes for the cursor keys, Caps Shift with 7 and with 6
/// (the Spectrum's own codes for them, 0x0B and 0x0A, are taken: 0x0A is
/// ENTER here).
constexpr char kCursorUp = '\x0B';
constexpr char kCursorDown = '\x0E';
/// What type() takes for TRUE VIDEO, Caps Shift with 3 (its Spectrum code).
constexpr char kTrueVideo = '\x04';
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
/// clock, border and (on the 128) the paging. Keys are not part of it: a restore lets go of them.
/// Taken inside a HALT, the PC stands at the HALT instruction, which a
/// restored machine runs again.
struct Snapshot {
  std::array<uint8_t, 65536 - kRomSize> ram{};  ///< 0x4000 to 0xFFFF as paged
  /// The 128's eight banks (bank n at n * 16384), which restore() takes in
  /// place of `ram`; empty for a 48K.
  std::vector<uint8_t> banks;
  uint8_t paging = 0;                           ///< the 128's last 0x7FFD value
  std::array<uint16_t, 18> regs{};              ///< by SnapReg
  uint32_t tstates = 0;                         ///< into the current frame
  bool int_due = false;                         ///< the interrupt is still pending
  uint64_t frames = 0;                          ///< frames since power-on
  uint8_t border = 7;                           ///< border colour
  bool valid = false;                           ///< set by Spectrum::save()
};

/// A 48K or 128K Spectrum. Not copyable: the Z80 context points back at
/// it.
class Spectrum {
 public:
  /// Powers on a 48K with `rom`, which must be exactly 16384 bytes (else
  /// Error). RAM starts zeroed; the Z80 starts at 0x0000.
  explicit Spectrum(std::span<const uint8_t> rom);
  /// Powers on a 128 with its ROM 0 and ROM 1, 16384 bytes each (else
  /// Error): ROM 0 and bank 0 paged in, paging unlocked.
  Spectrum(std::span<const uint8_t> rom0, std::span<const uint8_t> rom1);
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
  /// Marks or unmarks `addr` as a place where run() returns. A stop below
  /// 0x4000 is one in the BASIC ROM (ROM 1 of the 128): it is not seen
  /// while ROM 0 is paged in.
  void set_stop(uint16_t addr, bool on = true) {
    stops_[addr] = on;
    ++changes_;
  }
  /// Marks or unmarks `addr` (below 0x4000) in the 128's ROM 0 as a place
  /// where run() returns: seen only while ROM 0 is paged in.
  void set_rom0_stop(uint16_t addr, bool on = true) {
    stops_[kRom0Stops + (addr & 0x3FFF)] = on;
    ++changes_;
  }
  /// Unmarks every stop address.
  void clear_stops() {
    stops_.reset();
    ++changes_;
  }
  /// True while the 128's ROM 0 is paged in (never on the 48K).
  bool rom0_paged() const { return !basic_rom_in_; }

  /// Called where run() stopped at the head of a loop that waits for the
  /// next interrupt (as the ROM's WAIT-KEY1 does): when the machine last
  /// came here one round ago, and that round changed nothing but R and the
  /// clock (no byte of memory, no port read or written, no interrupt, no
  /// other stop, no frame boundary, the same registers), every later round
  /// would do the same again until one reaches the frame's end; the clock
  /// and R are moved on past those rounds at once, to where stepping them
  /// would have left the machine. Otherwise it only notes where the
  /// machine stands.
  void skip_idle_rounds();
  /// Whether skip_idle_rounds() skips (it does unless turned off, which
  /// the tests do to compare with a machine stepping every round).
  void set_idle_skipping(bool on) { idle_skipping_ = on; }
  /// Rounds skip_idle_rounds() has skipped since the machine was made.
  uint64_t idle_rounds_skipped() const { return idle_rounds_skipped_; }

  /// The byte at `addr`, as paged in now.
  uint8_t peek(uint16_t addr) const { return page_[addr >> 14][addr & 0x3FFF]; }
  /// The little-endian word at `addr`.
  uint16_t peek16(uint16_t addr) const {
    return static_cast<uint16_t>(peek(addr) | peek(static_cast<uint16_t>(addr + 1)) << 8);
  }
  /// Writes `v` at `addr`; the ROM stays as it is.
  void poke(uint16_t addr, uint8_t v) {
    if (addr >= kRomSize) page_[addr >> 14][addr & 0x3FFF] = v;
    ++changes_;
  }
  /// Writes the little-endian word `v` at `addr` (RAM only).
  void poke16(uint16_t addr, uint16_t v) {
    poke(addr, static_cast<uint8_t>(v));
    poke(static_cast<uint16_t>(addr + 1), static_cast<uint8_t>(v >> 8));
  }
  /// The whole 64K address space as paged in now, ROM included (a copy,
  /// made at the call, valid until the next one).
  std::span<const uint8_t, 65536> memory() const;
  /// The 64K address space a BASIC program sees: the BASIC ROM (ROM 1 of
  /// the 128), banks 5 and 2, and the bank paged at 0xC000; on the 48K the
  /// same as memory(). A copy, valid until the next call of either.
  std::span<const uint8_t, 65536> basic_memory() const;
  /// The BASIC ROM (the 48K's, ROM 1 of the 128), whichever ROM is paged
  /// in now.
  std::span<const uint8_t, kRomSize> basic_rom() const;
  /// The screen shown (6912 bytes: bitmap and attributes): bank 5, or bank
  /// 7 when the 128 shows its second screen.
  std::span<const uint8_t, 6912> screen() const;
  /// RAM bank `n` (0 to 7; on the 48K only 5, 2 and 0 exist, at 0x4000,
  /// 0x8000 and 0xC000).
  std::span<const uint8_t, kRomSize> ram_bank(size_t n) const;

  /// Which Spectrum this is.
  Model model() const { return model_; }
  /// T-states of one frame: kFrameTStates, or kFrameTStates128.
  uint32_t frame_tstates() const { return frame_tstates_; }
  /// The 128's last value written to port 0x7FFD while unlocked (0 on the
  /// 48K).
  uint8_t paging() const { return paging_; }
  /// Pages as a write of `v` to port 0x7FFD does on the 128 (nothing when
  /// locked, or on the 48K).
  void page(uint8_t v);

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
  /// graphics 0x80 to 0x8F in Graphics mode, kCursorUp, kCursorDown and
  /// kTrueVideo;
  /// characters are Spectrum codes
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

  /// Makes page_ follow model_ and paging_.
  void map_pages();
  /// Maps the pages and makes the Z80, the ROMs in place (Error when
  /// out of memory).
  void power_on();

  /// ROM 0 (or the 48K's ROM) at 0, ROM 1 at 16384, then RAM bank n at
  /// (n + 2) * 16384.
  std::array<uint8_t, (2 + kRamBanks) * kRomSize> store_{};
  /// The four 16K pages of the address space, into store_.
  std::array<uint8_t*, 4> page_{};
  /// The BASIC ROM (the 48K's, ROM 1 of the 128) is paged in.
  bool basic_rom_in_ = true;
  Model model_ = Model::spectrum48;
  uint32_t frame_tstates_ = kFrameTStates;
  uint32_t interrupt_tstates_ = kInterruptTStates;
  uint8_t paging_ = 0;
  /// What memory() and basic_memory() hand out.
  mutable std::array<uint8_t, 65536> view_{};
  /// Where the stops of ROM 0 begin in stops_: its addresses below 0x4000
  /// follow the 64K of the address space as the BASIC ROM sees it.
  static constexpr size_t kRom0Stops = 65536;
  std::bitset<kRom0Stops + kRomSize> stops_;
  /// Added to an address below 0x4000 to find its stop: 0 while the BASIC
  /// ROM is paged in, kRom0Stops while ROM 0 is.
  size_t rom_stops_ = 0;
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

  /// Counts what skip_idle_rounds() must not skip over: memory changed,
  /// ports read or written, stops run() returned at, the caller's changes.
  uint64_t changes_ = 0;
  /// The machine at the last skip_idle_rounds(): its registers (R's bits 0
  /// to 6 apart, in `r`), clock, frame and changes_.
  struct IdleMark {
    bool valid = false;
    std::array<uint16_t, 18> regs{};
    uint8_t r = 0;
    uint32_t tstates = 0;
    uint64_t frames = 0;
    uint64_t changes = 0;
  };
  IdleMark idle_;
  bool idle_skipping_ = true;
  uint64_t idle_rounds_skipped_ = 0;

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
