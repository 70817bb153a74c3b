/*
 * Turns a +3DOS file of a BASIC program into a .TAP image that holds that one program, so the tape
 * lister can list it unchanged, and afterwards adds -3 to the listing's options line. A header
 * that holds no program, or promises more bytes than follow it, ends the run with an Error.
 * Mismatches that still leave the program readable become notes, and the caller counts a listing
 * with such notes as inexact.
 */
#include "list/plus3_reader.h"

#include <cstdio>

#include "cli/memory_io.h"
#include "list/tap_reader.h"
#include "tape/plus3_format.h"
#include "tape/tap_format.h"
#include "tape/tape.h"

namespace tapeloom::list {
namespace {

/// `value` as 0x and two hexadecimal digits.
std::string hex_byte(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value & 0xFF);
  return text;
}

}  // namespace

// Decoding comes first because it refuses a file shorter than the 128-byte header; taking the
// first 128 bytes and the subtraction for `follow` both rely on that.
Plus3File read_plus3(std::span<const uint8_t> file) {
  const Plus3Header header = decode_plus3_header(file);
  Plus3File read;
  const uint8_t sum = plus3_checksum(file.first<kPlus3HeaderSize>());
  if (sum != header.checksum) {
    read.notes.push_back("the +3DOS header's checksum is " + hex_byte(header.checksum) + ", but its bytes sum to " +
                         hex_byte(sum));
  }
  if (header.type != kProgramType) {
    throw Error("the +3DOS file holds a " + file_kind(header.type) + " (type " + std::to_string(header.type) +
                "), not a program: nothing to list");
  }
  const size_t follow = file.size() - kPlus3HeaderSize;
  // Must stand before the subspan below, which needs header.length bytes behind the header. A
  // 133-byte file whose header gives 6 has only 5 and is refused.
  if (follow < header.length) {
    throw Error("the +3DOS header gives the length " + std::to_string(header.length) + ", but only " +
                std::to_string(follow) + " bytes follow it");
  }
  // Extra bytes do no harm to the program: only header.length bytes go on the tape, so padding is
  // noted and left out.
  if (header.file_length != file.size()) {
    read.notes.push_back("the +3DOS header gives the file length " + std::to_string(header.file_length) +
                         ", but the file has " + std::to_string(file.size()) + " bytes");
  }
  read.description = "# +3DOS file, issue " + std::to_string(header.issue) + ", version " +
                     std::to_string(header.version) + ", " + std::to_string(header.file_length) +
                     " bytes with its header: a program of " + std::to_string(header.length) + " bytes, " +
                     (header.param1 >= kNoAutostart ? std::string("no auto-start line")
                                                    : "auto-start line " + std::to_string(header.param1)) +
                     ", variables at offset " + std::to_string(header.param2) + ", checksum " +
                     hex_byte(header.checksum) + "\n";
  // The name is empty, so the listing gets no -n option. The start line goes over as it stands,
  // even where the description calls it none.
  std::array<uint8_t, kHeaderSize> tape_header = encode_header({.type = kProgramType,
                                                                .name = name_field(""),
                                                                .data_length = header.length,
                                                                .param1 = header.param1,
                                                                .param2 = header.param2});
  MemorySink sink;
  write_tape(sink, tape_header, file.subspan(kPlus3HeaderSize, header.length));
  read.tap = sink.bytes();
  return read;
}

std::string with_plus3_option(const std::string& text) {
  std::string marked = text;
  const size_t heading = marked.find("# program \"");
  if (heading == std::string::npos) return marked;
  const size_t after = marked.find('\n', heading);
  if (after == std::string::npos) return marked;
  constexpr std::string_view kOptions = "# tapeloom ";
  // With options present, "# tapeloom -a 10" becomes "# tapeloom -a 10 -3". Otherwise a new line
  // goes straight under the heading, ahead of the scan's comments.
  if (marked.compare(after + 1, kOptions.size(), kOptions) == 0) {
    marked.insert(marked.find('\n', after + 1), " -3");
  } else {
    marked.insert(after + 1, "# tapeloom -3\n");
  }
  return marked;
}

}  // namespace tapeloom::list
