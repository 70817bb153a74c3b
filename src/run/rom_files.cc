/*
 * Reads the ROM files that the settings name and refuses combinations the chosen machine cannot
 * run. For the 128, both sources (two files, or one split in half) end up as the same two images,
 * which are then checked by content, not by name.
 */
#include "run/rom_files.h"

#include <filesystem>
#include <span>

#include "machine/session.h"
#include "machine/spectrum.h"
#include "run/tape_input.h"
#include "tapeloom.h"

namespace tapeloom::run {
namespace {

/// The bytes of both of the 128's ROMs in one file.
constexpr size_t kRomPairSize = 2 * machine::kRomSize;

/// The ROM file `name` for the 128, 16384 bytes or (when `pair_allowed`)
/// 32768; `which` names it in the messages ("ROM 0").
std::vector<uint8_t> read_128_file(const std::string& name, bool pair_allowed, const char* which) {
  std::vector<uint8_t> rom = read_input_file(name, "ROM", kMaxInputFile);
  if (rom.size() == machine::kRomSize) return rom;
  if (pair_allowed && rom.size() == kRomPairSize) return rom;
  throw Error("The " + std::string(which) + " file `" + name + "' holds " + std::to_string(rom.size()) +
              " bytes; each of the 128's ROMs has 16384" + (pair_allowed ? " (or 32768 for both in one file)." : "."));
}

}  // namespace

RomImages read_roms(const RunSettings& settings) {
  RomImages roms;
  if (settings.machine == MachineKind::spectrum48) {
    try {
      roms.rom0 = read_rom_file(settings.rom, !settings.rom_named);
    } catch (const Error&) {
      std::error_code ignored;
      // The error_code form does not throw: for a file that cannot be sized it returns a value
      // that is not 32768, so the reader's own error is passed on below.
      if (std::filesystem::file_size(settings.rom, ignored) == kRomPairSize) {
        throw Error("The ROM file `" + settings.rom + "' holds 32768 bytes, the 128's two ROMs: run it with -m 128.");
      }
      throw;
    }
    return roms;
  }
  // A double-size file is accepted only when no second name was given, since it fills both places.
  const bool one_file = settings.rom1.empty();
  std::vector<uint8_t> first = read_128_file(settings.rom, one_file, "ROM 0");
  if (one_file) {
    if (first.size() != kRomPairSize) {
      throw Error("The ROM file `" + settings.rom +
                  "' is one ROM; the 128 needs two: ROM 0 and ROM 1 (-R twice, or one 32768-byte file).");
    }
    // The upper half must be copied out before the resize below cuts it off.
    roms.rom1.assign(first.begin() + machine::kRomSize, first.end());
    first.resize(machine::kRomSize);
  } else {
    roms.rom1 = read_128_file(settings.rom1, false, "ROM 1");
  }
  roms.rom0 = std::move(first);
  const std::string& rom1_name = one_file ? settings.rom : settings.rom1;
  // ROM 0 is checked first, so two files given in the wrong order get the message that states the
  // right order.
  if (machine::is_basic_rom(roms.rom0)) {
    throw Error("The ROM file `" + settings.rom +
                "' is a 48K BASIC where the 128's ROM 0 belongs: give ROM 0, then ROM 1.");
  }
  if (!machine::is_basic_rom(roms.rom1)) {
    throw Error("The ROM file `" + rom1_name + "' holds no Spectrum BASIC where the 128's ROM 1 belongs.");
  }
  return roms;
}

}  // namespace tapeloom::run
