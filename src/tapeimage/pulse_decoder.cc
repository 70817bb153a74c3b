#include "tapeimage/pulse_decoder.h"

namespace tapeloom::tapeimage {
namespace {

/// The pilot pulses a block needs before its sync, as the ROM's loader.
constexpr uint32_t kMinPilot = 256;
/// The most bytes of one .TAP block (its length field has 16 bits).
constexpr size_t kMaxBlock = 0xFFFF;

/// Whether `tstates` is within a fifth of `pilot`.
bool near(uint32_t tstates, uint32_t pilot) {
  const uint64_t t = tstates, p = pilot;
  return t * 5 >= p * 4 && t * 5 <= p * 6;
}

}  // namespace

void PulseDecoder::restart(uint32_t tstates) {
  state_ = State::seeking;
  pilot_ = tstates;
  pilot_count_ = 1;
}

void PulseDecoder::pulse(uint32_t tstates) {
  const uint64_t t = tstates, p = pilot_;
  switch (state_) {
    case State::seeking:
      if (pilot_count_ > 0 && near(tstates, pilot_)) {
        ++pilot_count_;
        pilot_ = static_cast<uint32_t>((p * 7 + t) / 8);
      } else if (pilot_count_ >= kMinPilot && t * 10 < p * 6) {
        state_ = State::sync;  // this pulse is the first of the sync
      } else {
        restart(tstates);
      }
      return;
    case State::sync:
      state_ = State::data;
      first_half_ = 0;
      byte_ = 0;
      bits_ = 0;
      block_start_ = tap_.size();
      tap_.insert(tap_.end(), {0, 0});
      return;
    case State::data:
      if (t * 10 > p * 9) {
        finish();
        restart(tstates);
        return;
      }
      if (first_half_ == 0) {
        first_half_ = tstates;
        return;
      }
      byte_ = static_cast<uint8_t>(byte_ << 1 | ((first_half_ + t) * 100 > p * 118 ? 1 : 0));
      first_half_ = 0;
      if (++bits_ == 8) {
        tap_.push_back(byte_);
        bits_ = 0;
        if (tap_.size() - block_start_ - 2 == kMaxBlock) {
          finish();
          pilot_count_ = 0;
        }
      }
      return;
  }
}

void PulseDecoder::end() {
  if (state_ == State::data) finish();
  state_ = State::seeking;
  pilot_count_ = 0;
}

void PulseDecoder::finish() {
  state_ = State::seeking;
  const size_t length = tap_.size() - block_start_ - 2;
  if (length == 0) {
    tap_.resize(block_start_);
    return;
  }
  tap_[block_start_] = static_cast<uint8_t>(length);
  tap_[block_start_ + 1] = static_cast<uint8_t>(length >> 8);
}

}  // namespace tapeloom::tapeimage
