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

void fill_program_header(std::array<uint8_t, kHeaderSize>& header, std::string_view name, size_t length,
                         uint16_t startline) {
  header[kHeaderType] = kProgramType;
  put_name(header.data(), name);
  put_le16(&header[kHeaderDataLength], static_cast<unsigned>(length));
  put_le16(&header[kHeaderParam1], startline);
  put_le16(&header[kHeaderParam2], static_cast<unsigned>(length));
}

void fill_code_header(std::array<uint8_t, kHeaderSize>& header, std::string_view name, size_t length,
                      unsigned address) {
  header[kHeaderType] = kCodeType;
  put_name(header.data(), name);
  put_le16(&header[kHeaderDataLength], static_cast<unsigned>(length));
  put_le16(&header[kHeaderParam1], address);
  put_le16(&header[kHeaderParam2], kCodeParam2);
}

void write_tape(Sink& out, std::span<const uint8_t, kHeaderSize> header, std::span<const uint8_t> image,
                std::span<const AddedBlock> blocks) {
  write_block(out, kHeaderFlag, header);
  write_block(out, kDataFlag, image);
  for (const AddedBlock& block : blocks) {
    write_block(out, kHeaderFlag, block.header);
    write_block(out, kDataFlag, block.data);
  }
}

void write_output(const Settings& settings, ProgramImage& program, Sink& out) {
  if (!settings.output_tap) {
    out.write(program.image());
    return;
  }
  fill_program_header(program.headerbuf, settings.speccy_filename, program.fileptr, settings.startline);
  write_tape(out, program.headerbuf, program.image(), program.blocks);
}

}  // namespace tapeloom
