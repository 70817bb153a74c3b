// What tapeloom-run loads: the files read with a limit, a tape image or a
// +3DOS file made a .TAP image, and the tape checked before the machine
// sees it.
//
// The tape's blocks are read with the lister's reader, so a file that is no
// .TAP image, a block cut short and a tape without a program header are
// refused with a message before anything runs. What is in the blocks is for
// the ROM's own LOAD to judge: a bad checksum or a data block shorter than
// its header says ends in "R Tape loading error", a header without its data
// block in a wait for another block.

#ifndef TAPELOOM_RUN_TAPE_INPUT_H_
#define TAPELOOM_RUN_TAPE_INPUT_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tapeloom::run {

/// The largest tape or ROM file read: far more than a Spectrum's memory
/// holds, small enough that an endless file (a device) ends with a message.
constexpr size_t kMaxInputFile = 16 * 1024 * 1024;

/// The bytes of the file `name` ("-" is standard input), at most `limit`
/// of them. Throws Error "Couldn't read the WHAT file `NAME'." when it cannot
/// be read, and "The WHAT file `NAME' is longer than LIMIT bytes." when
/// it holds more.
std::vector<uint8_t> read_input_file(const std::string& name, const std::string& what, size_t limit);

/// The 16384 bytes of the ROM file `name`. Throws Error as read_input_file
/// does, and "The ROM file `NAME' holds N bytes; a Spectrum ROM has 16384."
/// for any other size. When `is_default` (no -R named the file) a file that
/// cannot be read is "Couldn't read the default ROM file `NAME': install
/// Debian's opense-basic package, which gives it, or name a ROM with -R."
std::vector<uint8_t> read_rom_file(const std::string& name, bool is_default);

/// The .TAP image of the tape file `file` named `name`: a TZX, PZX or CSW
/// image read through libspectrum (tapeimage/tape_image.h), the program of
/// a +3DOS file on a tape of its own, anything else as it is. Throws Error
/// (the message begins with `name`) for an image that cannot be read.
std::vector<uint8_t> tap_of_file(std::vector<uint8_t> file, const std::string& name);

/// Throws Error unless `tape` is a .TAP image holding a program header; the
/// message begins with `name`.
void check_tape(std::span<const uint8_t> tape, const std::string& name);

}  // namespace tapeloom::run

#endif  // TAPELOOM_RUN_TAPE_INPUT_H_
