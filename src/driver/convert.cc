#include "driver/convert.h"

#include <cstring>

#include "check/check_line.h"
#include "driver/program_warnings.h"
#include "driver/source.h"
#include "labels/labels.h"
#include "tape/line_record.h"
#include "translate/characters.h"
#include "translate/encode.h"
#include "translate/escapes.h"
#include "translate/keywords.h"
#include "translate/tokenise.h"

namespace tapeloom {

namespace {

/// Labels mode: every character of the line stands at its own index until
/// the references are replaced (the REM comment behind its cut included).
void start_columns(LineBuffers& lines) {
  const auto* line = reinterpret_cast<const char*>(lines.linebuf.data());
  size_t end = std::strlen(line);
  if (lines.remptr != LineBuffers::kNoRem) end = lines.remptr + 1 + std::strlen(line + lines.remptr + 1);
  for (size_t i = 0; i <= end; ++i) lines.linecol[i] = static_cast<uint16_t>(i);
}

/// The BASIC that checks the lines, as the settings choose it.
check::Basic basic_of(const Settings& settings) {
  return settings.machine_128 ? check::Basic::spectrum128 : check::Basic::spectrum48;
}

/// With -c: checks the encoded line of `n` bytes (from `body` in `linebuf`)
/// as the editor of the chosen machine would, and notes the message of a
/// refused line in `refusals`.
void check_encoded_line(LineBuffers& lines, const Settings& settings, std::string& refusals,
                        const RefusalObserver& refused, size_t body, size_t n) {
  const check::LineVerdict verdict = check::check_line({lines.outbuf.data(), n}, basic_of(settings));
  if (verdict.accepted) return;
  encode_line_columns(lines, body, settings.rom_numbers);
  size_t pos = lines.outcol[verdict.stored_offset];
  if (settings.use_labels) pos = lines.linecol[pos];
  // The ROM's marker stands on a keyword's first letter.
  if (lines.outbuf[verdict.stored_offset] == kBinCode) pos = keyword_start(lines, body, pos);
  // The physical line the position falls in, for a line continued by '\';
  // a line put in place by load_line is one piece.
  size_t start = 1;
  int line = lines.srcline;
  for (size_t piece = lines.pieces; piece > 0; --piece) {
    if (lines.piece_start[piece - 1] <= pos || piece == 1) {
      start = lines.piece_start[piece - 1];
      line = lines.piece_line[piece - 1];
      break;
    }
  }
  // Columns count characters, as every message's columns do
  // (translate/characters.h), from the physical line's start.
  const size_t column = column_of(lines, pos) - column_of(lines, start) + 1;
  std::string what = "Spectrum line " + std::to_string(lines.linenum) + ", statement " +
                     std::to_string(verdict.statement) + ", column " + std::to_string(column);
  if (line != lines.srcline) what += " of line " + std::to_string(line);
  what += ": " + verdict.reason;
  if (refused) {
    refused(line, column, line_message(lines, what));
    return;
  }
  refusals += line_message(lines, what);
  refusals += '\n';
}

/// Without -c: counts the encoded line of `n` bytes when the chosen
/// machine's editor would refuse it, noting the source line of the first.
/// Only the verdict is asked for: where and why are -c's to tell.
void count_refused_line(Conversion& conv, size_t n) {
  if (check::line_accepted({conv.lines.outbuf.data(), n}, basic_of(conv.settings))) return;
  if (conv.refused_lines++ == 0) conv.first_refused_line = conv.lines.srcline;
}

/// Runs the passes and resolves the auto-start label.
void run_passes(Conversion& conv) {
  const int passes = conv.settings.use_labels ? 2 : 1;
  for (conv.passnum = 1; conv.passnum <= passes; ++conv.passnum) {
    start_pass(conv);
    const bool pieces = conv.settings.syntax_check || conv.lines.note_offsets;
    while (read_source_line(conv.reader, conv.lines, pieces)) convert_line(conv);
  }
  resolve_startlabel(conv.settings, conv.labels);
}

/// The warnings about the whole program, once it has been converted.
void warn_about_program(Conversion& conv) {
  if (conv.refused_lines > 0) {
    conv.warn(refused_lines_warning(conv.refused_lines, conv.first_refused_line, conv.settings.machine_128));
  }
  if (const auto start = start_warning(conv.program.image(), conv.settings)) conv.warn(*start);
}

}  // namespace

void start_conversion(Conversion& conv, Source& source) {
  attach_source(conv.reader, source);
  conv.program.fileptr = 0;
  conv.lines.linenum = -1;
  conv.labels.labelend = 0;
  conv.labels.label_hash.fill(0);
  conv.labels.label_lengths = 0;
  conv.refusals.clear();
  conv.refused_lines = 0;
}

void start_pass(Conversion& conv) {
  if (conv.settings.use_labels) conv.lines.linenum = conv.settings.autostart - conv.settings.autoincr;
  conv.lines.srcline = 0;
  if (conv.passnum == 2 && !rewind_source(conv.reader)) throw Error("Need seekable input for label support");
}

void convert(Conversion& conv, Source& source) {
  start_conversion(conv, source);
  conv.lines.note_offsets = static_cast<bool>(conv.observe);
  if (!conv.settings.syntax_check) {
    run_passes(conv);
    warn_about_program(conv);
    return;
  }
  // Every refused line is reported, in source order, in the one error that
  // ends the conversion; an error that stops it comes after them.
  try {
    run_passes(conv);
  } catch (const Error& error) {
    if (conv.refusals.empty()) throw;
    throw Error(conv.refusals + error.what());
  }
  if (!conv.refusals.empty()) {
    conv.refusals.pop_back();  // main adds the last newline
    throw Error(conv.refusals);
  }
  warn_about_program(conv);
}

void convert_line(Conversion& conv) {
  // Labels mode reads every line twice; its warning is given in pass 2.
  decode_characters(conv.lines, !conv.settings.use_labels || conv.passnum == 2 ? &conv.warn : nullptr);
  size_t body;
  if (conv.settings.use_labels) {
    generate_line_number(conv.lines, conv.settings);
    body = skip_blanks(conv.lines, 0);
    check_no_line_number(conv.lines.line_view(body));
    if (conv.lines.linebuf[body] == '@' &&
        !take_label_definition(conv.lines, conv.labels, conv.settings, conv.passnum == 1, body)) {
      if (conv.passnum == 2 && conv.observe) conv.observe(conv.lines, body, false);
      return;
    }
    if (conv.passnum == 1) return;  // pass 1 only numbers lines and collects labels
  } else {
    body = skip_blanks(conv.lines, take_line_number(conv.lines));
  }
  tokenise_keywords(conv.lines, body);
  check_byte_escapes(conv.lines, body);
  if (conv.observe) conv.observe(conv.lines, body, true);
  if (conv.settings.use_labels) {
    if (conv.settings.syntax_check) start_columns(conv.lines);
    substitute_labels(conv.lines, conv.labels, conv.settings, body);
  }
  restore_rem(conv.lines);
  const size_t n = encode_line(conv.lines, body, conv.warn, conv.settings.rom_numbers);
  if (conv.encoded) conv.encoded(conv.lines, body, n);
  if (conv.settings.syntax_check) {
    check_encoded_line(conv.lines, conv.settings, conv.refusals, conv.refused, body, n);
  } else if (conv.count_refused) {
    count_refused_line(conv, n);
  }
  append_line_record(conv.lines, conv.program, n);
}

void append_line_record(const LineBuffers& lines, ProgramImage& program, size_t n) {
  if (program.fileptr + kRecordHead + n >= kFileBufSize) throw Error("program too big!");
  put_line_record(&program.filebuf[program.fileptr], static_cast<unsigned>(lines.linenum), lines.outbuf.data(), n);
  program.fileptr += kRecordHead + n;
}

}  // namespace tapeloom
