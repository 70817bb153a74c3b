// The output: a .TAP (or TZX) tape image of the program (its header block and data
// block, see tape/tap_format.h) followed by the blocks added with -b and -S,
// or with -r the bare program image.

#ifndef TAPELOOM_TAPE_TAPE_H_
#define TAPELOOM_TAPE_TAPE_H_

#include <array>
#include <span>
#include <string_view>

#include "tapeloom.h"

namespace tapeloom {

/// Fills `header` as SAVE "name" LINE startline does for a program of
/// `length` bytes with no variables: type 0, `name` (at most 10 characters
/// kept) padded with blanks, the length, the auto-start line (kNoAutostart:
/// none) and the length again.
void fill_program_header(std::array<uint8_t, kHeaderSize>& header, std::string_view name, size_t length,
                         uint16_t startline);

/// Fills `header` as SAVE "name" CODE address,length does: type 3, `name`
/// (at most 10 characters kept) padded with blanks, the length, the address
/// and kCodeParam2.
void fill_code_header(std::array<uint8_t, kHeaderSize>& header, std::string_view name, size_t length,
                      unsigned address);

/// Writes a tape image to `out`: the program's `header` and `image` as its
/// header and data blocks, then each of `blocks`; as a .TAP image, or with
/// `tzx` as a TZX image of the same blocks (tape/tzx_format.h).
void write_tape(Sink& out, std::span<const uint8_t, kHeaderSize> header, std::span<const uint8_t> image,
                std::span<const AddedBlock> blocks = {}, bool tzx = false);

/// Writes the program image to `out`: as a tape image when `output_tap`
/// (`headerbuf` filled from the image length, `speccy_filename` as
/// read_tape_name reads it, and `startline`), each of `blocks` after it, a
/// TZX image with `output_tzx`, a +3DOS file with `output_plus3`
/// (tape/plus3_format.h), else raw (the options refuse blocks with -r). A
/// name cut to fit is warned about through `warn`, when one is given.
void write_output(const Settings& settings, ProgramImage& program, Sink& out, const Warn& warn = {});

}  // namespace tapeloom

#endif  // TAPELOOM_TAPE_TAPE_H_
