#include "machine/spectrum.h"

#include <algorithm>
#include <cstdio>

#include <z80ex/z80ex.h>

#include "tapeloom.h"

namespace tapeloom::machine {
namespace {

// A key is its half-row (0 = address line A8) and its bit in that row; a
// chord is up to two keys, each stored as row * 8 + bit + 1 in one byte
// (0 = no key), the first in the low byte.
constexpr uint8_t key(int row, int bit) { return static_cast<uint8_t>(row * 8 + bit + 1); }
constexpr uint16_t chord(uint8_t a, uint8_t b = 0) { return static_cast<uint16_t>(a | b << 8); }

/// Where KEY-SCAN returns to in the BASIC ROM's KEYBOARD, the keyboard
/// routine of the interrupt.
constexpr uint16_t kKeyboardScanReturn = 0x02C2;

constexpr uint8_t kCaps = key(0, 0);
constexpr uint8_t kSymbol = key(7, 1);
constexpr uint8_t kEnter = key(6, 0);

/// The unshifted character of each key, by half-row and bit.
constexpr const char* kRows[8] = {"\1zxcv", "asdfg", "qwert", "12345",
                                  "09876", "poiuy", "\nlkjh", " \2mnb"};

/// The key whose plain character is `c`, or 0.
constexpr uint8_t plain_key(char c) {
  for (int row = 0; row < 8; ++row)
    for (int bit = 0; bit < 5; ++bit)
      if (kRows[row][bit] == c) return key(row, bit);
  return 0;
}

/// Symbol Shift legends of the digit keys: each pair is the character and
/// its key. The letter keys' are read from the ROM (kSymbolLetters).
constexpr const char* kSymbolDigitPairs = "!1@2#3$4%5&6'7(8)9_0";

/// The ROM's table of what Symbol Shift and a letter key give in the K, L
/// and C modes, A to Z (the 48K's key table 'e'; OpenSE keeps its own at
/// the same place, with the 48K's Extended mode symbols and the copyright
/// sign where the 48K has keywords).
constexpr uint16_t kSymbolLetters = 0x026A;
/// Extended mode Symbol Shift legends that type a character; 0x7F is the
/// copyright sign.
constexpr const char* kExtendedPairs = "[y]u{f}g~a|s\\d\x7fp";

/// The digit key that types block graphic `code` (0x80 to 0x8F) in
/// Graphics mode, and whether Caps Shift goes with it: keys 1 to 7 give
/// 0x81 to 0x87 and key 8 gives 0x80; shifted, each gives its inverse, the
/// code XOR 0x0F.
std::pair<char, bool> graphic_key(uint8_t code) {
  const bool shifted = code >= 0x88;
  const int n = (shifted ? code ^ 0x0F : code) - 0x80;
  return {n == 0 ? '8' : static_cast<char>('0' + n), shifted};
}

/// The chords that type one character, pressed one after another; the
/// unused ones at the end are 0.
using Chords = std::array<uint16_t, 3>;

/// The chords typing `c` on the BASIC ROM `rom`, all 0 when no key types
/// it.
Chords chords_of(char c, std::span<const uint8_t, kRomSize> rom) {
  const auto u = static_cast<uint8_t>(c);
  if (c == '\n') return {chord(kEnter)};
  if (c == '\b') return {chord(kCaps, plain_key('0'))};
  if (c == kCursorUp) return {chord(kCaps, plain_key('7'))};
  if (c == kTrueVideo) return {chord(kCaps, plain_key('3'))};
  if (c == kCursorDown) return {chord(kCaps, plain_key('6'))};
  if (c >= 'A' && c <= 'Z') return {chord(kCaps, plain_key(static_cast<char>(c + 32)))};
  if (c != '\1' && c != '\2')
    if (uint8_t k = plain_key(c)) return {chord(k)};
  for (int letter = 0; letter < 26 && u >= 0x20 && u < 0x80; ++letter)
    if (rom[kSymbolLetters + letter] == u) return {chord(kSymbol, plain_key(static_cast<char>('a' + letter)))};
  for (const char* p = kSymbolDigitPairs; *p; p += 2)
    if (p[0] == c) return {chord(kSymbol, plain_key(p[1]))};
  for (const char* p = kExtendedPairs; *p; p += 2)
    if (p[0] == c) return {chord(kCaps, kSymbol), chord(kSymbol, plain_key(p[1]))};
  if (u >= 0x80 && u <= 0x8F) {
    // Caps Shift and 9 is GRAPHICS, in Graphics mode too: it goes in, the
    // digit types the graphic, and it comes out again.
    const uint16_t graphics = chord(kCaps, plain_key('9'));
    const auto [digit, shifted] = graphic_key(u);
    return {graphics, shifted ? chord(kCaps, plain_key(digit)) : chord(plain_key(digit)), graphics};
  }
  return {};
}

constexpr Z80_REG_T kRegs[] = {regAF, regBC, regDE, regHL, regIX,  regIY,  regSP,  regPC,  regAF_,
                               regBC_, regDE_, regHL_, regI, regR, regIM, regIFF1, regIFF2};

/// The order in which save() and restore() handle z80ex's registers, that
/// of SnapReg; R7 after R, since setting R may touch bit 7.
constexpr Z80_REG_T kSnapRegs[] = {regAF,  regBC, regDE,   regHL,   regAF_, regBC_,
                                   regDE_, regHL_, regIX,  regIY,   regPC,  regSP,
                                   regI,   regR,   regR7,  regIM,   regIFF1, regIFF2};
static_assert(std::size(kSnapRegs) == std::tuple_size_v<decltype(Snapshot::regs)>);
static_assert(kSnapRegs[kSnapPC] == regPC && kSnapRegs[kSnapR7] == regR7 && kSnapRegs[kSnapIFF2] == regIFF2);

/// Throws Error unless `rom` is the size of a ROM image.
void check_rom_size(std::span<const uint8_t> rom) {
  if (rom.size() != kRomSize) {
    char message[96];
    std::snprintf(message, sizeof message, "a ROM image is 16384 bytes, this one has %zu",
                  rom.size());
    throw Error(message);
  }
}

}  // namespace

Spectrum::Spectrum(std::span<const uint8_t> rom) {
  check_rom_size(rom);
  std::copy(rom.begin(), rom.end(), store_.begin());
  power_on();
}

Spectrum::Spectrum(std::span<const uint8_t> rom0, std::span<const uint8_t> rom1)
    : model_(Model::spectrum128),
      frame_tstates_(kFrameTStates128),
      interrupt_tstates_(kInterruptTStates128) {
  check_rom_size(rom0);
  check_rom_size(rom1);
  std::copy(rom0.begin(), rom0.end(), store_.begin());
  std::copy(rom1.begin(), rom1.end(), store_.begin() + kRomSize);
  power_on();
}

void Spectrum::power_on() {
  map_pages();
  cpu_ = z80ex_create(mem_read, this, mem_write, this, port_read, this, port_write, this,
                      int_read, this);
  if (cpu_ == nullptr) throw Error("out of memory for the Z80");
}

void Spectrum::map_pages() {
  auto bank = [this](size_t n) { return store_.data() + (2 + n) * kRomSize; };
  if (model_ == Model::spectrum48) {
    page_ = {store_.data(), bank(5), bank(2), bank(0)};
    basic_rom_in_ = true;
    rom_stops_ = 0;
    return;
  }
  basic_rom_in_ = (paging_ & kPageRom1) != 0;
  rom_stops_ = basic_rom_in_ ? 0 : kRom0Stops;
  page_ = {store_.data() + (basic_rom_in_ ? kRomSize : 0), bank(5), bank(2), bank(paging_ & kPageBankMask)};
}

void Spectrum::page(uint8_t v) {
  if (model_ != Model::spectrum128 || (paging_ & kPageLock)) return;
  paging_ = v;
  map_pages();
}

std::span<const uint8_t, 65536> Spectrum::memory() const {
  for (size_t i = 0; i < 4; ++i) std::copy_n(page_[i], kRomSize, view_.begin() + i * kRomSize);
  return view_;
}

std::span<const uint8_t, 65536> Spectrum::basic_memory() const {
  memory();
  const auto rom = basic_rom();
  std::copy(rom.begin(), rom.end(), view_.begin());
  return view_;
}

std::span<const uint8_t, kRomSize> Spectrum::basic_rom() const {
  return std::span<const uint8_t, kRomSize>(store_.data() + (model_ == Model::spectrum128 ? kRomSize : 0), kRomSize);
}

std::span<const uint8_t, 6912> Spectrum::screen() const {
  const size_t bank = (model_ == Model::spectrum128 && (paging_ & kPageShadowScreen)) ? 7 : 5;
  return std::span<const uint8_t, 6912>(store_.data() + (2 + bank) * kRomSize, 6912);
}

std::span<const uint8_t, kRomSize> Spectrum::ram_bank(size_t n) const {
  return std::span<const uint8_t, kRomSize>(store_.data() + (2 + (n & 7)) * kRomSize, kRomSize);
}

Spectrum::~Spectrum() { z80ex_destroy(cpu_); }

uint8_t Spectrum::mem_read(_z80_cpu_context*, uint16_t addr, int m1, void* self) {
  auto* m = static_cast<Spectrum*>(self);
  const uint8_t v = m->page_[addr >> 14][addr & 0x3FFF];
  if (m1) {
    // Watching the opcode fetches costs less than asking z80ex for the PC
    // after every instruction.
    if (v == 0x76) m->events_ |= kHaltFetched;
    if (m->stops_[addr < kRomSize ? addr + m->rom_stops_ : addr] && m->resume_at_ != addr) {
      m->events_ |= kStopHit;
      m->stopped_at_ = addr;
      return 0x00;
    }
  }
  return v;
}

void Spectrum::mem_write(_z80_cpu_context*, uint16_t addr, uint8_t v, void* self) {
  if (addr < kRomSize) return;
  auto* m = static_cast<Spectrum*>(self);
  uint8_t& cell = m->page_[addr >> 14][addr & 0x3FFF];
  m->changes_ += cell != v;
  cell = v;
}

uint8_t Spectrum::port_read(_z80_cpu_context* cpu, uint16_t port, void* self) {
  auto* m = static_cast<Spectrum*>(self);
  ++m->changes_;
  if (port & 1) return 0xFF;
  uint8_t down = 0;
  for (int row = 0; row < 8; ++row)
    if (!(port & (0x100 << row))) down |= m->matrix_[row];
  // A program reading the keyboard itself wants keys now. The ROM's own
  // scan in the interrupt runs with interrupts disabled, and its BREAK test
  // between statements reads the half-rows of Space and Caps Shift alone:
  // neither asks for a key.
  //
  // The 128's ROM 1 reads its keypad in the interrupt before KEYBOARD,
  // and may enable interrupts there: its KEY-SCAN called from KEYBOARD
  // (the return address on the stack) asks for no key either.
  const uint8_t rows = static_cast<uint8_t>(port >> 8);
  if (m->key_phase_ == KeyPhase::idle && rows != 0x7F && rows != 0xFE && z80ex_get_reg(cpu, regIFF1) &&
      (m->model_ != Model::spectrum128 || m->peek16(z80ex_get_reg(cpu, regSP)) != kKeyboardScanReturn))
    m->key_gate_ = true;
  if (m->key_phase_ == KeyPhase::holding && m->key_timing_.until_read && z80ex_get_reg(cpu, regIFF1)) {
    // The key goes up once a keyboard scan of the program has seen it: the
    // ROM's KEY-SCAN reads the half-rows one by one from Caps Shift's to
    // Space's, so a scan ends with the read of Space's row right after
    // that of Enter's (the BREAK test reads Space's alone). It saw the key
    // when it read each of the key's half-rows while the key was down.
    if (rows == 0xFE) m->rows_read_ = 0;
    m->rows_read_ |= static_cast<uint8_t>(~rows);
    if (rows == 0x7F && m->last_rows_ == 0xBF) {
      uint8_t key_rows = 0;
      for (int row = 0; row < 8; ++row)
        if (m->matrix_[row]) key_rows |= static_cast<uint8_t>(1 << row);
      if ((m->rows_read_ & key_rows) == key_rows) {
        m->matrix_.fill(0);
        m->key_phase_ = KeyPhase::releasing;
        m->key_count_ = m->key_timing_.up;
      }
    }
    m->last_rows_ = rows;
  }
  return static_cast<uint8_t>(0xBF & ~down);
}

void Spectrum::port_write(_z80_cpu_context*, uint16_t port, uint8_t v, void* self) {
  auto* m = static_cast<Spectrum*>(self);
  ++m->changes_;
  if (!(port & 1)) m->border_ = v & 7;
  // The 128 decodes its paging port by A15 and A1 low; the sound chip's
  // ports (A15 high, A1 low) take what they are sent and play nothing.
  if ((port & 0x8002) == 0) m->page(v);
}

uint8_t Spectrum::int_read(_z80_cpu_context*, void*) { return 0xFF; }

Spectrum::Stop Spectrum::run(uint64_t frame_limit) {
  // The clock stays in a register: z80ex's callbacks never touch it.
  uint32_t t = tstates_;
  const uint32_t frame = frame_tstates_;
  const uint32_t int_window = interrupt_tstates_;
  bool resuming = resume_at_ >= 0;
  for (;;) {
    if (t >= frame) {
      if (frames_ >= frame_limit) {
        tstates_ = t;
        return Stop::frame_limit;
      }
      t -= frame;
      ++frames_;
      new_frame();
    }
    if (int_due_) {
      if (t >= int_window) {
        int_due_ = false;
      } else if (int n = z80ex_int(cpu_)) {
        t += static_cast<uint32_t>(n);
        int_due_ = false;
        halted_ = false;
        continue;
      }
    }
    if (halted_) {
      // The CPU fetches a NOP every 4 T-states until the interrupt; only R
      // shows it.
      const uint32_t skipped = (frame - std::min(t, frame)) / 4;
      const uint16_t r = z80ex_get_reg(cpu_, regR);
      z80ex_set_reg(cpu_, regR, static_cast<uint16_t>((r & 0x80) | ((r + skipped) & 0x7F)));
      t = std::max(t, frame);
      continue;
    }
    // Steps up to the frame's end, or only one while the interrupt is due
    // (it may be taken after any instruction of its window). Locals, as
    // z80ex's callbacks may touch the members.
    _z80_cpu_context* const cpu = cpu_;
    const uint32_t until = int_due_ ? 0 : frame;
    do {
      t += static_cast<uint32_t>(z80ex_step(cpu));
      if (resuming) {
        resuming = false;
        resume_at_ = -1;
      }
    } while (!events_ && t < until);
    if (events_) {
      if (events_ & kStopHit) {
        // The opcode fetch at the stop address was handed a NOP; undo it.
        events_ = 0;
        z80ex_set_reg(cpu_, regPC, stopped_at_);
        const uint16_t r = z80ex_get_reg(cpu_, regR);
        z80ex_set_reg(cpu_, regR, static_cast<uint16_t>((r & 0x80) | ((r - 1) & 0x7F)));
        tstates_ = t - 4;
        resume_at_ = stopped_at_;
        ++changes_;
        return Stop::address;
      }
      events_ = 0;
      halted_ = z80ex_doing_halt(cpu_) != 0;
    }
  }
}

void Spectrum::skip_idle_rounds() {
  IdleMark now;
  now.valid = true;
  for (size_t i = 0; i < std::size(kSnapRegs); ++i) now.regs[i] = z80ex_get_reg(cpu_, kSnapRegs[i]);
  now.r = static_cast<uint8_t>(now.regs[kSnapR] & 0x7F);
  now.regs[kSnapR] = 0;
  now.tstates = tstates_;
  now.frames = frames_;
  now.changes = changes_;
  // One round since the mark: the one stop that ended it, nothing else.
  const bool one_quiet_round = idle_.valid && idle_skipping_ && !int_due_ && !halted_ &&
                               now.frames == idle_.frames && now.changes == idle_.changes + 1 &&
                               now.regs == idle_.regs && now.tstates > idle_.tstates;
  if (one_quiet_round) {
    // A round from clock t runs as the last one did when it ends before the
    // frame does (t + round < frame); the first one that does not is left
    // to run().
    const uint32_t round = now.tstates - idle_.tstates;
    const uint32_t rounds = now.tstates < frame_tstates_ ? (frame_tstates_ - 1 - now.tstates) / round : 0;
    if (rounds > 0) {
      const uint32_t r_step = static_cast<uint8_t>(now.r - idle_.r) & 0x7Fu;
      now.r = static_cast<uint8_t>((now.r + rounds * r_step) & 0x7F);
      now.tstates += rounds * round;
      idle_rounds_skipped_ += rounds;
      tstates_ = now.tstates;
      // Bit 7 of z80ex's R byte is kept apart (R7), so only bits 0-6 move.
      const uint16_t r = z80ex_get_reg(cpu_, regR);
      z80ex_set_reg(cpu_, regR, static_cast<uint16_t>((r & 0x80) | now.r));
    }
  }
  idle_ = now;
}

void Spectrum::new_frame() {
  int_due_ = true;
  switch (key_phase_) {
    case KeyPhase::holding:
      if (--key_count_ <= 0) {
        matrix_.fill(0);
        key_phase_ = KeyPhase::releasing;
        key_count_ = key_timing_.up;
      }
      break;
    case KeyPhase::releasing:
      if (--key_count_ <= 0) {
        key_phase_ = KeyPhase::idle;
        if (key_chord_ < key_chords_.size() && key_chords_[key_chord_] != 0) press_next_chord();
      }
      break;
    case KeyPhase::idle:
      if (key_pos_ < keys_.size()) {
        if (wait_left_ < 0) wait_left_ = keys_[key_pos_].timing.wait;
        if (wait_left_ > 0) {
          --wait_left_;
          break;
        }
        if (key_gate_) {
          key_timing_ = keys_[key_pos_].timing;
          key_chords_ = chords_of(keys_[key_pos_++].code, basic_rom());
          key_chord_ = 0;
          wait_left_ = -1;
          press_next_chord();
        }
      }
      break;
  }
}

void Spectrum::press_next_chord() {
  const uint16_t keys = key_chords_[key_chord_++];
  for (uint8_t k : {static_cast<uint8_t>(keys), static_cast<uint8_t>(keys >> 8)})
    if (k != 0) matrix_[(k - 1) / 8] |= static_cast<uint8_t>(1 << ((k - 1) % 8));
  key_phase_ = KeyPhase::holding;
  key_count_ = key_timing_.hold;
  key_gate_ = false;
  rows_read_ = 0;
  last_rows_ = 0xFF;
}

void Spectrum::type(std::string_view text) {
  std::vector<TypedKey> keys(text.size());
  for (size_t i = 0; i < text.size(); ++i) keys[i].code = text[i];
  type(keys);
}

void Spectrum::type(std::span<const TypedKey> keys) {
  for (const TypedKey& k : keys) {
    if (chords_of(k.code, basic_rom())[0] == 0) {
      char message[64];
      std::snprintf(message, sizeof message, "no key types the character 0x%02X",
                    static_cast<uint8_t>(k.code));
      throw Error(message);
    }
  }
  keys_.erase(keys_.begin(), keys_.begin() + static_cast<std::ptrdiff_t>(key_pos_));
  key_pos_ = 0;
  keys_.insert(keys_.end(), keys.begin(), keys.end());
}

void Spectrum::clear_keys() {
  keys_.clear();
  key_pos_ = 0;
  wait_left_ = -1;
  matrix_.fill(0);
  key_phase_ = KeyPhase::idle;
  key_gate_ = false;
  key_chords_ = {};
  key_chord_ = 0;
}

uint16_t Spectrum::reg(Reg r) const { return z80ex_get_reg(cpu_, kRegs[static_cast<int>(r)]); }

void Spectrum::set_reg(Reg r, uint16_t v) {
  z80ex_set_reg(cpu_, kRegs[static_cast<int>(r)], v);
  ++changes_;
}

void Spectrum::ret() {
  const uint16_t sp = reg(Reg::SP);
  set_reg(Reg::PC, peek16(sp));
  set_reg(Reg::SP, static_cast<uint16_t>(sp + 2));
}

void Spectrum::save(Snapshot& snap) const {
  for (size_t i = 1; i < 4; ++i) std::copy_n(page_[i], kRomSize, snap.ram.begin() + (i - 1) * kRomSize);
  if (model_ == Model::spectrum128)
    snap.banks.assign(store_.begin() + 2 * kRomSize, store_.end());
  else
    snap.banks.clear();
  snap.paging = paging_;
  for (size_t i = 0; i < std::size(kSnapRegs); ++i) snap.regs[i] = z80ex_get_reg(cpu_, kSnapRegs[i]);
  snap.tstates = tstates_;
  snap.frames = frames_;
  snap.border = border_;
  snap.int_due = int_due_;
  snap.valid = true;
}

void Spectrum::restore(const Snapshot& snap) {
  if (model_ == Model::spectrum128 && snap.banks.size() == kRamBanks * kRomSize) {
    std::copy(snap.banks.begin(), snap.banks.end(), store_.begin() + 2 * kRomSize);
    paging_ = snap.paging;
  } else {
    paging_ = model_ == Model::spectrum128 ? static_cast<uint8_t>(snap.paging & ~kPageLock) : 0;
    map_pages();
    for (size_t i = 1; i < 4; ++i) std::copy_n(snap.ram.begin() + (i - 1) * kRomSize, kRomSize, page_[i]);
  }
  map_pages();
  z80ex_reset(cpu_);  // also ends a HALT in progress
  for (size_t i = 0; i < std::size(kSnapRegs); ++i) z80ex_set_reg(cpu_, kSnapRegs[i], snap.regs[i]);
  tstates_ = snap.tstates;
  frames_ = snap.frames;
  border_ = snap.border;
  int_due_ = snap.int_due;
  halted_ = false;
  events_ = 0;
  resume_at_ = -1;
  ++changes_;
  clear_keys();
}

}  // namespace tapeloom::machine
