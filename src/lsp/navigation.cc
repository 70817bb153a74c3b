#include "lsp/features.h"

#include <algorithm>
#include <optional>

namespace tapeloom::lsp {
namespace {

bool holds(size_t start, size_t length, size_t offset) { return offset >= start && offset < start + length; }
bool holds(program::Span span, size_t offset) { return holds(span.offset, span.length, offset); }

/// What a place in the text names.
struct Subject {
  enum class Kind { none, line, label, function } kind = Kind::none;
  int line = -1;     ///< a line: its index in `refs.lines`
  std::string name;  ///< a label's name, or a function's ("a", "a$")
};

/// The subject at byte `offset`.
Subject subject_at(const View& view, size_t offset) {
  const Analysis& a = view.doc.analysis;
  Subject subject;
  for (const program::Target& target : a.refs.targets) {
    if (holds(target.text, offset) && target.literal && target.reached != program::kNoLine) {
      return {Subject::Kind::line, target.reached, {}};
    }
  }
  for (size_t k = 0; k < a.refs.lines.size(); ++k) {
    if (holds(a.refs.lines[k].number_text, offset)) return {Subject::Kind::line, static_cast<int>(k), {}};
  }
  if (a.refs.settings.use_labels) {
    for (const program::AtSign& sign : a.refs.at_signs) {
      if (holds(sign.text, offset)) return {Subject::Kind::label, -1, std::string(label_name(view.doc.text, sign.text))};
    }
    for (const program::Span& def : a.label_definitions) {
      if (holds(def, offset)) return {Subject::Kind::label, -1, std::string(label_name(view.doc.text, def))};
    }
  }
  for (const auto* names : {&a.def_fns, &a.fn_uses}) {
    for (const FnName& fn : *names) {
      if (holds(fn.offset, fn.length, offset)) return {Subject::Kind::function, -1, fn.name};
    }
  }
  return subject;
}

/// Where line `k` is named: its number, or its label, or its start.
program::Span line_name_span(const Analysis& a, size_t k) {
  const program::ProgramLine& line = a.refs.lines[k];
  if (line.number_text.length > 0) return line.number_text;
  if (line.label.length > 0) return line.label;
  return {line.start, 0};
}

/// The definitions of label `name`.
std::vector<program::Span> label_definitions(const View& view, const std::string& name) {
  std::vector<program::Span> found;
  for (const program::Span& def : view.doc.analysis.label_definitions) {
    if (label_name(view.doc.text, def) == name) found.push_back(def);
  }
  return found;
}

/// The references to label `name`.
std::vector<program::Span> label_uses(const View& view, const std::string& name) {
  std::vector<program::Span> found;
  for (const program::AtSign& sign : view.doc.analysis.refs.at_signs) {
    if (label_name(view.doc.text, sign.text) == name) found.push_back(sign.text);
  }
  return found;
}

/// Where each place of a subject stands, its definitions first.
std::vector<program::Span> places(const View& view, const Subject& subject, bool declarations, bool uses) {
  const Analysis& a = view.doc.analysis;
  std::vector<program::Span> found;
  switch (subject.kind) {
    case Subject::Kind::none:
      break;
    case Subject::Kind::line: {
      if (declarations) found.push_back(line_name_span(a, static_cast<size_t>(subject.line)));
      if (!uses) break;
      for (const program::Target& target : a.refs.targets) {
        if (target.literal && target.reached == subject.line) found.push_back(target.text);
      }
      break;
    }
    case Subject::Kind::label: {
      if (declarations) {
        for (const program::Span& def : label_definitions(view, subject.name)) found.push_back(def);
      }
      if (uses) {
        for (const program::Span& use : label_uses(view, subject.name)) found.push_back(use);
      }
      break;
    }
    case Subject::Kind::function: {
      for (const FnName& fn : a.def_fns) {
        if (declarations && fn.name == subject.name) found.push_back({fn.offset, fn.length});
      }
      for (const FnName& fn : a.fn_uses) {
        if (uses && fn.name == subject.name) found.push_back({fn.offset, fn.length});
      }
      break;
    }
  }
  return found;
}

json locations(const View& view, const std::vector<program::Span>& spans) {
  json list = json::array();
  for (const program::Span& span : spans) list.push_back(view.location(span.offset, span.offset + span.length));
  return list;
}

/// Whether `name` may name a label: a letter, then letters, digits and '_',
/// at most as long as the converter keeps.
bool valid_label(std::string_view name) {
  if (name.empty() || name.size() > kMaxLabelName || !is_letter(static_cast<uint8_t>(name[0]))) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return is_letter(static_cast<uint8_t>(c)) || is_digit(static_cast<uint8_t>(c)) || c == '_';
  });
}

/// Whether two readings stored the same lines, byte for byte.
bool same_bytes(const Analysis& a, const Analysis& b) {
  if (a.stored.size() != b.stored.size() || a.faults.size() != b.faults.size()) return false;
  for (size_t k = 0; k < a.stored.size(); ++k) {
    if (a.stored[k].bytes != b.stored[k].bytes) return false;
  }
  return true;
}

}  // namespace

json definition(const View& view, const json& params) {
  const Subject subject = subject_at(view, view.offset(params.at("position")));
  const auto found = places(view, subject, true, false);
  if (found.empty()) return nullptr;
  return locations(view, found);
}

json references(const View& view, const json& params) {
  const Subject subject = subject_at(view, view.offset(params.at("position")));
  const bool declarations = params.contains("context") && params["context"].value("includeDeclaration", false);
  return locations(view, places(view, subject, declarations, true));
}

json rename(const View& view, const json& params, const DocumentSettings& settings) {
  const Subject subject = subject_at(view, view.offset(params.at("position")));
  std::string wanted = params.at("newName").get<std::string>();
  if (subject.kind != Subject::Kind::label) {
    throw RequestFailed("only a label can be renamed here (place the cursor on an @label)");
  }
  if (!wanted.empty() && wanted[0] == '@') wanted.erase(0, 1);
  if (!valid_label(wanted)) {
    throw RequestFailed("`" + wanted + "' is no label name: a letter, then letters, digits and '_', at most " +
                        std::to_string(kMaxLabelName) + " characters");
  }
  // Every name: a definition's and a reference's, the '@' kept.
  std::vector<program::Span> names;
  for (const program::Span& span : places(view, subject, true, true)) names.push_back({span.offset + 1, subject.name.size()});
  // The auto-start label of the options line ("-a @name") too.
  const program::Span options = view.doc.analysis.refs.options_line;
  const std::string_view head = view.text(options.offset, options.length);
  for (size_t at = head.find("@" + subject.name); at != std::string_view::npos; at = head.find("@" + subject.name, at + 1)) {
    const size_t end = at + 1 + subject.name.size();
    if ((at == 0 || head[at - 1] == ' ' || head[at - 1] == 'a') && (end == head.size() || head[end] == ' ')) {
      names.push_back({options.offset + at + 1, subject.name.size()});
    }
  }
  std::sort(names.begin(), names.end(), [](const program::Span& a, const program::Span& b) { return a.offset < b.offset; });
  // The renamed text must store what the text stores now.
  std::string renamed;
  size_t from = 0;
  for (const program::Span& span : names) {
    renamed.append(view.doc.text, from, span.offset - from);
    renamed += wanted;
    from = span.offset + span.length;
  }
  renamed.append(view.doc.text, from);
  if (!same_bytes(view.doc.analysis, analyse(renamed, settings))) {
    throw RequestFailed("renaming @" + subject.name + " to @" + wanted +
                        " would change what the program stores (another label's name begins the same way?)");
  }
  json edits = json::array();
  for (const program::Span& span : names) {
    edits.push_back({{"range", view.range(span.offset, span.offset + span.length)}, {"newText", wanted}});
  }
  return {{"changes", {{view.doc.uri, std::move(edits)}}}};
}

}  // namespace tapeloom::lsp
