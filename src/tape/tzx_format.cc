#include "tape/tzx_format.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "tape/tap_format.h"

namespace tapeloom {

bool is_tzx(std::span<const uint8_t> file) {
  return file.size() >= 8 && std::equal(kTzxHeader.begin(), kTzxHeader.begin() + 8, file.begin());
}

void write_tzx_header(Sink& out) { out.write(kTzxHeader); }

void write_tzx_block(Sink& out, uint8_t flag, std::span<const uint8_t> content) {
  uint8_t head[3];
  head[0] = kTzxStandardBlock;
  put_le16(head + 1, kTzxPause);
  out.write(head);
  write_block(out, flag, content);
}

std::vector<uint8_t> tzx_to_tap(std::span<const uint8_t> file) {
  if (!is_tzx(file)) throw Error("not a TZX image: it does not start with \"ZXTape!\"");
  if (file.size() < kTzxHeader.size()) throw Error("the TZX image ends inside its header");
  std::vector<uint8_t> tap;
  size_t at = kTzxHeader.size();
  size_t number = 1;
  while (at < file.size()) {
    const uint8_t id = file[at];
    char name[64];
    std::snprintf(name, sizeof name, "TZX block %zu (ID 0x%02X) at offset %zu", number, id, at);
    const size_t left = file.size() - at - 1;
    // The length of the body after the ID, once `fixed` bytes of it are read.
    const auto body = [&](size_t fixed, size_t length_bytes) -> size_t {
      if (left < fixed) throw Error(std::string(name) + ": the file ends inside the block");
      // The length field is the last `length_bytes` of the fixed part.
      const uint8_t* field = &file[at + 1 + fixed - length_bytes];
      const size_t length = length_bytes == 0 ? 0 : length_bytes == 1 ? field[0] : get_le16(field);
      if (left - fixed < length) throw Error(std::string(name) + ": the block runs past the end of the file");
      return fixed + length;
    };
    size_t size = 0;
    switch (id) {
      case kTzxStandardBlock:
        size = body(4, 2);  // pause, then the length of the data
        {
          uint8_t length[2];
          put_le16(length, static_cast<unsigned>(size - 4));
          tap.insert(tap.end(), length, length + 2);
          tap.insert(tap.end(), file.begin() + static_cast<std::ptrdiff_t>(at + 5),
                     file.begin() + static_cast<std::ptrdiff_t>(at + 1 + size));
        }
        break;
      case 0x20: size = body(2, 0); break;
      case 0x21: size = body(1, 1); break;
      case 0x22: size = 0; break;
      case 0x30: size = body(1, 1); break;
      case 0x32: size = body(2, 2); break;
      case 0x5A: size = body(9, 0); break;
      default:
        throw Error(std::string(name) + ": a block of this kind is not read");
    }
    at += 1 + size;
    ++number;
  }
  return tap;
}

}  // namespace tapeloom
