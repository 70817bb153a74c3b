// In-memory input and output, for tests, the fuzzer and the lister.

#ifndef TAPELOOM_CLI_MEMORY_IO_H_
#define TAPELOOM_CLI_MEMORY_IO_H_

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "tapeloom.h"

namespace tapeloom {

/// A source over a string. Reads hand out at most `chunk` bytes each, so that
/// tests can show that nothing depends on where a read ends.
class MemorySource : public Source {
 public:
  explicit MemorySource(std::string_view data, bool seekable = true, size_t chunk = 4096)
      : data_(data), seekable_(seekable), chunk_(chunk) {}

  size_t read(uint8_t* buf, size_t max) override {
    const size_t n = std::min({max, chunk_, data_.size() - pos_});
    std::memcpy(buf, data_.data() + pos_, n);
    pos_ += n;
    return n;
  }
  bool rewind() override {
    if (!seekable_) return false;
    pos_ = 0;
    return true;
  }

 private:
  std::string data_;
  bool seekable_;
  size_t chunk_;
  size_t pos_ = 0;
};

/// A sink that keeps every byte written.
class MemorySink : public Sink {
 public:
  void write(std::span<const uint8_t> bytes) override {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace tapeloom

#endif  // TAPELOOM_CLI_MEMORY_IO_H_
