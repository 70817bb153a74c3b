/*
 * Chooses the output form for a finished program and writes it to the sink. write_output picks
 * raw, +3DOS or tape; for a tape it reads the name, fills program.headerbuf and passes it to
 * write_tape, which emits the program's two blocks and then the added ones.
 */
#include "tape/tape.h"

#include "tape/plus3_format.h"
#include "tape/tap_format.h"
#include "tape/tzx_format.h"
#include "translate/tape_name.h"

namespace tapeloom {

void fill_program_header(std::array<uint8_t, kHeaderSize>& header, std::string_view name, size_t length,
                         uint16_t startline) {
  const auto n = static_cast<uint16_t>(length);
  header = encode_header(
      {.type = kProgramType, .name = name_field(name), .data_length = n, .param1 = startline, .param2 = n});
}

void fill_code_header(std::array<uint8_t, kHeaderSize>& header, std::string_view name, size_t length,
                      unsigned address) {
  header = encode_header({.type = kCodeType,
                          .name = name_field(name),
                          .data_length = static_cast<uint16_t>(length),
                          .param1 = static_cast<uint16_t>(address),
                          .param2 = kCodeParam2});
}

void write_tape(Sink& out, std::span<const uint8_t, kHeaderSize> header, std::span<const uint8_t> image,
                std::span<const AddedBlock> blocks, bool tzx) {
  // Both writers are called alike, so the block order below serves either format; only TZX gets a
  // file header, which has to come first.
  const auto put = tzx ? write_tzx_block : write_block;
  if (tzx) write_tzx_header(out);
  put(out, kHeaderFlag, header);
  put(out, kDataFlag, image);
  for (const AddedBlock& block : blocks) {
    put(out, kHeaderFlag, block.header);
    put(out, kDataFlag, block.data);
  }
}

void write_output(const Settings& settings, ProgramImage& program, Sink& out, const Warn& warn) {
  // Tested first, so raw output wins even when output_plus3 is set.
  if (!settings.output_tap) {
    out.write(program.image());
    return;
  }
  if (settings.output_plus3) {
    write_plus3_program(out, program.image(), settings.startline);
    return;
  }
  const std::string_view given = settings.speccy_filename;
  const TapeName name = read_tape_name(given);
  if (name.cut && warn) {
    // name.taken counts bytes of the source text, not tape characters: ten pound signs take 20
    // bytes in UTF-8.
    warn("warning: the tape name `" + std::string(given) + "' is cut to 10 characters: `" +
         std::string(given.substr(0, name.taken)) + "'");
  }
  // Must precede write_tape, which sends headerbuf as it stands.
  fill_program_header(program.headerbuf, name.bytes, program.fileptr, settings.startline);
  write_tape(out, program.headerbuf, program.image(), program.blocks, settings.output_tzx);
}

}  // namespace tapeloom
