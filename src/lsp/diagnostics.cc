#include "lsp/features.h"

namespace tapeloom::lsp {
namespace {

constexpr int kError = 1;
constexpr int kWarning = 2;
constexpr int kInformation = 3;

/// The bytes of the text of physical lines [first, last] (from 1), the
/// blanks at the start left out.
std::pair<size_t, size_t> lines_span(const View& view, int first, int last) {
  const LineIndex& index = view.doc.index;
  size_t start = index.line_start(static_cast<size_t>(first - 1));
  const size_t end = index.line_end(static_cast<size_t>(last - 1));
  while (start < end && (view.doc.text[start] == ' ' || view.doc.text[start] == '\t')) ++start;
  return {start, std::max(start, end)};
}

/// The character at `column` (from 1) of physical line `line` (from 1),
/// or the last one where the column is the line's end.
std::pair<size_t, size_t> marker_span(const View& view, int line, size_t column) {
  const LineIndex& index = view.doc.index;
  const size_t start = index.line_start(static_cast<size_t>(line - 1));
  const size_t end = index.line_end(static_cast<size_t>(line - 1));
  const std::string_view text = std::string_view(view.doc.text).substr(start, end - start);
  size_t at = start + code_points_bytes(text, column - 1);
  size_t stop = at + code_points_bytes(text.substr(at - start), 1);
  if (at == end && at > start) {  // the marker stands at the line's end: its last character
    do {
      --at;
    } while (at > start && (static_cast<unsigned char>(view.doc.text[at]) & 0xC0) == 0x80);
    stop = end;
  }
  return {at, stop};
}

}  // namespace

json diagnostics(const View& view) {
  json list = json::array();
  const Analysis& a = view.doc.analysis;
  for (const LineFault& fault : a.faults) {
    std::pair<size_t, size_t> span;
    if (fault.kind == LineFault::Kind::refusal && fault.marker_line > 0) {
      span = marker_span(view, fault.marker_line, fault.column);
    } else if (fault.first_line > 0) {
      span = lines_span(view, fault.first_line, fault.last_line);
    } else if (a.refs.options_line.length > 0) {
      span = {a.refs.options_line.offset, a.refs.options_line.offset + a.refs.options_line.length};
    } else {
      span = {0, view.doc.index.line_end(0)};
    }
    json diagnostic = {{"range", view.range(span.first, span.second)},
                       // A line the 48K's editor refuses is still converted
                       // (without -c the converter only counts it).
                       {"severity", fault.kind == LineFault::Kind::error ? kError : kWarning},
                       {"source", "tapeloom"},
                       {"message", fault.message}};
    if (fault.kind == LineFault::Kind::refusal) diagnostic["code"] = "-c";
    list.push_back(std::move(diagnostic));
  }
  for (const analysis::Finding& finding : a.findings) {
    const size_t start = finding.text.offset, end = finding.text.offset + finding.text.length;
    list.push_back({{"range", view.range(start, end)},
                    {"severity", finding.severity == analysis::Severity::warning ? kWarning : kInformation},
                    {"source", "tapeloom"},
                    {"code", "-w"},
                    {"message", finding.message}});
  }
  return {{"uri", view.doc.uri}, {"version", view.doc.version}, {"diagnostics", std::move(list)}};
}

}  // namespace tapeloom::lsp
