// The loader cache: the machine's state at its loader (booted, LOAD ""
// typed, machine/session.h's LoaderState), kept in a file per ROM so that a
// run need not boot the ROM and type LOAD "" again. What the ROM does up to
// there is the same for every tape, so a run from the kept state is the
// run from power-on; the tape still goes through the ROM's LD-BYTES.
//
// The file, all numbers little-endian:
//
//   0   8      "TLLOADR1"
//   8   8      FNV-1a 64 of the 16384 ROM bytes
//   16  1      1 when the editor took keyword keys
//   17  49152  RAM 0x4000 to 0xFFFF
//   ..  36     the 18 registers of Snapshot::regs, 2 bytes each
//   ..  4      T-states into the frame
//   ..  1      1 when the interrupt is due
//   ..  8      frames since power-on
//   ..  1      border
//   ..  8      FNV-1a 64 of every byte before it
//
// Its folder is TAPELOOM_CACHE_DIR, else $XDG_CACHE_HOME/tapeloom, else
// $HOME/.cache/tapeloom; the name "loader-HASH.bin", HASH the ROM's in 16
// hexadecimal digits. A file that is missing, short, of another ROM or
// whose check fails is not used, and is made again.

#ifndef TAPELOOM_RUN_LOADER_CACHE_H_
#define TAPELOOM_RUN_LOADER_CACHE_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "machine/session.h"

namespace tapeloom::run {

/// FNV-1a 64 of `bytes`.
uint64_t fnv1a64(std::span<const uint8_t> bytes);

/// The file's bytes for `state` on the ROM `rom`.
std::vector<uint8_t> encode_loader_state(const machine::LoaderState& state, std::span<const uint8_t> rom);
/// The state in `bytes`, when they are a whole, checked file for `rom`.
std::optional<machine::LoaderState> decode_loader_state(std::span<const uint8_t> bytes, std::span<const uint8_t> rom);

/// The cache file's path for `rom`, or "" when no folder is known.
std::string loader_cache_path(std::span<const uint8_t> rom);

/// The loader state of `rom`: read from the cache, or made on `m` (booted
/// from power-on, LOAD "" typed) and written to the cache, whose faults
/// are ignored (the run goes on without it). Throws Error as
/// machine::prepare_loader does.
machine::LoaderState loader_state(machine::Spectrum& m, std::span<const uint8_t> rom);

}  // namespace tapeloom::run

#endif  // TAPELOOM_RUN_LOADER_CACHE_H_
