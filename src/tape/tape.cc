#include "tape/tape.h"

#include <algorithm>

#include "tape/tap_format.h"

namespace tapeloom {
namespace {

/// Puts `name`, cut to 10 characters and padded with blanks, in the name field.
void put_name(uint8_t* header, std::string_view name) {
  std::fill_n(header + kHeaderName, kMaxSpeccyName, ' ');
  std::copy_n(name.begin(), std::min(name.size(), kMaxSpeccyName), header + kHeaderName);
}

}  // namespace

void fill_header(Conversion& conv) {
  auto& h = conv.program.headerbuf;
  const size_t length = conv.program.fileptr;
  h[kHeaderType] = kProgramType;
  put_name(h.data(), conv.settings.speccy_filename);
  put_le16(&h[kHeaderDataLength], static_cast<unsigned>(length));
  put_le16(&h[kHeaderParam1], conv.settings.startline);
  put_le16(&h[kHeaderParam2], static_cast<unsigned>(length));
}

void fill_code_header(std::array<uint8_t, kHeaderSize>& header, std::string_view name, size_t length,
                      unsigned address) {
  header[kHeaderType] = kCodeType;
  put_name(header.data(), name);
  put_le16(&header[kHeaderDataLength], static_cast<unsigned>(length));
  put_le16(&header[kHeaderParam1], address);
  put_le16(&header[kHeaderParam2], kCodeParam2);
}

void write_output(Conversion& conv, Sink& out) {
  if (!conv.settings.output_tap) {
    out.write(conv.program.image());
    return;
  }
  fill_header(conv);
  write_block(out, kHeaderFlag, conv.program.headerbuf);
  write_block(out, kDataFlag, conv.program.image());
  for (const AddedBlock& block : conv.program.blocks) {
    write_block(out, kHeaderFlag, block.header);
    write_block(out, kDataFlag, block.data);
  }
}

}  // namespace tapeloom
