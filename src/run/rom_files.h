// The ROM files of a run: the 48K's one ROM, or the 128's two (ROM 0, its
// editor and menus, then ROM 1, its 48K BASIC), given as two files or as
// one of 32768 bytes holding ROM 0 and then ROM 1.
//
// A file of the wrong size, one ROM where the 128 needs two, a 48K BASIC
// given as the 128's ROM 0, a ROM 1 that is no BASIC, and the 128's pair
// given for the 48K are refused with a message naming the file.

#ifndef TAPELOOM_RUN_ROM_FILES_H_
#define TAPELOOM_RUN_ROM_FILES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "run/run_options.h"

namespace tapeloom::run {

/// The ROMs of a run: `rom1` is empty on the 48K.
struct RomImages {
  std::vector<uint8_t> rom0;  ///< the 48K's ROM, or the 128's ROM 0
  std::vector<uint8_t> rom1;  ///< the 128's ROM 1
};

/// The ROMs `settings` names for its machine (see above). Throws Error
/// with the message for the user.
RomImages read_roms(const RunSettings& settings);

}  // namespace tapeloom::run

#endif  // TAPELOOM_RUN_ROM_FILES_H_
