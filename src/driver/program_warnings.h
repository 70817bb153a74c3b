// The warnings about a whole program, given once its conversion has
// succeeded: the lines that the 48K's editor would refuse (counted when -c
// is not given), and a start that does not do what it seems to: an empty
// program, or an auto-start line that names no line of the program.

#ifndef TAPELOOM_DRIVER_PROGRAM_WARNINGS_H_
#define TAPELOOM_DRIVER_PROGRAM_WARNINGS_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "tapeloom.h"

namespace tapeloom {

/// The warning about `count` lines (at least 1) that the 48K's editor (the
/// 128's, with `machine_128`) would refuse, the first of them on source line
/// `first`.
std::string refused_lines_warning(int count, int first, bool machine_128 = false);

/// The warning about how the program in `image` starts, or none. An empty
/// image does nothing (and as a tape it does not even load); an auto-start
/// line that is no line of the program starts it at the next line, as the
/// ROM's GO TO does, or, with no line after it, does nothing.
std::optional<std::string> start_warning(std::span<const uint8_t> image, const Settings& settings);

}  // namespace tapeloom

#endif  // TAPELOOM_DRIVER_PROGRAM_WARNINGS_H_
