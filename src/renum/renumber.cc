#include "renum/renumber.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "program/references.h"

namespace tapeloom::renum {
namespace {

using program::kNoLine;
using program::ProgramReferences;
using program::Span;
using program::Target;

/// A piece of the source replaced by a new text.
struct Edit {
  Span span;
  std::string text;
};

/// "line N: column C: warning: " + `what` for the target `target`.
std::string target_warning(const Target& target, const std::string& what) {
  return "line " + std::to_string(target.srcline) + ": column " + std::to_string(target.column) +
         ": warning: " + what;
}

/// The new text of each line's references: its number or its label.
using NewName = std::function<std::string(size_t line)>;

/// Adds the edits of the targets of line `k` to `edits`: a literal that
/// names its line becomes `name(line)` unless that is what it says already,
/// one that names no line becomes the name of the line it reaches, and one
/// past the last line stays past `new_last`; warns about all but the first
/// and about computed targets.
void rewrite_targets(std::string_view source, const ProgramReferences& refs, size_t k, const NewName& name,
                     int new_last, std::vector<Edit>& edits, const Warn& warn) {
  const size_t end = k + 1 < refs.lines.size() ? refs.first_target[k + 1] : refs.targets.size();
  for (size_t t = refs.first_target[k]; t < end; ++t) {
    const Target& target = refs.targets[t];
    const std::string what(program::kind_name(target.kind));
    const std::string text(source.substr(target.text.offset, target.text.length));
    if (!target.literal) {
      if (warn) warn(target_warning(target, "computed " + what + " target left as it is"));
      continue;
    }
    if (target.reached == kNoLine) {
      if (target.value > new_last) {
        if (warn) warn(target_warning(target, what + " " + text + " is past the last line, left as it is"));
      } else {
        edits.push_back({target.text, std::to_string(new_last + 1)});
        if (warn) {
          const std::string now = std::to_string(new_last + 1);
          warn(target_warning(target, what + " " + text + " is past the last line, now " + now));
        }
      }
      continue;
    }
    const int reached = refs.lines[target.reached].number;
    const std::string now = name(static_cast<size_t>(target.reached));
    if (reached == target.value) {
      if (now != std::to_string(reached)) edits.push_back({target.text, now});
      continue;
    }
    edits.push_back({target.text, now});
    if (warn) {
      warn(target_warning(target, what + " " + text + " reaches line " + std::to_string(reached) + ", now " + now));
    }
  }
}

/// `source` with `edits` (in any order, none overlapping) made.
std::string apply_edits(std::string_view source, std::vector<Edit>& edits) {
  const auto before = [](const Edit& a, const Edit& b) { return a.span.offset < b.span.offset; };
  // Mostly made in source order already.
  if (!std::is_sorted(edits.begin(), edits.end(), before)) std::stable_sort(edits.begin(), edits.end(), before);
  std::string out;
  out.reserve(source.size() + source.size() / 8);
  size_t at = 0;
  for (const Edit& edit : edits) {
    out.append(source, at, edit.span.offset - at);
    out += edit.text;
    at = edit.span.offset + edit.span.length;
  }
  out.append(source, at);
  return out;
}

/// The new number of each line; refuses numbers that pass 9999 or leave
/// the lines' order.
std::vector<int> new_numbers(const ProgramReferences& refs, const RenumberSettings& settings) {
  const auto& lines = refs.lines;
  std::vector<int> numbers(lines.size());
  const bool ranged = settings.first != kUnset || settings.last != kUnset;
  const int first = settings.first == kUnset ? 0 : settings.first;
  const int last = settings.last == kUnset ? kMaxLineNumber : settings.last;
  size_t lo = 0;
  while (lo < lines.size() && lines[lo].number < first) ++lo;
  size_t hi = lo;  // one past the range
  while (hi < lines.size() && lines[hi].number <= last) ++hi;
  for (size_t k = 0; k < lines.size(); ++k) numbers[k] = lines[k].number;
  if (lo == hi) return numbers;
  const long start = settings.start != kUnset ? settings.start : ranged ? lines[lo].number : 10;
  const int step = settings.step == kUnset ? 10 : settings.step;
  const long end = start + static_cast<long>(hi - 1 - lo) * step;
  if (end > kMaxLineNumber) {
    throw Error("renumbering lines " + std::to_string(lines[lo].number) + " to " +
                std::to_string(lines[hi - 1].number) + " from " + std::to_string(start) + " in steps of " +
                std::to_string(step) + " would pass 9999 (the last would be " + std::to_string(end) + ")");
  }
  const bool after = lo > 0 && start <= lines[lo - 1].number;
  const bool before = hi < lines.size() && end >= lines[hi].number;
  if (after || before) {
    std::string where = lo > 0 && hi < lines.size()
                            ? "between lines " + std::to_string(lines[lo - 1].number) + " and " +
                                  std::to_string(lines[hi].number)
                        : lo > 0 ? "after line " + std::to_string(lines[lo - 1].number)
                                 : "before line " + std::to_string(lines[hi].number);
    throw Error("the new numbers " + std::to_string(start) + " to " + std::to_string(end) + " do not fit " + where);
  }
  for (size_t k = lo; k < hi; ++k) numbers[k] = static_cast<int>(start + static_cast<long>(k - lo) * step);
  return numbers;
}

/// Reads a numbered source; refuses one in labels mode.
ProgramReferences read_numbered(std::string_view source) {
  ProgramReferences refs = program::read_references(source, Settings{});
  if (refs.settings.use_labels) throw Error("the source is in labels mode (-l): use --to-numbers");
  return refs;
}

/// `name` as one word of an options line: as it is when it holds only
/// letters, digits and "._-", else in single quotes.
std::string option_word(const std::string& name) {
  const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return is_letter(static_cast<uint8_t>(c)) || is_digit(static_cast<uint8_t>(c)) || c == '.' || c == '_' || c == '-';
  });
  if (plain) return name;
  std::string quoted = "'";
  for (const char c : name) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

/// The options of `settings` that an options line carries besides -l, -s
/// and -i: -n, -a (as `autostart`, unless empty) and -e, each with a blank
/// before it.
std::string kept_options(const Settings& settings, const std::string& autostart) {
  std::string options;
  if (!settings.speccy_filename.empty()) options += " -n " + option_word(settings.speccy_filename);
  if (!autostart.empty()) options += " -a " + autostart;
  if (settings.rom_numbers) options += " -e";
  return options;
}

/// Puts `line` in place of the source's options line, or before its first
/// byte (after a byte-order mark) when it has none.
void put_options_line(std::string_view source, const ProgramReferences& refs, const std::string& line,
                      std::vector<Edit>& edits) {
  if (refs.options_line.length > 0) {
    edits.push_back({refs.options_line, line});
    return;
  }
  const size_t at = source.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  edits.push_back({{at, 0}, line + "\n"});
}

}  // namespace

std::string renumber(std::string_view source, const RenumberSettings& settings, const Warn& warn) {
  const ProgramReferences refs = read_numbered(source);
  const std::vector<int> numbers = new_numbers(refs, settings);
  std::vector<Edit> edits;
  edits.reserve(refs.lines.size() + refs.targets.size());
  const NewName name = [&](size_t line) { return std::to_string(numbers[line]); };
  for (size_t k = 0; k < refs.lines.size(); ++k) {
    if (numbers[k] != refs.lines[k].number) edits.push_back({refs.lines[k].number_text, name(k)});
    rewrite_targets(source, refs, k, name, numbers.empty() ? 0 : numbers.back(), edits, warn);
  }
  return apply_edits(source, edits);
}

std::string to_labels(std::string_view source, const Warn& warn) {
  const ProgramReferences refs = read_numbered(source);
  const auto& lines = refs.lines;
  const size_t n = lines.size();
  // The start and step: the old ones where the lines were numbered so.
  int start = n > 0 ? lines[0].number : 10;
  int step = n > 1 ? lines[1].number - lines[0].number : 10;
  bool even = step >= 1 && step <= 1000;
  for (size_t k = 1; even && k < n; ++k) even = lines[k].number - lines[k - 1].number == step;
  if (!even) {
    step = 10;
    while (step > 1 && start + static_cast<long>(n - 1) * step > kMaxLineNumber) --step;
    if (start + static_cast<long>(n - 1) * step > kMaxLineNumber) start = static_cast<int>(kMaxLineNumber + 1 - n);
  }
  const int new_last = n > 0 ? start + static_cast<int>(n - 1) * step : start;
  std::vector<bool> labelled(n);
  for (const Target& target : refs.targets) {
    if (target.literal && target.reached != kNoLine) labelled[target.reached] = true;
  }
  // The auto-start line of an options line becomes a label too.
  std::string autostart;
  if (refs.settings.startline != kNoAutostart) {
    const auto at = std::lower_bound(lines.begin(), lines.end(), refs.settings.startline,
                                     [](const program::ProgramLine& line, int value) { return line.number < value; });
    if (at != lines.end()) {
      labelled[static_cast<size_t>(at - lines.begin())] = true;
      autostart = "@l" + std::to_string(at->number);
    }
  }
  const NewName name = [&](size_t line) { return "@l" + std::to_string(lines[line].number); };
  std::vector<Edit> edits;
  edits.reserve(n + refs.targets.size() + refs.at_signs.size() + 1);
  put_options_line(source, refs,
                   "# tapeloom -l -s " + std::to_string(start) + " -i " + std::to_string(step) +
                       kept_options(refs.settings, autostart),
                   edits);
  for (size_t k = 0; k < n; ++k) {
    const Span number = lines[k].number_text;
    // The number and the blanks after it give way to the label, or to two
    // blanks of indentation.
    edits.push_back({{number.offset, lines[k].body - number.offset}, labelled[k] ? name(k) + ": " : "  "});
    rewrite_targets(source, refs, k, name, new_last, edits, warn);
  }
  for (const program::AtSign& sign : refs.at_signs) edits.push_back({{sign.text.offset, 0}, "\\"});
  return apply_edits(source, edits);
}

std::string to_numbers(std::string_view source, const RenumberSettings& settings) {
  Settings labels;
  labels.use_labels = true;
  std::bitset<128> given;
  given.set('l');
  if (settings.start != kUnset) {
    labels.autostart = static_cast<int16_t>(settings.start);
    given.set('s');
  }
  if (settings.step != kUnset) {
    labels.autoincr = static_cast<int16_t>(settings.step);
    given.set('i');
  }
  const ProgramReferences refs = program::read_references(source, labels, given);
  std::vector<Edit> edits;
  edits.reserve(refs.lines.size() + refs.at_signs.size() + refs.label_only_lines.size() + 1);
  if (refs.options_line.length > 0) {
    const Settings& read = refs.settings;
    const std::string options =
        kept_options(read, read.startline != kNoAutostart ? std::to_string(read.startline) : std::string());
    // An options line with nothing left to say goes, its line end with it.
    if (options.empty()) {
      size_t end = refs.options_line.offset + refs.options_line.length;
      while (end < source.size() && source[end] != '\n') ++end;
      edits.push_back({{refs.options_line.offset, end + (end < source.size()) - refs.options_line.offset}, ""});
    } else {
      edits.push_back({refs.options_line, "# tapeloom" + options});
    }
  }
  for (const program::ProgramLine& line : refs.lines) {
    edits.push_back({{line.start, line.body - line.start}, std::to_string(line.number) + " "});
  }
  for (const Span& line : refs.label_only_lines) edits.push_back({line, ""});
  for (const program::AtSign& sign : refs.at_signs) edits.push_back({sign.text, std::to_string(sign.line)});
  return apply_edits(source, edits);
}

}  // namespace tapeloom::renum
