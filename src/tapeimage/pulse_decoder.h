// Bytes from the pulses of a tape signal, as the ROM's loader reads them:
// for the blocks of a tape image that hold only pulses (a CSW recording,
// a TZX raw, CSW or generalised data block, a PZX image's pulses and data).
//
// A pulse is the time between two edges of the signal, in T-states of the
// 3.5 MHz clock. A block as SAVE writes it is
//
//   pilot    at least 256 pulses of about one length (2168 T-states)
//   sync     a pulse shorter than 0.6 of the pilot's (667), and one more
//   data     each bit two pulses, a 0 two short ones (855), a 1 two long
//            ones (1710); eight bits a byte, the highest first
//   end      a pulse longer than 0.9 of the pilot's (a pause, a new pilot)
//            or the end of the signal
//
// The lengths are judged against the pilot that was read, as the ROM's
// loader judges them against its own timing: a bit pair longer than 1.18
// of a pilot pulse is a 1 (the midpoint of 0.79 and 1.58). A turbo block
// of other proportions in pulses is not read; one whose data the image
// holds as bytes is taken from them (tapeimage/tape_image.h).

#ifndef TAPELOOM_TAPEIMAGE_PULSE_DECODER_H_
#define TAPELOOM_TAPEIMAGE_PULSE_DECODER_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tapeloom::tapeimage {

/// Reads pulses into .TAP blocks (the length field and the bytes read:
/// flag, content, checksum), appended to the image it was given.
class PulseDecoder {
 public:
  /// A decoder that appends what it reads to `tap`.
  explicit PulseDecoder(std::vector<uint8_t>& tap) : tap_(tap) {}

  /// One pulse of `tstates`.
  void pulse(uint32_t tstates);

  /// The end of the signal (or a gap in it): a block being read ends.
  void end();

 private:
  enum class State { seeking, sync, data };

  /// Ends the block being read: its whole bytes become a .TAP block.
  void finish();

  /// Starts counting a pilot at a pulse of `tstates`.
  void restart(uint32_t tstates);

  std::vector<uint8_t>& tap_;
  State state_ = State::seeking;
  uint32_t pilot_ = 0;       ///< the pilot pulse's length, averaged
  uint32_t pilot_count_ = 0; ///< pilot pulses in a row
  uint32_t first_half_ = 0;  ///< the first pulse of a bit, or 0
  uint8_t byte_ = 0;         ///< the bits of the byte being read
  unsigned bits_ = 0;        ///< how many of them
  size_t block_start_ = 0;   ///< where the block's length field stands in tap_
};

}  // namespace tapeloom::tapeimage

#endif  // TAPELOOM_TAPEIMAGE_PULSE_DECODER_H_
