/*
 * Keeps the machine state that prepare_loader() reaches in a cache file, so later runs with the
 * same ROM can skip that work. loader_state() tries the file first and falls back to preparing the
 * state and writing it. Any mismatch in the file counts as a missing cache, and a cache Error does
 * not stop the run.
 */
#include "run/loader_cache.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "cli/files.h"
#include "run/tape_input.h"
#include "tapeloom.h"

namespace tapeloom::run {
namespace {

constexpr char kMagic[8] = {'T', 'L', 'L', 'O', 'A', 'D', 'R', '1'};
constexpr size_t kRamSize = 65536 - machine::kRomSize;
constexpr size_t kRegs = std::tuple_size_v<decltype(machine::Snapshot::regs)>;
// Magic, ROM hash, keyword_keys, RAM, registers, tstates, int_due, frames, border and checksum, in
// that order. encode_loader_state() and decode_loader_state() must both follow it, and a new
// layout of the same size needs a new kMagic, or old files would still be accepted.
constexpr size_t kFileSize = 8 + 8 + 1 + kRamSize + 2 * kRegs + 4 + 1 + 8 + 1 + 8;

// Lowest byte first, whatever the host's byte order: 0x1234 in two bytes is stored as 34 12.
void put(std::vector<uint8_t>& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Moves pos past the bytes read and does no bounds check; decode_loader_state() checks the whole
// size beforehand.
uint64_t get(std::span<const uint8_t> in, size_t& pos, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(in[pos++]) << (8 * i);
  return v;
}

}  // namespace

// 64-bit FNV-1a: the XOR comes before the multiplication. Changing it would invalidate the
// existing caches and their file names.
uint64_t fnv1a64(std::span<const uint8_t> bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (uint8_t b : bytes) h = (h ^ b) * 0x100000001b3ull;
  return h;
}

std::vector<uint8_t> encode_loader_state(const machine::LoaderState& state, std::span<const uint8_t> rom) {
  std::vector<uint8_t> out(kMagic, kMagic + 8);
  out.reserve(kFileSize);
  put(out, fnv1a64(rom), 8);
  out.push_back(state.keyword_keys ? 1 : 0);
  out.insert(out.end(), state.machine.ram.begin(), state.machine.ram.end());
  for (uint16_t r : state.machine.regs) put(out, r, 2);
  put(out, state.machine.tstates, 4);
  out.push_back(state.machine.int_due ? 1 : 0);
  put(out, state.machine.frames, 8);
  out.push_back(state.machine.border);
  // The hash is computed before put() appends anything, so it covers every byte ahead of itself.
  put(out, fnv1a64(out), 8);
  return out;
}

std::optional<machine::LoaderState> decode_loader_state(std::span<const uint8_t> bytes, std::span<const uint8_t> rom) {
  if (bytes.size() != kFileSize || std::memcmp(bytes.data(), kMagic, 8) != 0) return std::nullopt;
  size_t pos = 8;
  if (get(bytes, pos, 8) != fnv1a64(rom)) return std::nullopt;
  // A separate cursor for the checksum, so that pos stays on the first field after the ROM hash.
  size_t end = kFileSize - 8;
  if (get(bytes, end, 8) != fnv1a64(bytes.first(kFileSize - 8))) return std::nullopt;
  machine::LoaderState state;
  state.keyword_keys = bytes[pos++] != 0;
  std::memcpy(state.machine.ram.data(), bytes.data() + pos, kRamSize);
  pos += kRamSize;
  for (uint16_t& r : state.machine.regs) r = static_cast<uint16_t>(get(bytes, pos, 2));
  state.machine.tstates = static_cast<uint32_t>(get(bytes, pos, 4));
  state.machine.int_due = bytes[pos++] != 0;
  state.machine.frames = get(bytes, pos, 8);
  state.machine.border = bytes[pos++];
  // Not stored in the file; set only once all the checks have passed.
  state.machine.valid = true;
  return state;
}

// The first variable that is set and not empty wins; with none, the empty result turns caching
// off. The ROM's hash is part of the name, so different ROMs do not overwrite each other's file.
std::string loader_cache_path(std::span<const uint8_t> rom) {
  std::string dir;
  if (const char* d = std::getenv("TAPELOOM_CACHE_DIR"); d != nullptr && *d != '\0') {
    dir = d;
  } else if (const char* x = std::getenv("XDG_CACHE_HOME"); x != nullptr && *x != '\0') {
    dir = std::string(x) + "/tapeloom";
  } else if (const char* h = std::getenv("HOME"); h != nullptr && *h != '\0') {
    dir = std::string(h) + "/.cache/tapeloom";
  } else {
    return "";
  }
  char name[48];
  std::snprintf(name, sizeof name, "/loader-%016llx.bin", static_cast<unsigned long long>(fnv1a64(rom)));
  return dir + name;
}

// On a cache hit m is not touched, so a caller must take the state from the result and not from m.
machine::LoaderState loader_state(machine::Spectrum& m, std::span<const uint8_t> rom) {
  const std::string path = loader_cache_path(rom);
  if (!path.empty()) {
    try {
      const std::vector<uint8_t> bytes = read_input_file(path, "cache", kFileSize + 1);
      // A file that does not decode falls through to prepare_loader() and is then replaced.
      if (std::optional<machine::LoaderState> state = decode_loader_state(bytes, rom)) return *state;
    } catch (const Error&) {
      // No cache yet, or one that cannot be read: made below.
    }
  }
  const machine::LoaderState state = machine::prepare_loader(m);
  if (!path.empty()) {
    try {
      std::error_code ignored;
      // The error code is dropped because the state is returned whether or not the directory could
      // be made.
      std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
      OutputFile file(path);
      file.write(encode_loader_state(state, rom));
      file.commit();
    } catch (const Error&) {
      // A cache that cannot be written only costs the next run the boot.
    }
  }
  return state;
}

}  // namespace tapeloom::run
