/*
 * Walks the image from head to head by the length fields, checking each length before taking
 * views; the spans in the result point into the image and are valid only while its bytes live.
 */
#include "tape/line_record.h"

#include "tapeloom.h"

namespace tapeloom {

std::vector<LineRecord> split_line_records(std::span<const uint8_t> image, const std::string& where) {
  std::vector<LineRecord> records;
  size_t at = 0;
  while (at < image.size()) {
    const size_t left = image.size() - at;
    const std::string record_at = "the line record at offset " + std::to_string(at);
    if (left < 4) {
      throw Error(where + "the program ends inside " + record_at + " (" + std::to_string(left) +
                  (left == 1 ? " byte" : " bytes") + " of its 4-byte head)");
    }
    LineRecord record;
    record.offset = at;
    record.number = (image[at] << 8) | image[at + 1];
    const size_t n = image[at + 2] | (image[at + 3] << 8);
    const std::string line = " (line " + std::to_string(record.number) + ")";
    if (n == 0) throw Error(where + record_at + line + " has length 0");
    // The head check above ensures left is at least 4, so this subtraction can't wrap.
    if (n > left - 4) {
      throw Error(where + record_at + line + " has length " + std::to_string(n) +
                  ", which runs past the program's end (" + std::to_string(left - 4) + " bytes follow)");
    }
    record.record = image.subspan(at, n + 4);
    // Needs n to be nonzero. With n = 5 the body is 4 bytes and the last byte is at + 8.
    record.body = image.subspan(at + 4, n - 1);
    record.last = image[at + 3 + n];
    records.push_back(record);
    at += n + 4;
  }
  return records;
}

}  // namespace tapeloom
