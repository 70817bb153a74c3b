/*
 * Turns a machine state into the bytes of a snapshot file and back, with a libspectrum_snap as the
 * halfway form both ways. Writing copies registers and RAM pages into the snap and lets
 * libspectrum encode it; reading lets libspectrum decode the bytes, refuses machines it does not
 * take, and copies the values out. The two directions have to agree on how registers are split, on
 * the page order and on the size of the banks, which alone tells a 128 from a 48K state when
 * writing.
 */
#include "run/snapshot_file.h"

#include <cstring>
#include <memory>

#include "tapeimage/libspectrum_loader.h"
#include "tapeloom.h"

namespace tapeloom::run {
namespace {

using machine::Snapshot;

using tapeimage::Libspectrum;

/// libspectrum, readied for a call (tapeimage/libspectrum_loader.h).
const Libspectrum& ready_library() { return tapeimage::libspectrum("Snapshots"); }

// Frees the snap together with the RAM pages handed to it, so the functions below free no page
// themselves and a throw midway still releases them.
struct SnapFree {
  void operator()(libspectrum_snap* snap) const { ready_library().snap_free(snap); }
};
using SnapPtr = std::unique_ptr<libspectrum_snap, SnapFree>;

/// The 48K's RAM pages in libspectrum's numbering, at 0x4000, 0x8000 and
/// 0xC000.
constexpr int kPages[3] = {5, 2, 0};
constexpr size_t kPageSize = 0x4000;

libspectrum_id_t id_of(SnapshotFormat format) {
  switch (format) {
    case SnapshotFormat::z80: return LIBSPECTRUM_ID_SNAPSHOT_Z80;
    case SnapshotFormat::szx: return LIBSPECTRUM_ID_SNAPSHOT_SZX;
    case SnapshotFormat::sna: break;
  }
  return LIBSPECTRUM_ID_SNAPSHOT_SNA;
}

}  // namespace

// Only the last four characters count, a dot and three more: ".sna" alone has a format, "a.z800"
// has none because its fourth character from the end is 'z'. The fourth byte of ext stays 0 and
// ends the string for strcmp.
std::optional<SnapshotFormat> snapshot_format(std::string_view name) {
  if (name.size() < 4 || name[name.size() - 4] != '.') return std::nullopt;
  char ext[4] = {};
  for (size_t i = 0; i < 3; ++i) ext[i] = static_cast<char>(to_lower(static_cast<uint8_t>(name[name.size() - 3 + i])));
  if (std::strcmp(ext, "z80") == 0) return SnapshotFormat::z80;
  if (std::strcmp(ext, "szx") == 0) return SnapshotFormat::szx;
  if (std::strcmp(ext, "sna") == 0) return SnapshotFormat::sna;
  return std::nullopt;
}

std::vector<uint8_t> write_snapshot(const Snapshot& state, SnapshotFormat format) {
  const Libspectrum& lib = ready_library();
  SnapPtr snap(lib.snap_alloc());
  libspectrum_snap* s = snap.get();
  const auto& r = state.regs;
  const auto hi = [](uint16_t v) { return static_cast<libspectrum_byte>(v >> 8); };
  const auto lo = [](uint16_t v) { return static_cast<libspectrum_byte>(v); };
  // Eight full banks, 8 x 16384 = 131072 bytes, make the state a 128; with any other size the
  // banks are ignored and the 48K in state.ram is written.
  const bool is128 = state.banks.size() == machine::kRamBanks * kPageSize;
  lib.snap_set_machine(s, is128 ? LIBSPECTRUM_MACHINE_128 : LIBSPECTRUM_MACHINE_48);
  if (is128) lib.snap_set_out_128_memoryport(s, state.paging);
  lib.snap_set_a(s, hi(r[machine::kSnapAF]));
  lib.snap_set_f(s, lo(r[machine::kSnapAF]));
  lib.snap_set_bc(s, r[machine::kSnapBC]);
  lib.snap_set_de(s, r[machine::kSnapDE]);
  lib.snap_set_hl(s, r[machine::kSnapHL]);
  lib.snap_set_a_(s, hi(r[machine::kSnapAF_]));
  lib.snap_set_f_(s, lo(r[machine::kSnapAF_]));
  lib.snap_set_bc_(s, r[machine::kSnapBC_]);
  lib.snap_set_de_(s, r[machine::kSnapDE_]);
  lib.snap_set_hl_(s, r[machine::kSnapHL_]);
  lib.snap_set_ix(s, r[machine::kSnapIX]);
  lib.snap_set_iy(s, r[machine::kSnapIY]);
  lib.snap_set_sp(s, r[machine::kSnapSP]);
  lib.snap_set_pc(s, r[machine::kSnapPC]);
  lib.snap_set_i(s, lo(r[machine::kSnapI]));
  // R is held in two parts, as the Z80 counts on only the low 7 bits and leaves bit 7 as last
  // loaded: 0x35 and 0x80 join to 0xB5.
  lib.snap_set_r(s, static_cast<libspectrum_byte>((r[machine::kSnapR] & 0x7F) | (r[machine::kSnapR7] & 0x80)));
  lib.snap_set_iff1(s, r[machine::kSnapIFF1] ? 1 : 0);
  lib.snap_set_iff2(s, r[machine::kSnapIFF2] ? 1 : 0);
  lib.snap_set_im(s, lo(r[machine::kSnapIM]));
  lib.snap_set_tstates(s, state.tstates);
  lib.snap_set_out_ula(s, static_cast<libspectrum_byte>(state.border & 7));
  for (size_t i = 0; i < (is128 ? machine::kRamBanks : 3); ++i) {
    // The page has to come from libspectrum's own allocator, because the snap takes it over and
    // frees it with the library's free.
    auto* page = static_cast<libspectrum_byte*>(lib.malloc(kPageSize));
    if (is128) {
      std::memcpy(page, state.banks.data() + i * kPageSize, kPageSize);
      lib.snap_set_pages(s, static_cast<int>(i), page);
    } else {
      std::memcpy(page, state.ram.data() + i * kPageSize, kPageSize);
      // The RAM's three 16K parts go to pages 5, 2 and 0, so the part at 0x8000 (i = 1) becomes
      // page 2.
      lib.snap_set_pages(s, kPages[i], page);
    }
  }
  libspectrum_byte* buffer = nullptr;
  size_t length = 0;
  int out_flags = 0;
  const libspectrum_error error = lib.snap_write(&buffer, &length, &out_flags, s, id_of(format), nullptr, 0);
  std::vector<uint8_t> bytes;
  // The bytes are copied out before libspectrum's buffer is freed, and the buffer is freed before
  // the throw, so it is released either way.
  if (error == LIBSPECTRUM_ERROR_NONE) bytes.assign(buffer, buffer + length);
  lib.free(buffer);
  if (error != LIBSPECTRUM_ERROR_NONE) throw Error("libspectrum could not write the snapshot.");
  return bytes;
}

Snapshot read_snapshot(std::span<const uint8_t> bytes, const std::string& name) {
  const Libspectrum& lib = ready_library();
  const std::optional<SnapshotFormat> format = snapshot_format(name);
  SnapPtr snap(lib.snap_alloc());
  libspectrum_snap* s = snap.get();
  // libspectrum takes a .z80 shorter than its 30-byte header.
  constexpr size_t kZ80Header = 30;
  // The order of the tests matters: *format may be read only once there is a format, and the
  // length is checked before libspectrum sees the bytes.
  if (!format || bytes.empty() || (*format == SnapshotFormat::z80 && bytes.size() < kZ80Header) ||
      lib.snap_read(s, bytes.data(), bytes.size(), id_of(*format), name.c_str()) != LIBSPECTRUM_ERROR_NONE) {
    throw Error(name + ": not a snapshot that libspectrum reads");
  }
  const libspectrum_machine machine = lib.snap_machine(s);
  // A 128K .sna names no machine, and libspectrum calls every one a
  // Pentagon: it is taken as the 128 it most likely is.
  const bool is128 = machine == LIBSPECTRUM_MACHINE_128 || machine == LIBSPECTRUM_MACHINE_PLUS2 ||
                     (machine == LIBSPECTRUM_MACHINE_PENT && *format == SnapshotFormat::sna);
  // A 16K snapshot is taken as a 48K one; a page it lacks comes back null below and is not copied.
  if (machine != LIBSPECTRUM_MACHINE_48 && machine != LIBSPECTRUM_MACHINE_16 && !is128) {
    throw Error(name + ": a snapshot of a " + lib.machine_name(machine) +
                ", and tapeloom-run has only the 48K and 128K Spectrums");
  }
  Snapshot state;
  auto& r = state.regs;
  const auto pair = [](libspectrum_byte high, libspectrum_byte low) { return static_cast<uint16_t>(high << 8 | low); };
  r[machine::kSnapAF] = pair(lib.snap_a(s), lib.snap_f(s));
  r[machine::kSnapBC] = lib.snap_bc(s);
  r[machine::kSnapDE] = lib.snap_de(s);
  r[machine::kSnapHL] = lib.snap_hl(s);
  r[machine::kSnapAF_] = pair(lib.snap_a_(s), lib.snap_f_(s));
  r[machine::kSnapBC_] = lib.snap_bc_(s);
  r[machine::kSnapDE_] = lib.snap_de_(s);
  r[machine::kSnapHL_] = lib.snap_hl_(s);
  r[machine::kSnapIX] = lib.snap_ix(s);
  r[machine::kSnapIY] = lib.snap_iy(s);
  r[machine::kSnapSP] = lib.snap_sp(s);
  r[machine::kSnapPC] = lib.snap_pc(s);
  r[machine::kSnapI] = lib.snap_i(s);
  r[machine::kSnapR] = lib.snap_r(s) & 0x7F;
  r[machine::kSnapR7] = lib.snap_r(s) & 0x80;
  r[machine::kSnapIM] = lib.snap_im(s);
  r[machine::kSnapIFF1] = lib.snap_iff1(s) ? 1 : 0;
  r[machine::kSnapIFF2] = lib.snap_iff2(s) ? 1 : 0;
  const uint32_t frame = is128 ? machine::kFrameTStates128 : machine::kFrameTStates;
  uint32_t tstates = lib.snap_tstates(s);
  // A count past the end wraps into the frame: one equal to the frame's length becomes 0, which
  // also makes the interrupt due again.
  if (tstates >= frame) tstates %= frame;
  state.tstates = tstates;
  state.int_due = tstates < (is128 ? machine::kInterruptTStates128 : machine::kInterruptTStates);
  state.border = lib.snap_out_ula(s) & 7;
  state.frames = 1;
  if (is128) {
    // Filled with zeros at full size first, so that a missing page reads as zeros and
    // write_snapshot takes the state for a 128.
    state.banks.assign(machine::kRamBanks * kPageSize, 0);
    for (size_t i = 0; i < machine::kRamBanks; ++i) {
      const libspectrum_byte* page = lib.snap_pages(s, static_cast<int>(i));
      if (page != nullptr) std::memcpy(state.banks.data() + i * kPageSize, page, kPageSize);
    }
    state.paging = lib.snap_out_128_memoryport(s);
  }
  // The 48K's RAM, or what the 128 has paged in.
  const int paged[3] = {5, 2, is128 ? state.paging & machine::kPageBankMask : 0};
  // On a 128 this repeats three of the banks in state.ram: a paging value of 0x13 selects bank 3,
  // which fills the part at 0xC000.
  for (size_t i = 0; i < 3; ++i) {
    const libspectrum_byte* page = lib.snap_pages(s, is128 ? paged[i] : kPages[i]);
    if (page != nullptr) std::memcpy(state.ram.data() + i * kPageSize, page, kPageSize);
  }
  if (lib.snap_halted(s)) {
    // The machine runs the HALT again: its PC must stand at it, as Fuse
    // keeps it. A writer that moved past a HALT in RAM is put back.
    const size_t pc = r[machine::kSnapPC];
    // Addresses in the ROM read as 0, which is not HALT (0x76), so a PC there is never moved. With
    // a HALT at 0x8000 and a PC of 0x8001, the PC goes back to 0x8000 unless 0x8001 holds a HALT
    // too.
    const auto ram_at = [&](size_t a) { return a >= machine::kRomSize ? state.ram[a - machine::kRomSize] : 0; };
    if (pc > machine::kRomSize && ram_at(pc) != 0x76 && ram_at(pc - 1) == 0x76)
      r[machine::kSnapPC] = static_cast<uint16_t>(pc - 1);
  }
  state.valid = true;
  return state;
}

}  // namespace tapeloom::run
