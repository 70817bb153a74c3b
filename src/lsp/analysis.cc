#include "lsp/analysis.h"

#include <algorithm>

#include "cli/memory_io.h"
#include "driver/options.h"
#include "driver/source_head.h"
#include "translate/encode.h"
#include "translate/keywords.h"

namespace tapeloom::lsp {
namespace {

/// Whether `pos` of `linebuf` holds a later byte of a kept UTF-8 character.
bool is_tail(const LineBuffers& lines, size_t pos) {
  return lines.has_utf8_tails && (lines.utf8_tails[pos / 64] >> (pos % 64) & 1) != 0;
}

/// Reads the pieces of each encoded line into an Analysis.
class LineReader {
 public:
  LineReader(Analysis& analysis, std::string_view text, bool labels, bool rom_numbers)
      : a_(analysis), text_(text), labels_(labels), rom_numbers_(rom_numbers) {}

  /// Takes the line in `lines` whose body of `n` bytes is in `outbuf`.
  void take(LineBuffers& lines, size_t body, size_t n) {
    StoredLine stored;
    stored.first_line = lines.pieces > 0 ? lines.piece_line[0] : lines.srcline;
    stored.last_line = lines.srcline;
    stored.bytes.assign(reinterpret_cast<const char*>(lines.outbuf.data()), n);
    encode_line_columns(lines, body, rom_numbers_);
    const uint8_t* out = lines.outbuf.data();
    const uint16_t* col = lines.outcol.data();
    // The source offset of position `pos` of `linebuf`.
    auto source = [&](size_t pos) -> size_t {
      return lines.srcpos[labels_ ? lines.linecol[pos] : pos];
    };
    auto span_of = [&](size_t from, size_t to) {  // [from, to) of linebuf, to > from
      const size_t start = source(from);
      const size_t end = source(to - 1) + 1;
      return std::pair<size_t, size_t>{start, end > start ? end - start : 1};
    };
    bool in_string = false;
    size_t string_start = 0;
    for (size_t i = 0; i + 1 < n; ++i) {
      const uint8_t b = out[i];
      const size_t pos = col[i];
      const uint8_t here = lines.linebuf[pos];
      if (here == '\\' && col[i + 1] > pos + 1 && text_at(source(pos)) == '\\') {
        const auto [start, length] = span_of(pos, col[i + 1]);
        a_.tokens.push_back({start, length, TokenType::escape});
        continue;
      }
      if (b == '"' && here == '"') {
        if (in_string) {
          const size_t start = source(string_start);
          a_.tokens.push_back({start, source(pos) + 1 - start, TokenType::string});
        } else {
          string_start = pos;
        }
        in_string = !in_string;
        continue;
      }
      if (in_string) continue;
      if (b == kNumberMarker) {
        if (i > 0 && col[i] <= col[i - 1] && text_at(source(col[i])) != '@') {
          NumberLiteral number;
          const auto [start, length] = span_of(col[i], col[i - 1] + 1u);
          number.offset = start;
          number.length = length;
          std::copy(out + i + 1, out + i + 1 + kNumberFormSize, number.form.begin());
          number.binary = after_bin(out, i, col);
          a_.numbers.push_back(number);
          a_.tokens.push_back({start, length, TokenType::number});
        }
        i += kNumberFormSize;
        continue;
      }
      if (b >= kFirstKeywordCode && here == b && !is_tail(lines, pos + 1)) {
        size_t end = pos + 1;
        while (lines.linebuf[end] == kFiller) ++end;
        // The blanks the tokeniser took in behind the keyword are not its text.
        while (end > pos + 1 && text_at(source(end - 1)) == ' ') --end;
        const auto [start, length] = span_of(pos, end);
        a_.tokens.push_back({start, length, TokenType::keyword, b});
        if (b == kRemCode) {
          rem_text(source, n, i + 1, col);
          break;
        }
        if (b == kDefFnCode || b == kFnCode) fn_name(out, col, i + 1, n, source, b == kDefFnCode);
      }
    }
    a_.stored.push_back(std::move(stored));
  }

 private:
  char text_at(size_t offset) const { return offset < text_.size() ? text_[offset] : 0; }

  /// Whether the literal whose marker is at `marker` follows BIN.
  static bool after_bin(const uint8_t* out, size_t marker, const uint16_t* col) {
    size_t i = marker;
    while (i > 0 && col[i - 1] >= col[marker]) --i;
    return i > 0 && out[i - 1] == kBinCode;
  }

  /// The REM text from byte `from` of `outbuf` to the line's end (stored
  /// as typed: an escape there is its own characters).
  template <typename Source>
  void rem_text(const Source& source, size_t n, size_t from, const uint16_t* col) {
    if (from + 1 >= n) return;
    const size_t start = source(col[from]);
    const size_t end = source(col[n - 2]) + 1;
    if (end > start) a_.tokens.push_back({start, end - start, TokenType::rem_text});
  }

  /// The name after DEF FN or FN, the blanks the encoder dropped passed over.
  template <typename Source>
  void fn_name(const uint8_t* out, const uint16_t* col, size_t i, size_t n, const Source& source, bool def) {
    if (i + 1 >= n || !is_letter(out[i])) return;
    FnName name;
    name.offset = source(col[i]);
    name.name = static_cast<char>(to_lower(out[i]));
    name.length = 1;
    if (i + 2 < n && out[i + 1] == '$') {
      name.name += '$';
      name.length = source(col[i + 1]) + 1 - name.offset;
    }
    (def ? a_.def_fns : a_.fn_uses).push_back(std::move(name));
  }

  Analysis& a_;
  std::string_view text_;
  bool labels_;
  bool rom_numbers_;
};

/// The '#' comment lines and the line numbers and labels of `analysis`,
/// merged into its tokens, which are then put in text order.
void add_line_tokens(Analysis& analysis, std::string_view text, const std::vector<bool>& covered) {
  size_t start = 0;
  for (size_t line = 1; start < text.size(); ++line) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    size_t stop = end;
    if (stop > start && text[stop - 1] == '\r') --stop;
    const bool is_covered = line < covered.size() && covered[line];
    if (!is_covered && stop > start && text[start] == '#') {
      analysis.tokens.push_back({start, stop - start, TokenType::comment});
    }
    start = end + 1;
  }
  for (const program::ProgramLine& line : analysis.refs.lines) {
    if (line.number_text.length > 0) {
      analysis.tokens.push_back({line.number_text.offset, line.number_text.length, TokenType::line_number});
    }
  }
  for (const program::Span& span : analysis.label_definitions) {
    analysis.tokens.push_back({span.offset, span.length, TokenType::label});
  }
  if (analysis.refs.settings.use_labels) {
    for (const program::AtSign& sign : analysis.refs.at_signs) {
      analysis.tokens.push_back({sign.text.offset, sign.text.length, TokenType::label});
    }
  }
  std::stable_sort(analysis.tokens.begin(), analysis.tokens.end(),
                   [](const Token& a, const Token& b) { return a.offset < b.offset; });
}

}  // namespace

std::string_view label_name(std::string_view text, program::Span span) {
  std::string_view name = text.substr(span.offset, span.length);
  if (!name.empty() && name.front() == '@') name.remove_prefix(1);
  if (!name.empty() && name.back() == ':') name.remove_suffix(1);
  return name;
}

Analysis analyse(std::string_view text, const DocumentSettings& settings) {
  Analysis analysis;
  Settings base;
  base.use_labels = settings.labels;
  base.rom_numbers = settings.rom_numbers;
  // The machine chooses whose editor checks the lines (tapeloom -m) and
  // whether PLAY and SPECTRUM are warned about.
  base.machine_128 = settings.machine128;
  // The mode and the reading of numbers, as the options line at the top
  // leaves them: the line reader needs them before the first line.
  Settings effective = base;
  {
    MemorySource probe(text);
    HeadSource head(probe, is_options_line);
    if (!head.line().empty()) {
      try {
        apply_options_line(effective, head.line(), head.line_number(), settings.given);
      } catch (const Error&) {
        effective = base;  // read_references reports it
      }
    }
  }
  LineReader reader(analysis, text, effective.use_labels, effective.rom_numbers);
  std::vector<bool> covered;
  program::ReadHooks hooks;
  hooks.fault = [&](const LineFault& fault) { analysis.faults.push_back(fault); };
  hooks.observe = [&](const LineBuffers& lines, size_t, bool) {
    const int first = lines.pieces > 0 ? lines.piece_line[0] : lines.srcline;
    if (covered.size() <= static_cast<size_t>(lines.srcline)) covered.resize(lines.srcline + 1);
    for (int line = first; line <= lines.srcline; ++line) covered[line] = true;
  };
  hooks.encoded = [&](LineBuffers& lines, size_t body, size_t n) { reader.take(lines, body, n); };
  analysis.refs = program::read_references(text, base, settings.given, hooks);
  analysis.machine128 = analysis.refs.settings.machine_128;  // an options line may say -m 128
  for (const program::ProgramLine& line : analysis.refs.lines) {
    if (line.label.length > 0) analysis.label_definitions.push_back(line.label);
  }
  for (const program::Span& span : analysis.refs.label_only_lines) {
    // The definition without the blanks around it.
    program::Span def = span;
    while (def.length > 0 && text[def.offset] != '@') ++def.offset, --def.length;
    const size_t colon = text.find(':', def.offset);
    if (colon != std::string_view::npos && colon < def.offset + def.length) def.length = colon + 1 - def.offset;
    analysis.label_definitions.push_back(def);
  }
  std::sort(analysis.label_definitions.begin(), analysis.label_definitions.end(),
            [](const program::Span& a, const program::Span& b) { return a.offset < b.offset; });
  add_line_tokens(analysis, text, covered);
  analysis.findings = analysis::run_warnings(analysis.refs, analysis.machine128);
  return analysis;
}

}  // namespace tapeloom::lsp
