#include "driver/convert.h"

#include <cstring>

#include "driver/source.h"
#include "labels/labels.h"
#include "translate/encode.h"
#include "translate/tokenise.h"

namespace tapeloom {

void convert(Run& run, Source& source) {
  attach_source(run, source);
  run.fileptr = 0;
  run.linenum = -1;
  run.labelend = 0;
  run.label_hash.fill(0);
  run.label_lengths = 0;
  const int passes = run.settings.use_labels ? 2 : 1;
  for (run.passnum = 1; run.passnum <= passes; ++run.passnum) {
    if (run.settings.use_labels) run.linenum = run.settings.autostart - run.settings.autoincr;
    run.srcline = 0;
    if (run.passnum == 2 && !rewind_source(run)) throw Error("Need seekable input for label support");
    while (read_source_line(run)) convert_line(run);
  }
  resolve_startlabel(run);
}

void convert_line(Run& run) {
  size_t body;
  if (run.settings.use_labels) {
    generate_line_number(run);
    body = skip_blanks(run, 0);
    check_no_line_number(run, body);
    if (run.linebuf[body] == '@' && !take_label_definition(run, body)) return;
    if (run.passnum == 1) return;  // pass 1 only numbers lines and collects labels
  } else {
    body = skip_blanks(run, take_line_number(run));
  }
  tokenise_keywords(run, body);
  if (run.settings.use_labels) substitute_labels(run, body);
  restore_rem(run);
  append_line_record(run, encode_line(run, body));
}

void append_line_record(Run& run, size_t n) {
  if (run.fileptr + 4 + n >= kFileBufSize) throw Error("program too big!");
  uint8_t* at = &run.filebuf[run.fileptr];
  at[0] = static_cast<uint8_t>(run.linenum >> 8);
  at[1] = static_cast<uint8_t>(run.linenum & 0xFF);
  at[2] = static_cast<uint8_t>(n & 0xFF);
  at[3] = static_cast<uint8_t>(n >> 8);
  std::memcpy(at + 4, run.outbuf.data(), n);
  run.fileptr += n + 4;
}

}  // namespace tapeloom
