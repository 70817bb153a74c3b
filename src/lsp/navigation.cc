#include "lsp/features.h"

#include <algorithm>
#include <optional>

namespace tapeloom::lsp {
namespace {

/// `text` with `with` in place of each of `spans` (in text order, none
/// overlapping another).
std::string replaced(const std::string& text, const std::vector<program::Span>& spans, const std::string& with) {
  std::string result;
  size_t from = 0;
  for (const program::Span& span : spans) {
    result.append(text, from, span.offset - from);
    result += with;
    from = span.offset + span.length;
  }
  result.append(text, from);
  return result;
}

/// The workspace edit of a rename: `with` in place of each of `spans`.
json rename_edits(const View& view, const std::vector<program::Span>& spans, const std::string& with) {
  json edits = json::array();
  for (const program::Span& span : spans) {
    edits.push_back({{"range", view.range(span.offset, span.offset + span.length)}, {"newText", with}});
  }
  return {{"changes", {{view.doc.uri, std::move(edits)}}}};
}

/// What a place in the text names.
struct Subject {
  enum class Kind { none, line, label, function, variable } kind = Kind::none;
  int line = -1;     ///< a line: its index in `refs.lines`; a DEF FN parameter: its DEF FN's line
  std::string name;  ///< a label's name, a function's ("a", "a$"), a variable's
  program::NameKind name_kind = program::NameKind::number;  ///< a variable's kind
};

/// Whether an occurrence of a name is a DEF FN parameter (in the head, or
/// read in the body), which names no variable of the program.
bool is_parameter(const program::NameOccurrence& name) {
  return name.role == program::NameRole::parameter || name.bound;
}

/// Whether the occurrence `name` belongs to the variable `subject`.
bool of_variable(const program::NameOccurrence& name, const Subject& subject) {
  if (name.kind != subject.name_kind || name.name != subject.name) return false;
  if (subject.line >= 0) return is_parameter(name) && static_cast<int>(name.line) == subject.line;
  return !is_parameter(name);
}

/// Whether the role gives the variable a value (or makes it).
bool declares(program::NameRole role) {
  using program::NameRole;
  return role == NameRole::assigned || role == NameRole::for_control || role == NameRole::dimensioned ||
         role == NameRole::parameter;
}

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
  for (const program::NameOccurrence& name : a.refs.names) {
    if (name.kind == program::NameKind::function || !holds(name.text, offset)) continue;
    return {Subject::Kind::variable, is_parameter(name) ? static_cast<int>(name.line) : -1, name.name, name.kind};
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
    case Subject::Kind::variable: {
      for (const bool wanted : {true, false}) {
        for (const program::NameOccurrence& name : a.refs.names) {
          if (!of_variable(name, subject) || declares(name.role) != wanted) continue;
          if (wanted ? declarations : uses) found.push_back(name.text);
        }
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

/// `text` lower-cased.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(to_lower(static_cast<uint8_t>(c)));
  return out;
}

/// Why `name` (lower case) cannot name the variable `subject`, or empty.
std::string bad_variable_name(const View& view, const Subject& subject, const std::string& name) {
  using program::NameKind;
  const auto letter = [](char c) { return is_letter(static_cast<uint8_t>(c)); };
  const bool string = subject.name_kind == NameKind::string || subject.name_kind == NameKind::string_array;
  if (string) {
    if (name.size() != 2 || !letter(name[0]) || name[1] != '$') return "a string's name is one letter and '$'";
    return {};
  }
  if (subject.name_kind == NameKind::number_array) {
    if (name.size() != 1 || !letter(name[0])) return "an array's name is one letter";
    return {};
  }
  bool loop = false;
  for (const program::NameOccurrence& o : view.doc.analysis.refs.names) {
    if (of_variable(o, subject) &&
        (o.role == program::NameRole::for_control || o.role == program::NameRole::next_control)) {
      loop = true;
    }
  }
  if (loop && (name.size() != 1 || !letter(name[0]))) return "a FOR loop's variable is one letter";
  if (subject.line >= 0 && name.size() != 1) return "a DEF FN parameter is one letter";
  if (name.empty() || !letter(name[0]) ||
      !std::all_of(name.begin(), name.end(), [](char c) { return is_letter(static_cast<uint8_t>(c)) || is_digit(static_cast<uint8_t>(c)); })) {
    return "a number's name is a letter, then letters and digits";
  }
  return {};
}

/// Renames the variable `subject` to `wanted`.
json rename_variable(const View& view, const Subject& subject, std::string wanted, const DocumentSettings& settings) {
  const Analysis& a = view.doc.analysis;
  std::string name = lower(wanted);
  const bool string = subject.name_kind == program::NameKind::string || subject.name_kind == program::NameKind::string_array;
  if (string && name.size() == 1) name += '$';
  if (const std::string why = bad_variable_name(view, subject, name); !why.empty()) {
    throw RequestFailed("`" + wanted + "' cannot name " + std::string(program::kind_name(subject.name_kind)) + " " +
                        subject.name + ": " + why);
  }
  Subject renamed_subject = subject;
  renamed_subject.name = name;
  for (const program::NameOccurrence& o : a.refs.names) {
    if (name != subject.name && of_variable(o, renamed_subject)) {
      throw RequestFailed("the program has " + std::string(program::kind_name(subject.name_kind)) + " " + name +
                          " already");
    }
  }
  std::vector<program::Span> spans;
  for (const program::NameOccurrence& o : a.refs.names) {
    if (of_variable(o, subject)) spans.push_back(o.text);
  }
  const std::string renamed = replaced(view.doc.text, spans, name);
  // The renamed text must read as the same program with this one name
  // changed: every other name, every role and every fault as before.
  const Analysis after = analyse(renamed, settings);
  bool same = after.refs.names.size() == a.refs.names.size() && after.faults.size() == a.faults.size() &&
              after.stored.size() == a.stored.size();
  for (size_t k = 0; same && k < a.refs.names.size(); ++k) {
    const program::NameOccurrence& before = a.refs.names[k];
    const program::NameOccurrence& now = after.refs.names[k];
    same = now.kind == before.kind && now.role == before.role &&
           now.name == (of_variable(before, subject) ? name : before.name);
  }
  if (!same) {
    throw RequestFailed("renaming " + subject.name + " to " + name +
                        " would change how the Spectrum reads the program (a keyword in the name?)");
  }
  return rename_edits(view, spans, name);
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
  if (subject.kind == Subject::Kind::variable) return rename_variable(view, subject, wanted, settings);
  if (subject.kind != Subject::Kind::label) {
    throw RequestFailed("only a label or a variable can be renamed (place the cursor on one)");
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
  const std::string renamed = replaced(view.doc.text, names, wanted);
  if (!same_bytes(view.doc.analysis, analyse(renamed, settings))) {
    throw RequestFailed("renaming @" + subject.name + " to @" + wanted +
                        " would change what the program stores (another label's name begins the same way?)");
  }
  return rename_edits(view, names, wanted);
}

}  // namespace tapeloom::lsp
