#include "driver/source_head.h"

#include <algorithm>
#include <cstring>

namespace tapeloom {
namespace {

constexpr int kCtrlZ = 0x1A;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

int HeadSource::next_byte() {
  if (pos_ == len_) {
    if (ended_) return -1;
    len_ = input_.read(buf_.data(), buf_.size());
    pos_ = 0;
    if (len_ == 0) {
      ended_ = true;
      return -1;
    }
  }
  return buf_[pos_++];
}

HeadSource::HeadSource(Source& input, const std::function<bool(std::string_view)>& wanted) : input_(input) {
  // A byte-order mark, which the reader steps over, may come in pieces.
  while (len_ < kByteOrderMark.size() && !ended_) {
    const size_t n = input_.read(&buf_[len_], buf_.size() - len_);
    if (n == 0) ended_ = true;
    len_ += n;
  }
  if (len_ >= kByteOrderMark.size() && std::memcmp(buf_.data(), kByteOrderMark.data(), kByteOrderMark.size()) == 0) {
    front_ = kByteOrderMark;
    pos_ = kByteOrderMark.size();
  } else {
    // The carriage returns that the reader drops are not handed on, so the
    // bytes of a program line after them could pass for a mark at the
    // start: one carriage return first keeps them from it.
    front_ = "\r";
  }
  int srcline = 0;
  std::string text;  // the comment line being read, kept once for all of them
  text.reserve(kMaxLookedAt);
  for (;;) {
    int c = next_byte();
    while (c == '\r') c = next_byte();
    if (c < 0) return;
    if (c == kCtrlZ) {
      rest_ = static_cast<char>(c);
      return;
    }
    ++srcline;
    if (c == '\n') {
      ++empty_lines_;
      continue;
    }
    if (c != '#') {  // the first program line
      rest_ = static_cast<char>(c);
      return;
    }
    text.assign("#");
    bool looked_at = true;
    for (c = next_byte(); c >= 0 && c != '\n' && c != kCtrlZ && c != 0; c = next_byte()) {
      if (c == '\r') continue;
      if (text.size() < kMaxLookedAt) text += static_cast<char>(c);
      else looked_at = false;
    }
    if (c == 0 || c == kCtrlZ) {  // the reader refuses the NUL, or ends at the Ctrl-Z, on this line
      rest_ = "#";
      rest_ += static_cast<char>(c);
      return;
    }
    if (looked_at && line_number_ == 0 && wanted(text)) {
      line_ = text;
      line_number_ = srcline;
    }
    if (c < 0) {
      rest_ = "#";
      return;
    }
    ++empty_lines_;
  }
}

size_t HeadSource::read(uint8_t* buf, size_t max) {
  if (passthrough_) return input_.read(buf, max);
  size_t n = 0;
  while (n < max && front_pos_ < front_.size()) buf[n++] = static_cast<uint8_t>(front_[front_pos_++]);
  for (; n < max && empty_lines_ > 0; --empty_lines_) buf[n++] = '\n';
  while (n < max && rest_pos_ < rest_.size()) buf[n++] = static_cast<uint8_t>(rest_[rest_pos_++]);
  const size_t kept = std::min(max - n, len_ - pos_);
  std::memcpy(buf + n, buf_.data() + pos_, kept);
  pos_ += kept;
  n += kept;
  if (n > 0 || ended_) return n;
  return input_.read(buf, max);
}

bool HeadSource::rewind() {
  if (!input_.rewind()) return false;
  passthrough_ = true;
  return true;
}

}  // namespace tapeloom
