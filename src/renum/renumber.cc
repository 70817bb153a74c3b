#include "renum/renumber.h"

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
  int number;
};

/// "line N: column C: warning: " + `what` for the target `target`.
std::string target_warning(const Target& target, const std::string& what) {
  return "line " + std::to_string(target.srcline) + ": column " + std::to_string(target.column) +
         ": warning: " + what;
}

/// The new number of each line; refuses numbers that pass 9999 or leave
/// the lines' order.
std::vector<int> new_numbers(const ProgramReferences& refs, const RenumberSettings& settings) {
  const auto& lines = refs.lines;
  std::vector<int> numbers(lines.size());
  const bool ranged = settings.first != kUnset || settings.last != kUnset;
  const int first = settings.first == kUnset ? 0 : settings.first;
  const int last = settings.last == kUnset ? 9999 : settings.last;
  size_t lo = 0;
  while (lo < lines.size() && lines[lo].number < first) ++lo;
  size_t hi = lo;  // one past the range
  while (hi < lines.size() && lines[hi].number <= last) ++hi;
  for (size_t k = 0; k < lines.size(); ++k) numbers[k] = lines[k].number;
  if (lo == hi) return numbers;
  const long start = settings.start != kUnset ? settings.start : ranged ? lines[lo].number : 10;
  const long end = start + static_cast<long>(hi - 1 - lo) * settings.step;
  if (end > 9999) {
    throw Error("renumbering lines " + std::to_string(lines[lo].number) + " to " + std::to_string(lines[hi - 1].number) +
                " from " + std::to_string(start) + " in steps of " + std::to_string(settings.step) +
                " would pass 9999 (the last would be " + std::to_string(end) + ")");
  }
  const bool after = lo > 0 && start <= lines[lo - 1].number;
  const bool before = hi < lines.size() && end >= lines[hi].number;
  if (after || before) {
    std::string where = lo > 0 && hi < lines.size()
                            ? "between lines " + std::to_string(lines[lo - 1].number) + " and " + std::to_string(lines[hi].number)
                        : lo > 0 ? "after line " + std::to_string(lines[lo - 1].number)
                                 : "before line " + std::to_string(lines[hi].number);
    throw Error("the new numbers " + std::to_string(start) + " to " + std::to_string(end) + " do not fit " + where);
  }
  for (size_t k = lo; k < hi; ++k) numbers[k] = static_cast<int>(start + static_cast<long>(k - lo) * settings.step);
  return numbers;
}

}  // namespace

std::string renumber(std::string_view source, const RenumberSettings& settings, const Warn& warn) {
  const ProgramReferences refs = program::read_references(source, Settings{});
  const std::vector<int> numbers = new_numbers(refs, settings);
  std::vector<Edit> edits;
  edits.reserve(refs.lines.size() + refs.targets.size());
  size_t next_target = 0;
  for (size_t k = 0; k < refs.lines.size(); ++k) {
    if (numbers[k] != refs.lines[k].number) edits.push_back({refs.lines[k].number_text, numbers[k]});
    const size_t end = k + 1 < refs.lines.size() ? refs.first_target[k + 1] : refs.targets.size();
    for (; next_target < end; ++next_target) {
      const Target& target = refs.targets[next_target];
      const std::string name(program::kind_name(target.kind));
      const std::string text(source.substr(target.text.offset, target.text.length));
      if (!target.literal) {
        if (warn) warn(target_warning(target, "computed " + name + " target left as it is"));
        continue;
      }
      if (target.reached == kNoLine) {
        const int new_last = numbers.back();
        if (target.value > new_last) {
          if (warn) warn(target_warning(target, name + " " + text + " is past the last line, left as it is"));
        } else {
          edits.push_back({target.text, new_last + 1});
          if (warn) {
            warn(target_warning(target, name + " " + text + " is past the last line, now " + std::to_string(new_last + 1)));
          }
        }
        continue;
      }
      const int reached = refs.lines[target.reached].number;
      const int now = numbers[target.reached];
      if (reached == target.value) {
        if (now != reached) edits.push_back({target.text, now});
        continue;
      }
      edits.push_back({target.text, now});
      if (warn) {
        warn(target_warning(target, name + " " + text + " reaches line " + std::to_string(reached) + ", now " +
                                        std::to_string(now)));
      }
    }
  }
  std::string out;
  out.reserve(source.size() + source.size() / 8);
  size_t at = 0;
  for (const Edit& edit : edits) {
    out.append(source, at, edit.span.offset - at);
    out += std::to_string(edit.number);
    at = edit.span.offset + edit.span.length;
  }
  out.append(source, at);
  return out;
}

}  // namespace tapeloom::renum
