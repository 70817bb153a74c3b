/*
 * Builds the outline of one document from its finished analysis: labels first, then DEF FNs, then
 * the lines that literal GO SUBs reach, and in labels mode the called labels. The add lambda
 * shapes each entry, with the physical line as its extent and detail. A document with none of
 * these gives an empty array.
 */
#include "lsp/features.h"

#include <set>

namespace tapeloom::lsp {
namespace {

// The protocol's SymbolKind values used here.
constexpr int kSymbolKey = 20;       // a label
constexpr int kSymbolFunction = 12;  // a DEF FN
constexpr int kSymbolMethod = 6;     // a subroutine: a GO SUB target

/// The bytes of the physical line holding `offset`.
std::pair<size_t, size_t> line_of(const View& view, size_t offset) {
  const size_t line = view.doc.index.line_of(offset);
  return {view.doc.index.line_start(line), view.doc.index.line_end(line)};
}

}  // namespace

json document_symbols(const View& view) {
  const Analysis& a = view.doc.analysis;
  json list = json::array();
  auto add = [&](const std::string& name, int kind, size_t start, size_t length) {
    const auto [line_start, line_end] = line_of(view, start);
    // The protocol wants selectionRange inside range, hence the max: a name running beyond the
    // line's end stretches the range with it.
    list.push_back({{"name", name},
                    {"kind", kind},
                    {"detail", std::string(view.text(line_start, line_end - line_start))},
                    {"range", view.range(line_start, std::max(line_end, start + length))},
                    {"selectionRange", view.range(start, start + length)}});
  };
  for (const program::Span& def : a.label_definitions) {
    add("@" + std::string(label_name(view.doc.text, def)), kSymbolKey, def.offset, def.length);
  }
  for (const FnName& fn : a.def_fns) add("FN " + fn.name, kSymbolFunction, fn.offset, fn.length);
  // Being a set, it lists a line called from several places once, in ascending order of line
  // index.
  std::set<int> subroutines;
  for (const program::Target& target : a.refs.targets) {
    if (target.kind == program::TargetKind::go_sub && target.literal && target.reached != program::kNoLine) {
      subroutines.insert(target.reached);
    }
  }
  for (const int k : subroutines) {
    const program::ProgramLine& line = a.refs.lines[static_cast<size_t>(k)];
    // A line without number text gets an empty span at its start, so its symbol still has a place
    // to point to.
    const program::Span name = line.number_text.length > 0 ? line.number_text : program::Span{line.start, 0};
    add("GO SUB " + std::to_string(line.number), kSymbolMethod, name.offset, name.length);
  }
  // Labels mode: a label that a GO SUB names is a subroutine too.
  if (a.refs.settings.use_labels) {
    std::set<std::string> called;
    for (const program::Target& target : a.refs.targets) {
      if (target.kind != program::TargetKind::go_sub) continue;
      const std::string_view text = view.text(target.text.offset, target.text.length);
      // The "@" is cut off so that the name compares equal to what label_name gives below.
      if (!text.empty() && text[0] == '@') called.insert(std::string(text.substr(1)));
    }
    for (const program::Span& def : a.label_definitions) {
      const std::string name(label_name(view.doc.text, def));
      // A called label is thus listed twice, as "@name" from the first loop and as "GO SUB @name"
      // here.
      if (called.contains(name)) add("GO SUB @" + name, kSymbolMethod, def.offset, def.length);
    }
  }
  return list;
}

}  // namespace tapeloom::lsp
