// Whether the ROM, standing at one of its key waits, waits for a key that
// never comes, or leaves the wait at once.
//
// The ROM waits for a key in two places:
//
//   WAIT-KEY1 (0x15DE)  CALL INPUT-AD, again and again: the input routine
//                       of the current channel (CURCHL, the address after
//                       the output address) gives a character with carry
//                       set. The keyboard's routine, KEY-INPUT, gives one
//                       only when FLAGS bit 5 says a new key is in LAST_K.
//                       The editor, INPUT, SAVE's "press any key" and
//                       "scroll?" come here. Any other channel's routine
//                       returns or reports without a key: INPUT #3 reaches
//                       the printer's input routine, report J.
//   PAUSE-1 (0x1F3D)    the HALT of PAUSE, with BC the count; BC = 0 for
//                       PAUSE 0, which after each interrupt ends when FLAGS
//                       bit 5 is set, however long ago the key came.
//
// Only the keyboard interrupt sets FLAGS bit 5, and only while a key is
// down: with none down and none queued, a wait whose way out needs that bit
// while it is clear lasts for ever.

#ifndef TAPELOOM_MACHINE_KEY_WAIT_H_
#define TAPELOOM_MACHINE_KEY_WAIT_H_

#include <cstdint>

#include "machine/spectrum.h"

namespace tapeloom::machine {

/// Addresses of the ROM's key waits.
constexpr uint16_t kWaitKey = 0x15DE;    ///< WAIT-KEY1, a key is awaited
constexpr uint16_t kPauseLoop = 0x1F3D;  ///< PAUSE-1, the HALT of PAUSE

/// System variables the waits read (addresses).
constexpr uint16_t kFlags = 23611;   ///< FLAGS; bit 5: a new key is in LAST_K
constexpr uint16_t kChans = 23631;   ///< CHANS, the channel area: K first
constexpr uint16_t kCurchl = 23633;  ///< CURCHL, the current channel

/// FLAGS bit 5: a key was pressed that no one has taken yet.
constexpr uint8_t kNewKeyFlag = 0x20;

/// True when the ROM of `m`, at kWaitKey or kPauseLoop with no key down or
/// queued, stays there for ever; false when it goes on by itself (a key
/// still flagged new, a PAUSE with a count, an input routine that is not
/// the keyboard's) and at any other address.
bool waits_for_ever(const Spectrum& m);

}  // namespace tapeloom::machine

#endif  // TAPELOOM_MACHINE_KEY_WAIT_H_
