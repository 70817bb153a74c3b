// The pulse decoder on signals made here: the ROM's timing, the same with
// the jitter of a sampled recording, a faster loader of the same
// proportions, and the signals that hold no block.

#include "tapeimage/pulse_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tapeloom::tapeimage {
namespace {

using Bytes = std::vector<uint8_t>;

/// The lengths of one block's signal in T-states, SAVE's at `scale` = 1.
struct Timing {
  uint32_t pilot = 2168, sync1 = 667, sync2 = 735, zero = 855, one = 1710;
  uint32_t pilot_pulses = 3223;
};

/// Feeds `decoder` the signal of `bytes` with `timing`, each pulse moved
/// by up to `jitter` T-states (a fixed pattern, as sampling moves edges).
void play(PulseDecoder& decoder, const Bytes& bytes, const Timing& timing, int jitter = 0) {
  int step = 0;
  const auto pulse = [&](uint32_t t) {
    const int moved = jitter == 0 ? 0 : (step++ * 37) % (2 * jitter + 1) - jitter;
    decoder.pulse(static_cast<uint32_t>(static_cast<int>(t) + moved));
  };
  for (uint32_t i = 0; i < timing.pilot_pulses; ++i) pulse(timing.pilot);
  pulse(timing.sync1);
  pulse(timing.sync2);
  for (const uint8_t byte : bytes) {
    for (int bit = 7; bit >= 0; --bit) {
      const uint32_t t = (byte >> bit) & 1 ? timing.one : timing.zero;
      pulse(t);
      pulse(t);
    }
  }
}

/// A .TAP block of `bytes`.
Bytes tap_block(const Bytes& bytes) {
  Bytes block = {static_cast<uint8_t>(bytes.size()), static_cast<uint8_t>(bytes.size() >> 8)};
  block.insert(block.end(), bytes.begin(), bytes.end());
  return block;
}

TEST(PulseDecoder, BlocksComeBackByteForByte) {
  const Bytes header = {0x00, 0x00, 'h', 'i', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 5, 0, 10, 0, 5, 0, 0x0B};
  const Bytes data = {0xFF, 0x00, 0x0A, 0x01, 0x00, 0x0D, 0xF9};
  Timing turbo;  // a loader twice as fast, of the ROM's proportions
  turbo.pilot /= 2, turbo.sync1 /= 2, turbo.sync2 /= 2, turbo.zero /= 2, turbo.one /= 2;
  struct Case {
    const char* what;
    Timing timing;
    int jitter;
  };
  for (const Case& c : {Case{"the ROM's timing", Timing{}, 0}, Case{"sampled at 44.1 kHz", Timing{}, 79},
                        Case{"twice as fast", turbo, 20}}) {
    SCOPED_TRACE(c.what);
    Bytes tap;
    PulseDecoder decoder(tap);
    play(decoder, header, c.timing, c.jitter);
    decoder.pulse(3'500'000);  // the pause between the blocks
    Timing data_timing = c.timing;
    data_timing.pilot_pulses = 1000;
    play(decoder, data, data_timing, c.jitter);
    decoder.end();
    Bytes want = tap_block(header);
    const Bytes second = tap_block(data);
    want.insert(want.end(), second.begin(), second.end());
    EXPECT_EQ(tap, want);
  }
}

TEST(PulseDecoder, ANewPilotRightAfterTheDataEndsTheBlock) {
  Bytes tap;
  PulseDecoder decoder(tap);
  play(decoder, {0xFF, 0x12}, Timing{});
  play(decoder, {0x00, 0x34}, Timing{});
  decoder.end();
  EXPECT_EQ(tap, (Bytes{2, 0, 0xFF, 0x12, 2, 0, 0x00, 0x34}));
}

TEST(PulseDecoder, SignalsWithoutABlockGiveNothing) {
  Timing short_pilot;
  short_pilot.pilot_pulses = 200;
  Bytes tap;
  PulseDecoder decoder(tap);
  play(decoder, {0xFF, 0x12}, short_pilot);  // a pilot too short for the ROM
  decoder.end();
  play(decoder, {}, Timing{});  // a pilot and sync, then nothing
  decoder.end();
  for (uint32_t t = 1; t < 5000; t += 3) decoder.pulse(t * 7919 % 4000 + 1);  // noise
  decoder.end();
  EXPECT_TRUE(tap.empty()) << tap.size();
}

}  // namespace
}  // namespace tapeloom::tapeimage
