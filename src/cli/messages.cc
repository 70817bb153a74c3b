#include "cli/messages.h"

namespace tapeloom {
namespace {

/// Takes "PREFIX N: " from the front of `text` and gives N, or 0 (leaving
/// `text` as it was) when it does not start so.
long take_number(std::string_view& text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return 0;
  size_t pos = prefix.size();
  long number = 0;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && number < 100000000) {
    number = number * 10 + (text[pos++] - '0');
  }
  if (pos == prefix.size() || text.substr(pos, 2) != ": ") return 0;
  text.remove_prefix(pos + 2);
  return number;
}

/// The column of the syntax check's "Spectrum line L, statement S, column
/// C: " at the front of `text`, or 0.
long check_column(std::string_view text) {
  if (!text.starts_with("Spectrum line ")) return 0;
  const size_t colon = text.find(": ");
  const size_t at = text.rfind(", column ", colon);
  if (colon == std::string_view::npos || at == std::string_view::npos) return 0;
  std::string_view rest = text.substr(at + 2, colon + 2 - at - 2);
  return take_number(rest, "column ");
}

/// One line of a message in the GNU form.
std::string gnu_line(std::string_view file, std::string_view text, MessageKind kind) {
  const long line = take_number(text, "line ");
  long column = line > 0 ? take_number(text, "column ") : 0;
  if (line > 0 && column == 0) column = check_column(text);
  std::string_view severity = kind == MessageKind::error ? "error" : "warning";
  std::string rest(text);
  // A kind the message gives itself, at its front or behind a place it
  // names of its own ("program line 20: warning: ").
  for (const std::string_view said : {std::string_view("warning"), std::string_view("note")}) {
    const size_t at = text.find(said);
    if (at == std::string_view::npos || text.substr(at + said.size(), 2) != ": ") continue;
    if (at != 0 && (at < 2 || text.substr(at - 2, 2) != ": ")) continue;
    severity = said;
    rest = std::string(text.substr(0, at)) + std::string(text.substr(at + said.size() + 2));
    break;
  }
  std::string out(file);
  if (line > 0) out += ":" + std::to_string(line);
  if (column > 0) out += ":" + std::to_string(column);
  return out + ": " + std::string(severity) + ": " + rest;
}

}  // namespace

std::string_view message_file_name(std::string_view file) { return file == "-" ? "<stdin>" : file; }

std::string styled_message(const MessageStyle& style, std::string_view message, MessageKind kind) {
  if (!style.gnu) return std::string(message);
  const std::string_view file = message_file_name(style.file);
  std::string out;
  for (size_t start = 0;;) {
    const size_t end = message.find('\n', start);
    if (!out.empty()) out += '\n';
    out += gnu_line(file, message.substr(start, end == std::string_view::npos ? end : end - start), kind);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

}  // namespace tapeloom
