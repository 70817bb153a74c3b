// Which Spectrum BASIC checks a line.

#ifndef TAPELOOM_CHECK_BASIC_H_
#define TAPELOOM_CHECK_BASIC_H_

#include <cstdint>

namespace tapeloom::check {

/// The BASIC whose check is made: the 48K's ROM, or the 128's ROM 0 (its
/// own commands PLAY and SPECTRUM, the RAM disk's '!', and the rules of its
/// own statement parser for the commands it reads itself).
enum class Basic : uint8_t { spectrum48, spectrum128 };

}  // namespace tapeloom::check

#endif  // TAPELOOM_CHECK_BASIC_H_
