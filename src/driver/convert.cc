#include "driver/convert.h"

#include "driver/source.h"
#include "labels/labels.h"
#include "tape/line_record.h"
#include "translate/characters.h"
#include "translate/encode.h"
#include "translate/escapes.h"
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
  // Labels mode reads every line twice; its warning is given in pass 2.
  decode_characters(run, !run.settings.use_labels || run.passnum == 2);
  size_t body;
  if (run.settings.use_labels) {
    generate_line_number(run);
    body = skip_blanks(run, 0);
    check_no_line_number(run.line_view(body));
    if (run.linebuf[body] == '@' && !take_label_definition(run, body)) return;
    if (run.passnum == 1) return;  // pass 1 only numbers lines and collects labels
  } else {
    body = skip_blanks(run, take_line_number(run));
  }
  tokenise_keywords(run, body);
  check_byte_escapes(run, body);
  if (run.settings.use_labels) substitute_labels(run, body);
  restore_rem(run);
  append_line_record(run, encode_line(run, body));
}

void append_line_record(Run& run, size_t n) {
  if (run.fileptr + kRecordHead + n >= kFileBufSize) throw Error("program too big!");
  put_line_record(&run.filebuf[run.fileptr], static_cast<unsigned>(run.linenum), run.outbuf.data(), n);
  run.fileptr += kRecordHead + n;
}

}  // namespace tapeloom
