#include "lsp/features.h"

#include <algorithm>
#include <optional>
#include <set>

#include "translate/keywords.h"

namespace tapeloom::lsp {
namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

/// The keyword's text as the Spectrum lists it.
std::string listed(uint8_t code) {
  const Keyword* keyword = keyword_for_code(code);
  std::string out(keyword != nullptr ? keyword->text : std::string_view{});
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return out;
}

/// The formatted text of bytes [start, end) of `text` (one physical line),
/// `tokens` being the tokens from `first` on: keywords as listed, every
/// run of blanks outside strings, REM text, labels and escapes one blank,
/// none at the line's start and end, one behind the line number.
std::string format_line(std::string_view text, size_t start, size_t end, const std::vector<Token>& tokens,
                        size_t first) {
  std::string out;
  size_t pos = start;
  size_t t = first;
  bool pending_blank = false;
  auto put = [&](std::string_view piece) {
    if (pending_blank && !out.empty()) out += ' ';
    pending_blank = false;
    out += piece;
  };
  while (pos < end) {
    while (t < tokens.size() && tokens[t].offset + tokens[t].length <= pos) ++t;
    if (t < tokens.size() && tokens[t].offset <= pos && tokens[t].length > 0) {
      const Token& token = tokens[t];
      const size_t stop = std::min(end, token.offset + token.length);
      if (token.type == TokenType::keyword) {
        put(listed(token.code));
      } else {
        put(text.substr(pos, stop - pos));
      }
      if (token.type == TokenType::line_number) pending_blank = true;
      pos = stop;
      ++t;
      continue;
    }
    if (blank(text[pos])) {
      pending_blank = true;
      ++pos;
      continue;
    }
    const size_t next = t < tokens.size() ? std::min(end, tokens[t].offset) : end;
    size_t stop = pos;
    while (stop < next && !blank(text[stop])) ++stop;
    put(text.substr(pos, stop - pos));
    pos = stop;
  }
  return out;
}

/// Whether the stored lines of two readings agree, and in `differ` the
/// physical lines of those that do not.
bool compare(const Analysis& before, const Analysis& after, std::set<int>& differ) {
  if (before.stored.size() != after.stored.size() || before.faults.size() != after.faults.size()) return false;
  bool same = true;
  for (size_t k = 0; k < before.stored.size(); ++k) {
    if (before.stored[k].bytes != after.stored[k].bytes || before.stored[k].first_line != after.stored[k].first_line) {
      for (int line = before.stored[k].first_line; line <= before.stored[k].last_line; ++line) differ.insert(line);
      same = false;
    }
  }
  return same;
}

}  // namespace

json formatting(const View& view, const DocumentSettings& settings) {
  const Analysis& a = view.doc.analysis;
  const std::string& text = view.doc.text;
  const LineIndex& index = view.doc.index;
  // Only the lines stored whole from one physical line, with no error.
  std::set<int> faulty;
  for (const LineFault& fault : a.faults) {
    for (int line = fault.first_line; line <= fault.last_line; ++line) faulty.insert(line);
  }
  std::vector<std::optional<std::string>> formatted(index.lines() + 1);
  for (const StoredLine& stored : a.stored) {
    if (stored.first_line != stored.last_line || faulty.contains(stored.first_line)) continue;
    const size_t line = static_cast<size_t>(stored.first_line - 1);
    const size_t start = index.line_start(line), end = index.line_end(line);
    const auto first = std::lower_bound(a.tokens.begin(), a.tokens.end(), start,
                                        [](const Token& token, size_t offset) { return token.offset < offset; });
    std::string line_text = format_line(text, start, end, a.tokens, static_cast<size_t>(first - a.tokens.begin()));
    if (line_text != std::string_view(text).substr(start, end - start)) formatted[line + 1] = std::move(line_text);
  }
  // Proved by reading the formatted text: a line whose stored bytes differ
  // keeps its own text, until the two agree.
  for (int round = 0; round < 4; ++round) {
    std::string candidate;
    for (size_t line = 0; line < index.lines(); ++line) {
      const size_t start = index.line_start(line), end = index.line_end(line);
      const size_t next = line + 1 < index.lines() ? index.line_start(line + 1) : text.size();
      if (formatted[line + 1]) {
        candidate += *formatted[line + 1];
      } else {
        candidate.append(text, start, end - start);
      }
      candidate.append(text, end, next - end);
    }
    std::set<int> differ;
    if (compare(a, analyse(candidate, settings), differ)) {
      json edits = json::array();
      for (size_t line = 0; line < index.lines(); ++line) {
        if (!formatted[line + 1]) continue;
        edits.push_back({{"range", view.range(index.line_start(line), index.line_end(line))},
                         {"newText", *formatted[line + 1]}});
      }
      return edits;
    }
    if (differ.empty()) break;  // the lines no longer correspond: offer nothing
    for (const int line : differ) formatted[static_cast<size_t>(line)].reset();
  }
  return json::array();
}

}  // namespace tapeloom::lsp
