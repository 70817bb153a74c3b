#include "convert.h"

#include <cstring>

#include "source.h"
#include "check/check_line.h"
#include "../labels/labels.h"
#include "../translate/encode.h"
#include "../translate/tokenise.h"

namespace tapeloom {

namespace {

/// The offset in the logical line's text of `linebuf` index `i`.
size_t text_offset(const Run& run, size_t i) {
  return run.settings.use_labels ? run.linecol[i] : i - 1;
}

/// Labels mode: every character of the line stands at its own offset until
/// the references are replaced (the REM comment behind its cut included).
void start_columns(Run& run) {
  const auto* line = reinterpret_cast<const char*>(run.linebuf.data());
  size_t end = std::strlen(line);
  if (run.remptr != Run::kNoRem) end = run.remptr + 1 + std::strlen(line + run.remptr + 1);
  for (size_t i = 0; i <= end; ++i) run.linecol[i] = static_cast<uint16_t>(i - 1);
}

/// With -c: checks the encoded line of `n` bytes (from `body` in `linebuf`)
/// as the 48K's editor would, and notes the message of a refused line in
/// `refusals`.
void check_encoded_line(Run& run, size_t body, size_t n) {
  const check::LineVerdict verdict = check::check_line({run.outbuf.data(), n});
  if (verdict.accepted) return;
  encode_line_columns(run, body);
  const size_t offset = text_offset(run, run.outcol[verdict.stored_offset]);
  // The physical line the offset falls in, for a line continued by '\'.
  size_t piece = run.pieces - 1;
  while (piece > 0 && run.piece_offset[piece] > offset) --piece;
  std::string what = "Spectrum line " + std::to_string(run.linenum) + ", statement " +
                     std::to_string(verdict.statement) + ", column " +
                     std::to_string(offset - run.piece_offset[piece] + 1);
  if (run.piece_line[piece] != run.srcline) what += " of line " + std::to_string(run.piece_line[piece]);
  what += ": " + verdict.reason;
  run.refusals += line_message(run, what);
  run.refusals += '\n';
}

/// Runs the passes and resolves the auto-start label.
void run_passes(Run& run) {
  const int passes = run.settings.use_labels ? 2 : 1;
  for (run.passnum = 1; run.passnum <= passes; ++run.passnum) {
    if (run.settings.use_labels) run.linenum = run.settings.autostart - run.settings.autoincr;
    run.srcline = 0;
    if (run.passnum == 2 && !rewind_source(run)) throw Error("Need seekable input for label support");
    while (read_source_line(run)) convert_line(run);
  }
  resolve_startlabel(run);
}

}  // namespace

void convert(Run& run, Source& source) {
  attach_source(run, source);
  run.fileptr = 0;
  run.linenum = -1;
  run.labelend = 0;
  run.label_hash.fill(0);
  run.label_lengths = 0;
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
