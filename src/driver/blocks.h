// The blocks that -b and -S add to the tape after the program.
//
// Every block file is read, and refused when it cannot make a loadable block,
// before the output is opened: a run either writes the whole tape or nothing.
// A file is read into a buffer bounded by what a block can hold, so a huge or
// endless file is refused without being read to its end.

#ifndef TAPELOOM_DRIVER_BLOCKS_H_
#define TAPELOOM_DRIVER_BLOCKS_H_

#include <string>
#include <string_view>

#include "tapeloom.h"

namespace tapeloom {

/// The most bytes a block file may hold: the whole address space.
constexpr size_t kMaxBlockFile = 65536;

/// The name a block gets on tape from its file: the last part of the path,
/// without the extension (from its last '.', unless that is its first
/// character), cut to 10 characters.
std::string block_name(std::string_view file);

/// Reads the file of `request` and makes its block: the header as SAVE
/// writes it, and the bytes. A screen whose file name ends in ".png" is made
/// from that picture (screen/png_screen.h), its warnings given through
/// `warn`. Throws Error for a file that cannot be opened or read, is empty,
/// holds more than kMaxBlockFile bytes, runs past address 65535 or past what
/// a tape block holds, or, for a screen, does not hold exactly 6912 bytes or
/// is a PNG that makes no screen.
AddedBlock read_block(const BlockRequest& request, const Warn& warn);

/// Fills the `blocks` of `program` from those of `settings`, in order
/// (warnings about a PNG screen's cells through `warn`), and then checks
/// the program as their loader (tape/loader_check.h), giving its warnings
/// through `warn`.
void add_blocks(const Settings& settings, ProgramImage& program, const Warn& warn);

}  // namespace tapeloom

#endif  // TAPELOOM_DRIVER_BLOCKS_H_
