/*
 * Brings the user's files in and vets them before the machine runs. A tape passes through three
 * steps in order: its bytes are read up to a limit, tap_of_file turns an image or a +3DOS file
 * into .TAP blocks, and check_tape refuses what holds no program header. Failures leave as Error
 * with the file's name in the message.
 */
#include "run/tape_input.h"

#include <algorithm>
#include <memory>

#include "cli/files.h"
#include "list/plus3_reader.h"
#include "machine/spectrum.h"
#include "tape/plus3_format.h"
#include "tape/tap_format.h"
#include "tapeimage/tape_image.h"
#include "tapeloom.h"

namespace tapeloom::run {

std::vector<uint8_t> read_input_file(const std::string& name, const std::string& what, size_t limit) {
  std::vector<uint8_t> bytes;
  bool too_long = false;
  try {
    std::unique_ptr<Source> source = open_input(name);
    std::vector<uint8_t> buf(65536);
    for (size_t got; !too_long && (got = source->read(buf.data(), buf.size())) > 0;) {
      // bytes never grows past limit, so the subtraction cannot wrap. With a limit of 10 and 8
      // bytes held, a read of 3 is more than the 2 left: it is not appended and the loop ends.
      too_long = got > limit - bytes.size();
      if (!too_long) bytes.insert(bytes.end(), buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(got));
    }
  } catch (const Error&) {
    throw Error("Couldn't read the " + what + " file `" + name + "'.");
  }
  // Thrown outside the try block, or the handler above would turn it into "Couldn't read".
  if (too_long) {
    throw Error("The " + what + " file `" + name + "' is longer than " + std::to_string(limit) + " bytes.");
  }
  return bytes;
}

std::vector<uint8_t> read_rom_file(const std::string& name, bool is_default) {
  std::vector<uint8_t> rom;
  try {
    rom = read_input_file(name, "ROM", kMaxInputFile);
  } catch (const Error&) {
    if (!is_default) throw;
    throw Error("Couldn't read the default ROM file `" + name +
                "': install Debian's opense-basic package, which gives it, or name a ROM with -R.");
  }
  if (rom.size() != machine::kRomSize) {
    throw Error("The ROM file `" + name + "' holds " + std::to_string(rom.size()) +
                " bytes; a Spectrum ROM has 16384.");
  }
  return rom;
}

// A file of no known kind comes back unchanged, even when it is no tape at all; check_tape is what
// refuses it.
std::vector<uint8_t> tap_of_file(std::vector<uint8_t> file, const std::string& name) {
  try {
    if (const auto kind = tapeimage::image_kind(file)) return tapeimage::read_tape_image(file, *kind).tap;
    if (is_plus3dos(file)) return list::read_plus3(file).tap;
  } catch (const Error& error) {
    throw Error(name + ": " + error.what());
  }
  return file;
}

void check_tape(std::span<const uint8_t> tape, const std::string& name) {
  std::vector<TapBlock> blocks;
  try {
    blocks = read_tap_blocks(tape);
  } catch (const Error& error) {
    throw Error(name + ": not a .TAP tape image: " + error.what());
  }
  // A program's header: flag 00, 17 bytes of content, file type 0. What
  // follows it is for the ROM's LOAD to judge.
  const bool has_program = std::any_of(blocks.begin(), blocks.end(), [](const TapBlock& block) {
    // The block has to be known as a header before header_of takes its fields.
    return is_header_block(block) && header_of(block).type == kProgramType;
  });
  if (!has_program) throw Error(name + ": the tape holds no BASIC program");
}

}  // namespace tapeloom::run
