#include "labels/labels.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tapeloom {
namespace {

std::string_view label_name(const Run& run, int i) { return run.labels.labels[i].data(); }

/// Whether the byte after a reference's name lets the name end there.
bool ends_reference(uint8_t c) { return c < 33 || c > 126 || c == ':'; }

/// The first slot of the label hash to try for `name` (FNV-1a).
size_t hash_slot(std::string_view name) {
  uint32_t hash = 2166136261u;
  for (const char c : name) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  return hash & (kLabelHashSlots - 1);
}

/// The slot of the label hash that holds `name`, or the empty slot where it
/// belongs. The hash is never more than half full, so an empty slot comes.
size_t label_slot(const Run& run, std::string_view name) {
  for (size_t slot = hash_slot(name);; slot = (slot + 1) & (kLabelHashSlots - 1)) {
    const int entry = run.labels.label_hash[slot];
    if (entry == 0 || label_name(run, entry - 1) == name) return slot;
  }
}

/// The label named exactly `name`, or -1 (names are unique).
int find_label(const Run& run, std::string_view name) { return run.labels.label_hash[label_slot(run, name)] - 1; }

/// The first label in table order that the reference text `rest` (what
/// follows an '@') names: one whose name `rest` begins with, followed by a
/// byte that may end a reference or by the end of the text. Each possible
/// length of a name is looked up once, so a reference costs the same however
/// many labels there are.
int match_reference(const Run& run, std::string_view rest) {
  int found = -1;
  const size_t longest = std::min(rest.size(), kMaxLabelName);
  for (size_t k = 0; k <= longest; ++k) {
    if ((run.labels.label_lengths & (1u << k)) == 0) continue;
    if (k < rest.size() && !ends_reference(static_cast<uint8_t>(rest[k]))) continue;
    const int i = find_label(run, rest.substr(0, k));
    if (i >= 0 && (found < 0 || i < found)) found = i;
  }
  return found;
}

/// Length of the NUL-terminated text at `p`.
size_t text_length(const uint8_t* p) { return std::strlen(reinterpret_cast<const char*>(p)); }

}  // namespace

void generate_line_number(Run& run) {
  run.lines.linenum += run.settings.autoincr;
  if (run.lines.linenum > 9999) {
    const bool stepped = run.settings.autostart > 1 || run.settings.autoincr > 1;
    throw Error(std::string("Generated line number is >9999 - ") +
                (stepped ? "try using `-s 1 -i 1'" : "too many lines!"));
  }
}

void check_no_line_number(const LineView& line) {
  if (is_digit(line.text[line.body])) fail_line(line, "line number used in labels mode");
}

bool take_label_definition(Run& run, size_t& body) {
  const auto* name = reinterpret_cast<const char*>(&run.lines.linebuf[body + 1]);
  const char* colon = std::strchr(name, ':');
  if (colon == nullptr) fail_line(run, "incomplete token definition");
  const auto length = static_cast<size_t>(colon - name);
  if (length > kMaxLabelName) fail_line(run, "token too long");
  if (run.passnum == 1) {
    auto& entry = run.labels.labels[run.labels.labelend];
    std::memcpy(entry.data(), name, length);
    entry[length] = '\0';
    run.labels.label_lines[run.labels.labelend] = static_cast<int16_t>(run.lines.linenum);
    if (++run.labels.labelend == static_cast<int>(kLabelSlots)) fail_line(run, "too many labels");
    const size_t slot = label_slot(run, std::string_view(entry.data(), length));
    // The message is spelt so on purpose: scripts match it as it stands.
    if (run.labels.label_hash[slot] != 0) {
      throw Error("iine " + std::to_string(run.lines.srcline) + ": attempt to redefine label");
    }
    run.labels.label_hash[slot] = static_cast<int16_t>(run.labels.labelend);
    run.labels.label_lengths |= 1u << length;
  }
  body = skip_blanks(run, body + 1 + length + 1);
  if (run.lines.linebuf[body] != 0) return true;
  run.lines.linenum -= run.settings.autoincr;
  return false;
}

void substitute_labels(Run& run, size_t body) {
  uint8_t* line = run.lines.linebuf.data();
  // The text searched ends at the REM cut; the comment behind it moves along.
  size_t end = body + text_length(line + body);
  const size_t line_end = run.lines.remptr == LineBuffers::kNoRem ? end : run.lines.remptr + 1 + text_length(line + run.lines.remptr + 1);
  size_t total = line_end;  // index of the line's own NUL
  for (size_t at = body; at < end; ++at) {
    if (line[at] != '@' || (at > 0 && line[at - 1] == '\\')) continue;
    const std::string_view rest(reinterpret_cast<const char*>(line + at + 1), end - at - 1);
    const int found = match_reference(run, rest);
    if (found < 0) fail_line(run, "undefined label");
    const std::string digits = std::to_string(run.labels.label_lines[found]);
    const size_t old_size = 1 + label_name(run, found).size();
    // Move everything after the reference, the cut and the comment included.
    std::memmove(line + at + digits.size(), line + at + old_size, total + 1 - (at + old_size));
    std::memcpy(line + at, digits.data(), digits.size());
    if (run.settings.syntax_check) {
      // The source positions move with the text; the digits stand where the
      // '@' stood.
      uint16_t* col = run.lines.linecol.data();
      const uint16_t at_col = col[at];
      std::memmove(col + at + digits.size(), col + at + old_size, (total + 1 - (at + old_size)) * sizeof *col);
      for (size_t k = 0; k < digits.size(); ++k) col[at + k] = at_col;
    }
    const ptrdiff_t shift = static_cast<ptrdiff_t>(digits.size()) - static_cast<ptrdiff_t>(old_size);
    end += shift;
    total += shift;
    if (run.lines.remptr != LineBuffers::kNoRem) run.lines.remptr += shift;
    at += digits.size() - 1;
  }
}

void resolve_startlabel(Run& run) {
  const std::string& wanted = run.settings.startlabel;
  if (wanted.empty()) return;
  if (!run.settings.use_labels) throw Error("Auto-start label specified, but not using labels!");
  const int label = find_label(run, wanted);
  if (label < 0) throw Error("Auto-start label is undefined");
  run.settings.startline = static_cast<uint16_t>(run.labels.label_lines[label]);
}

}  // namespace tapeloom
