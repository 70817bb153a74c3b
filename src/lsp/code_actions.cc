/*
 * Offers rewrites of the whole document by running the renumberer straight away, so each action
 * already carries its finished text. A rewrite that throws Error is left out and the others still
 * go into the reply. In labels mode the one candidate is the change to line numbers; otherwise the
 * candidates are renumbering everything, renumbering the selected lines and changing to labels.
 */
#include "lsp/features.h"

#include "renum/renumber.h"

namespace tapeloom::lsp {
namespace {

/// A code action that puts `text` in place of the whole document.
json whole_text_action(const View& view, const std::string& title, const std::string& kind, const std::string& text) {
  json edit = {{"range", view.range(0, view.doc.text.size())}, {"newText", text}};
  return {{"title", title}, {"kind", kind}, {"edit", {{"changes", {{view.doc.uri, json::array({edit})}}}}}};
}

}  // namespace

json code_actions(const View& view, const json& params) {
  const Analysis& a = view.doc.analysis;
  json actions = json::array();
  const Warn quiet = [](const std::string&) {};
  auto offer = [&](const std::string& title, const std::string& kind, auto make) {
    try {
      actions.push_back(whole_text_action(view, title, kind, make()));
    } catch (const Error&) {
      // The renumberer refuses the text as it stands: nothing to offer.
    }
  };
  if (a.refs.settings.use_labels) {
    offer("Convert to line numbers", "refactor.rewrite",
          [&] { return renum::to_numbers(view.doc.text, renum::RenumberSettings{}); });
    return actions;
  }
  offer("Renumber the program", "source", [&] { return renum::renumber(view.doc.text, {}, quiet); });
  // The selected lines, where the selection holds some but not all.
  if (params.contains("range") && a.refs.lines.size() > 1) {
    const size_t start = view.offset(params["range"].at("start"));
    const size_t end = view.offset(params["range"].at("end"));
    int first = -1, last = -1;
    for (const program::ProgramLine& line : a.refs.lines) {
      const size_t line_end = view.doc.index.line_end(view.doc.index.line_of(line.start));
      if (line_end >= start && line.start <= end) {
        if (first < 0) first = line.number;
        last = line.number;
      }
    }
    const bool all = first == a.refs.lines.front().number && last == a.refs.lines.back().number;
    if (first >= 0 && !all) {
      renum::RenumberSettings range;
      range.first = first;
      range.last = last;
      offer("Renumber lines " + std::to_string(first) + " to " + std::to_string(last), "source",
            [&] { return renum::renumber(view.doc.text, range, quiet); });
    }
  }
  offer("Convert to labels", "refactor.rewrite", [&] { return renum::to_labels(view.doc.text, quiet); });
  return actions;
}

}  // namespace tapeloom::lsp
