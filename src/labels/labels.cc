#include "labels/labels.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tapeloom {
namespace {

std::string_view label_name(const LabelTable& labels, int i) { return labels.labels[i].data(); }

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
size_t label_slot(const LabelTable& labels, std::string_view name) {
  for (size_t slot = hash_slot(name);; slot = (slot + 1) & (kLabelHashSlots - 1)) {
    const int entry = labels.label_hash[slot];
    if (entry == 0 || label_name(labels, entry - 1) == name) return slot;
  }
}

/// The label named exactly `name`, or -1 (names are unique).
int find_label(const LabelTable& labels, std::string_view name) { return labels.label_hash[label_slot(labels, name)] - 1; }

/// Length of the NUL-terminated text at `p`.
size_t text_length(const uint8_t* p) { return std::strlen(reinterpret_cast<const char*>(p)); }

}  // namespace

int match_reference(const LabelTable& labels, std::string_view rest) {
  int found = -1;
  const size_t longest = std::min(rest.size(), kMaxLabelName);
  for (size_t k = 0; k <= longest; ++k) {
    if ((labels.label_lengths & (1u << k)) == 0) continue;
    if (k < rest.size() && !ends_reference(static_cast<uint8_t>(rest[k]))) continue;
    const int i = find_label(labels, rest.substr(0, k));
    if (i >= 0 && (found < 0 || i < found)) found = i;
  }
  return found;
}

void generate_line_number(LineBuffers& lines, const Settings& settings) {
  lines.linenum += settings.autoincr;
  if (lines.linenum > kMaxLineNumber) {
    const bool stepped = settings.autostart > 1 || settings.autoincr > 1;
    throw Error(std::string("Generated line number is >9999 - ") +
                (stepped ? "try using `-s 1 -i 1'" : "too many lines!"));
  }
}

void check_no_line_number(const LineView& line) {
  if (is_digit(line.text[line.body])) fail_line(line, "line number used in labels mode");
}

bool take_label_definition(LineBuffers& lines, LabelTable& labels, const Settings& settings, bool record,
                           size_t& body) {
  const auto* name = reinterpret_cast<const char*>(&lines.linebuf[body + 1]);
  const char* colon = std::strchr(name, ':');
  if (colon == nullptr) fail_line(lines, "incomplete token definition");
  const auto length = static_cast<size_t>(colon - name);
  if (length > kMaxLabelName) fail_line(lines, "token too long");
  if (record) {
    auto& entry = labels.labels[labels.labelend];
    std::memcpy(entry.data(), name, length);
    entry[length] = '\0';
    labels.label_lines[labels.labelend] = static_cast<int16_t>(lines.linenum);
    if (++labels.labelend == static_cast<int>(kLabelSlots)) fail_line(lines, "too many labels");
    const size_t slot = label_slot(labels, std::string_view(entry.data(), length));
    // The message is spelt so on purpose: scripts match it as it stands.
    if (labels.label_hash[slot] != 0) {
      throw Error("iine " + std::to_string(lines.srcline) + ": attempt to redefine label");
    }
    labels.label_hash[slot] = static_cast<int16_t>(labels.labelend);
    labels.label_lengths |= 1u << length;
  }
  body = skip_blanks(lines, body + 1 + length + 1);
  if (lines.linebuf[body] != 0) return true;
  lines.linenum -= settings.autoincr;
  return false;
}

void substitute_labels(LineBuffers& lines, const LabelTable& labels, const Settings& settings, size_t body) {
  uint8_t* line = lines.linebuf.data();
  // The text searched ends at the REM cut; the comment behind it moves along.
  size_t end = body + text_length(line + body);
  const size_t line_end = lines.remptr == LineBuffers::kNoRem ? end : lines.remptr + 1 + text_length(line + lines.remptr + 1);
  size_t total = line_end;  // index of the line's own NUL
  for (size_t at = body; at < end; ++at) {
    if (line[at] != '@' || (at > 0 && line[at - 1] == '\\')) continue;
    const std::string_view rest(reinterpret_cast<const char*>(line + at + 1), end - at - 1);
    const int found = match_reference(labels, rest);
    if (found < 0) fail_line(lines, "undefined label");
    const std::string digits = std::to_string(labels.label_lines[found]);
    const size_t old_size = 1 + label_name(labels, found).size();
    // Move everything after the reference, the cut and the comment included.
    std::memmove(line + at + digits.size(), line + at + old_size, total + 1 - (at + old_size));
    std::memcpy(line + at, digits.data(), digits.size());
    if (settings.syntax_check) {
      // The source positions move with the text; the digits stand where the
      // '@' stood.
      uint16_t* col = lines.linecol.data();
      const uint16_t at_col = col[at];
      std::memmove(col + at + digits.size(), col + at + old_size, (total + 1 - (at + old_size)) * sizeof *col);
      for (size_t k = 0; k < digits.size(); ++k) col[at + k] = at_col;
    }
    const ptrdiff_t shift = static_cast<ptrdiff_t>(digits.size()) - static_cast<ptrdiff_t>(old_size);
    end += shift;
    total += shift;
    if (lines.remptr != LineBuffers::kNoRem) lines.remptr += shift;
    at += digits.size() - 1;
  }
}

void resolve_startlabel(Settings& settings, const LabelTable& labels) {
  const std::string& wanted = settings.startlabel;
  if (wanted.empty()) return;
  if (!settings.use_labels) throw Error("Auto-start label specified, but not using labels!");
  const int label = find_label(labels, wanted);
  if (label < 0) throw Error("Auto-start label is undefined");
  settings.startline = static_cast<uint16_t>(labels.label_lines[label]);
}

}  // namespace tapeloom
