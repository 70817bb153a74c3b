#include "driver/convert.h"

#include <cstring>

#include "check/check_line.h"
#include "driver/source.h"
#include "labels/labels.h"
#include "tape/line_record.h"
#include "translate/characters.h"
#include "translate/encode.h"
#include "translate/escapes.h"
#include "translate/tokenise.h"

namespace tapeloom {

namespace {

/// Labels mode: every character of the line stands at its own index until
/// the references are replaced (the REM comment behind its cut included).
void start_columns(Run& run) {
  const auto* line = reinterpret_cast<const char*>(run.lines.linebuf.data());
  size_t end = std::strlen(line);
  if (run.lines.remptr != LineBuffers::kNoRem) end = run.lines.remptr + 1 + std::strlen(line + run.lines.remptr + 1);
  for (size_t i = 0; i <= end; ++i) run.lines.linecol[i] = static_cast<uint16_t>(i);
}

/// With -c: checks the encoded line of `n` bytes (from `body` in `linebuf`)
/// as the 48K's editor would, and notes the message of a refused line in
/// `refusals`.
void check_encoded_line(Run& run, size_t body, size_t n) {
  const check::LineVerdict verdict = check::check_line({run.lines.outbuf.data(), n});
  if (verdict.accepted) return;
  encode_line_columns(run, body);
  size_t pos = run.lines.outcol[verdict.stored_offset];
  if (run.settings.use_labels) pos = run.lines.linecol[pos];
  // The physical line the position falls in, for a line continued by '\';
  // a line put in place by load_line is one piece.
  size_t start = 1;
  int line = run.lines.srcline;
  for (size_t piece = run.lines.pieces; piece > 0; --piece) {
    if (run.lines.piece_start[piece - 1] <= pos || piece == 1) {
      start = run.lines.piece_start[piece - 1];
      line = run.lines.piece_line[piece - 1];
      break;
    }
  }
  // Columns count characters, as every message's columns do
  // (translate/characters.h), from the physical line's start.
  const size_t column = column_of(run, pos) - column_of(run, start) + 1;
  std::string what = "Spectrum line " + std::to_string(run.lines.linenum) + ", statement " +
                     std::to_string(verdict.statement) + ", column " + std::to_string(column);
  if (line != run.lines.srcline) what += " of line " + std::to_string(line);
  what += ": " + verdict.reason;
  run.refusals += line_message(run, what);
  run.refusals += '\n';
}

/// Runs the passes and resolves the auto-start label.
void run_passes(Run& run) {
  const int passes = run.settings.use_labels ? 2 : 1;
  for (run.passnum = 1; run.passnum <= passes; ++run.passnum) {
    if (run.settings.use_labels) run.lines.linenum = run.settings.autostart - run.settings.autoincr;
    run.lines.srcline = 0;
    if (run.passnum == 2 && !rewind_source(run)) throw Error("Need seekable input for label support");
    while (read_source_line(run)) convert_line(run);
  }
  resolve_startlabel(run);
}

}  // namespace

void convert(Run& run, Source& source) {
  attach_source(run, source);
  run.program.fileptr = 0;
  run.lines.linenum = -1;
  run.labels.labelend = 0;
  run.labels.label_hash.fill(0);
  run.labels.label_lengths = 0;
  run.refusals.clear();
  if (!run.settings.syntax_check) {
    run_passes(run);
    return;
  }
  // Every refused line is reported, in source order, in the one error that
  // ends the run; an error that stops the conversion comes after them.
  try {
    run_passes(run);
  } catch (const Error& error) {
    if (run.refusals.empty()) throw;
    throw Error(run.refusals + error.what());
  }
  if (!run.refusals.empty()) {
    run.refusals.pop_back();  // main adds the last newline
    throw Error(run.refusals);
  }
}

void convert_line(Run& run) {
  // Labels mode reads every line twice; its warning is given in pass 2.
  decode_characters(run, !run.settings.use_labels || run.passnum == 2);
  size_t body;
  if (run.settings.use_labels) {
    generate_line_number(run);
    body = skip_blanks(run, 0);
    check_no_line_number(run.lines.line_view(body));
    if (run.lines.linebuf[body] == '@' && !take_label_definition(run, body)) return;
    if (run.passnum == 1) return;  // pass 1 only numbers lines and collects labels
  } else {
    body = skip_blanks(run, take_line_number(run));
  }
  tokenise_keywords(run, body);
  check_byte_escapes(run, body);
  if (run.settings.use_labels) {
    if (run.settings.syntax_check) start_columns(run);
    substitute_labels(run, body);
  }
  restore_rem(run);
  const size_t n = encode_line(run, body);
  if (run.settings.syntax_check) check_encoded_line(run, body, n);
  append_line_record(run, n);
}

void append_line_record(Run& run, size_t n) {
  if (run.program.fileptr + kRecordHead + n >= kFileBufSize) throw Error("program too big!");
  put_line_record(&run.program.filebuf[run.program.fileptr], static_cast<unsigned>(run.lines.linenum), run.lines.outbuf.data(), n);
  run.program.fileptr += kRecordHead + n;
}

}  // namespace tapeloom
