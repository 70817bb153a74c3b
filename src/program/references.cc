#include "program/references.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

#include "driver/convert.h"
#include "driver/options.h"
#include "driver/source_head.h"
#include "labels/labels.h"
#include "translate/characters.h"
#include "translate/keywords.h"
#include "translate/number.h"

namespace tapeloom::program {
namespace {

/// Whether position `pos` of `linebuf` holds a later byte of a kept UTF-8
/// character.
bool is_tail(const LineBuffers& lines, size_t pos) {
  return lines.has_utf8_tails && (lines.utf8_tails[pos / 64] >> (pos % 64) & 1) != 0;
}

/// Whether position `pos` holds a keyword code the tokeniser wrote, not
/// the first byte of a kept UTF-8 character (which a later byte follows).
bool is_keyword_at(const LineBuffers& lines, size_t pos) {
  return lines.linebuf[pos] >= kSpectrumCode && !is_tail(lines, pos + 1);
}

/// Blanks and the fillers the tokeniser left behind a keyword.
bool is_gap(uint8_t c) { return c == kFiller || is_space(c); }

/// The end of the statement whose text goes on at `pos`: the ':' outside
/// strings that ends it, or the line's end (or REM cut).
size_t statement_end(const uint8_t* text, size_t pos) {
  bool in_quote = false;
  for (; text[pos] != 0; ++pos) {
    if (text[pos] == '"') in_quote = !in_quote;
    else if (!in_quote && text[pos] == ':') break;
  }
  return pos;
}

/// The kind of target the keyword code `code` names, if any; LINE only in
/// a SAVE statement.
bool target_kind(uint8_t code, bool in_save, TargetKind& kind) {
  switch (code) {
    case kGoToCode: kind = TargetKind::go_to; return true;
    case kGoSubCode: kind = TargetKind::go_sub; return true;
    case kRunCode: kind = TargetKind::run; return true;
    case kRestoreCode: kind = TargetKind::restore; return true;
    case kListCode: kind = TargetKind::list; return true;
    case kLlistCode: kind = TargetKind::llist; return true;
    case kLineCode: kind = TargetKind::save_line; return in_save;
    default: return false;
  }
}

/// The start of LIST's line number after a stream ("LIST #3, 100"): just
/// behind the first ',' outside strings, or `end` when there is none.
size_t after_stream(const uint8_t* text, size_t pos, size_t end) {
  bool in_quote = false;
  for (; pos < end; ++pos) {
    if (text[pos] == '"') in_quote = !in_quote;
    else if (!in_quote && text[pos] == ',') return pos + 1;
  }
  return end;
}

/// The physical line and column of position `pos` of the decoded line,
/// counted as the converter's messages count them.
void place_of(const LineBuffers& lines, size_t pos, int& srcline, size_t& column) {
  size_t start = 1;
  srcline = lines.srcline;
  for (size_t piece = lines.pieces; piece > 0; --piece) {
    if (lines.piece_start[piece - 1] <= pos || piece == 1) {
      start = lines.piece_start[piece - 1];
      srcline = lines.piece_line[piece - 1];
      break;
    }
  }
  column = column_of(lines, pos) - column_of(lines, start) + 1;
}

/// The source bytes that positions [start, end) of `linebuf` came from.
Span source_span(const LineBuffers& lines, size_t start, size_t end) {
  if (start == end) return {lines.srcpos[start], 0};
  return {lines.srcpos[start], lines.srcpos[end - 1] + 1 - lines.srcpos[start]};
}

}  // namespace

std::string_view kind_name(TargetKind kind) {
  static constexpr std::array<std::string_view, 7> kNames = {"GO TO", "GO SUB", "RUN", "RESTORE",
                                                              "LIST", "LLIST", "LINE"};
  return kNames[static_cast<size_t>(kind)];
}

void for_each_target(const LineBuffers& lines, size_t body, const std::function<void(const LineTarget&)>& found) {
  const uint8_t* text = lines.linebuf.data();
  bool statement_start = true;  // the next keyword begins a statement
  bool in_save = false;
  bool in_quote = false;
  for (size_t pos = body; text[pos] != 0; ++pos) {
    const uint8_t c = text[pos];
    if (c == '"') {
      in_quote = !in_quote;
      statement_start = false;
      continue;
    }
    if (in_quote || is_gap(c)) continue;
    if (c == ':') {
      statement_start = true;
      in_save = false;
      continue;
    }
    const bool keyword = is_keyword_at(lines, pos);
    if (statement_start) in_save = keyword && c == kSaveCode;
    statement_start = keyword && c == kThenCode;
    TargetKind kind;
    if (!keyword || !target_kind(c, in_save, kind)) continue;
    const size_t end = statement_end(text, pos + 1);
    size_t start = pos + 1;
    while (start < end && is_gap(text[start])) ++start;
    if (kind == TargetKind::list && start < end && text[start] == '#') {
      start = after_stream(text, start, end);
      while (start < end && is_gap(text[start])) ++start;
    }
    size_t stop = end;
    while (stop > start && is_gap(text[stop - 1])) --stop;
    if (start < stop) found({kind, start, stop});
    pos = end - 1;  // the statement's ':' comes next
  }
}

long literal_line_number(const uint8_t* text, size_t start, size_t end) {
  const uint8_t first = text[start];
  if (!is_digit(first) && !(first == '.' && start + 1 < end && is_digit(text[start + 1]))) return kNoValue;
  // Whole numbers below 65536 are stored exactly: no reading needed.
  if (end - start <= 5) {
    long whole = 0;
    size_t pos = start;
    while (pos < end && is_digit(text[pos])) whole = whole * 10 + (text[pos++] - '0');
    if (pos == end && whole < 65536) return whole;
  }
  size_t length = 0;
  const double read = read_decimal(text + start, length);
  if (start + length != end) return kNoValue;
  // The Spectrum reads the number the converter stored and rounds it to a
  // whole line number, halves upwards (FP-TO-BC).
  std::array<uint8_t, 5> form{};
  if (!number_form(read, form)) return 65536;
  const double stored = form_value(form).value_or(read);
  const double rounded = std::floor(stored + 0.5);
  return rounded >= 65536 ? 65536 : static_cast<long>(rounded);
}

namespace {

/// The source offset just behind position `pos` - 1 of `linebuf`, which
/// holds a byte from the source (`pos` - 1 is 1 or more).
size_t offset_after(const LineBuffers& lines, size_t pos) { return lines.srcpos[pos - 1] + 1; }

/// The source offset of position `pos` of a tokenised line, or just behind
/// the text before it where `pos` is the line's end.
size_t offset_at(const LineBuffers& lines, size_t pos) {
  return lines.linebuf[pos] != 0 || pos == lines.remptr || pos == 1 ? lines.srcpos[pos] : offset_after(lines, pos);
}

/// Notes the '@' signs of the text from `body` up to its end or REM cut
/// that labels mode takes for references.
void note_at_signs(const LineBuffers& lines, const LabelTable& labels, bool use_labels, size_t body,
                   std::vector<AtSign>& at_signs) {
  const uint8_t* text = lines.linebuf.data();
  const size_t end = body + std::strlen(reinterpret_cast<const char*>(text + body));
  for (size_t at = body; at < end; ++at) {
    const void* sign_at = std::memchr(text + at, '@', end - at);
    if (sign_at == nullptr) break;
    at = static_cast<size_t>(static_cast<const uint8_t*>(sign_at) - text);
    if (text[at - 1] == '\\') continue;
    AtSign sign;
    size_t length = 1;
    if (use_labels) {
      const std::string_view rest(reinterpret_cast<const char*>(text + at + 1), end - at - 1);
      const int found = match_reference(labels, rest);
      if (found < 0) continue;  // the converter refuses it next
      length += std::strlen(labels.labels[found].data());
      sign.line = labels.label_lines[found];
    }
    sign.text = source_span(lines, at, at + length);
    at_signs.push_back(sign);
  }
}

/// Makes each subscripted string whose name some statement makes an array
/// a string array: the rest are slices of plain strings.
void mark_string_arrays(std::vector<NameOccurrence>& names) {
  std::array<bool, 26> arrays{};
  for (const NameOccurrence& name : names) {
    if (name.kind == NameKind::string_array && name.role == NameRole::dimensioned && name.name.size() == 2) arrays[name.name[0] - 'a'] = true;
  }
  for (NameOccurrence& name : names) {
    if (name.kind == NameKind::string && name.subscripted && !name.bound && name.name.size() == 2 &&
        arrays[name.name[0] - 'a']) {
      name.kind = NameKind::string_array;
    }
  }
}

/// The source text as a Source, read where it stands.
class TextSource : public Source {
 public:
  explicit TextSource(std::string_view text) : text_(text) {}
  size_t read(uint8_t* buf, size_t max) override {
    const size_t n = std::min(max, text_.size() - pos_);
    std::memcpy(buf, text_.data() + pos_, n);
    pos_ += n;
    return n;
  }
  bool rewind() override {
    pos_ = 0;
    return true;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace

ProgramReferences read_references(std::string_view source, const Settings& settings, const std::bitset<128>& given) {
  return read_references(source, settings, given, ReadHooks{});
}

ProgramReferences read_references(std::string_view source, const Settings& settings, const std::bitset<128>& given,
                                  const ReadHooks& hooks) {
  ProgramReferences refs;
  auto conv = std::make_unique<Conversion>();
  conv->settings = settings;
  {
    // The options line is looked for as the converter looks for it; the
    // conversion then reads the source itself, so that offsets are its own.
    TextSource probe(source);
    HeadSource head(probe, is_options_line);
    if (!head.line().empty()) {
      try {
        apply_options_line(conv->settings, head.line(), head.line_number(), given);
      } catch (const Error& error) {
        if (!hooks.fault) throw;
        conv->settings = settings;
        LineFault fault;
        fault.message = error.what();
        fault.first_line = fault.last_line = head.line_number();
        hooks.fault(fault);
      }
      size_t start = 0;
      for (int line = 1; line < head.line_number(); ++line) start = source.find('\n', start) + 1;
      size_t end = source.find('\n', start);
      if (end == std::string_view::npos) end = source.size();
      while (end > start && source[end - 1] == '\r') --end;
      refs.options_line = {start, end - start};
    }
  }
  // Room for every line and a target each, so that the lists seldom grow.
  const size_t line_ends = static_cast<size_t>(std::count(source.begin(), source.end(), '\n')) + 1;
  refs.lines.reserve(line_ends);
  refs.first_target.reserve(line_ends);
  refs.targets.reserve(line_ends);
  const bool use_labels = conv->settings.use_labels;
  conv->warn = [](const std::string&) {};
  conv->observe = [&](const LineBuffers& lines, size_t body, bool stored) {
    const size_t first = skip_blanks(lines, 0);
    if (!stored) {
      const size_t end = first + std::strlen(reinterpret_cast<const char*>(&lines.linebuf[first]));
      refs.label_only_lines.push_back({lines.srcpos[1], offset_after(lines, end) - lines.srcpos[1]});
      if (hooks.observe) hooks.observe(lines, body, stored);
      return;
    }
    ProgramLine line;
    line.number = lines.linenum;
    line.start = lines.srcpos[1];
    line.body = offset_at(lines, body);
    line.srcline = lines.pieces > 0 ? lines.piece_line[0] : lines.srcline;
    if (!use_labels) {
      size_t end = first;
      while (is_digit(lines.linebuf[end])) ++end;
      line.number_text = source_span(lines, first, end);
    } else if (lines.linebuf[first] == '@') {
      size_t colon = first;
      while (lines.linebuf[colon] != ':') ++colon;
      line.label = source_span(lines, first, colon + 1);
    }
    refs.first_target.push_back(refs.targets.size());
    refs.lines.push_back(line);
    for_each_target(lines, body, [&](const LineTarget& found) {
      Target target;
      target.kind = found.kind;
      target.text = source_span(lines, found.start, found.end);
      place_of(lines, found.start, target.srcline, target.column);
      target.value = literal_line_number(lines.linebuf.data(), found.start, found.end);
      target.literal = target.value != kNoValue;
      refs.targets.push_back(target);
    });
    for_each_name(lines, body, use_labels ? &conv->labels : nullptr, [&](const LineName& found) {
      NameOccurrence name;
      name.kind = found.kind;
      name.role = found.role;
      name.name = found.name;
      name.text = source_span(lines, found.start, found.end);
      place_of(lines, found.start, name.srcline, name.column);
      name.line = refs.lines.size() - 1;
      name.statement = found.statement;
      name.subscripted = found.subscripted;
      name.bound = found.bound;
      name.command = found.command;
      refs.names.push_back(std::move(name));
    });
    for_each_keyword(lines, body, [&](const LineKeyword& found) {
      KeywordOccurrence keyword;
      keyword.code = found.code;
      Span text = source_span(lines, found.start, found.end);
      while (text.length > 1 && is_space(static_cast<uint8_t>(source[text.offset + text.length - 1]))) --text.length;
      keyword.text = text;
      place_of(lines, found.start, keyword.srcline, keyword.column);
      keyword.line = refs.lines.size() - 1;
      keyword.statement = found.statement;
      keyword.command = found.command;
      refs.keywords.push_back(keyword);
    });
    note_at_signs(lines, conv->labels, use_labels, body, refs.at_signs);
    if (hooks.observe) hooks.observe(lines, body, stored);
  };
  TextSource input(source);
  if (hooks.fault) {
    conv->settings.syntax_check = true;
    conv->encoded = hooks.encoded;
    // A line refused after it was shown to the observer is not stored:
    // it is no line of the program, and its targets are none.
    const FaultObserver fault = [&](const LineFault& found) {
      if (found.kind == LineFault::Kind::error && !refs.lines.empty() &&
          refs.lines.back().srcline == found.first_line) {
        const size_t last = refs.lines.size() - 1;
        refs.targets.resize(refs.first_target.back());
        refs.first_target.pop_back();
        refs.lines.pop_back();
        while (!refs.names.empty() && refs.names.back().line == last) refs.names.pop_back();
        while (!refs.keywords.empty() && refs.keywords.back().line == last) refs.keywords.pop_back();
      }
      hooks.fault(found);
    };
    convert_each_line(*conv, input, fault);
  } else {
    convert(*conv, input);
  }
  refs.settings = conv->settings;
  mark_string_arrays(refs.names);
  // The line each literal reaches: the first at or after its value.
  for (Target& target : refs.targets) {
    if (!target.literal) continue;
    const auto at = std::lower_bound(refs.lines.begin(), refs.lines.end(), target.value,
                                     [](const ProgramLine& line, long value) { return line.number < value; });
    target.reached = at == refs.lines.end() ? kNoLine : static_cast<int>(at - refs.lines.begin());
  }
  return refs;
}

}  // namespace tapeloom::program
