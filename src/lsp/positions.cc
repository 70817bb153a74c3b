#include "lsp/positions.h"

#include <algorithm>

namespace tapeloom::lsp {
namespace {

/// The byte length of the UTF-8 character whose first byte is `c` (1 for a
/// byte that starts none).
size_t sequence_length(unsigned char c) {
  if (c >= 0xF0 && c < 0xF8) return 4;
  if (c >= 0xE0) return c < 0xF0 ? 3 : 1;
  if (c >= 0xC0) return 2;
  return 1;
}

/// The length of the character at `text[pos]`, never past the text's end
/// nor over a byte that does not continue it.
size_t char_length(std::string_view text, size_t pos) {
  const size_t n = sequence_length(static_cast<unsigned char>(text[pos]));
  size_t k = 1;
  while (k < n && pos + k < text.size() && (static_cast<unsigned char>(text[pos + k]) & 0xC0) == 0x80) ++k;
  return k;
}

/// The code units of the character of `length` bytes.
size_t char_units(size_t length, Encoding encoding) {
  if (encoding == Encoding::utf8) return length;
  return length == 4 ? 2 : 1;
}

}  // namespace

void LineIndex::reset(std::string_view text) {
  text_ = text;
  starts_.assign(1, 0);
  for (size_t pos = text.find('\n'); pos != std::string_view::npos; pos = text.find('\n', pos + 1)) {
    starts_.push_back(pos + 1);
  }
}

size_t LineIndex::line_start(size_t line) const { return line < starts_.size() ? starts_[line] : text_.size(); }

size_t LineIndex::line_end(size_t line) const {
  if (line >= starts_.size()) return text_.size();
  size_t end = line + 1 < starts_.size() ? starts_[line + 1] - 1 : text_.size();
  if (end > starts_[line] && text_[end - 1] == '\r') --end;
  return end;
}

size_t LineIndex::line_of(size_t offset) const {
  return static_cast<size_t>(std::upper_bound(starts_.begin(), starts_.end(), offset) - starts_.begin()) - 1;
}

Position LineIndex::position(size_t offset, Encoding encoding) const {
  offset = std::min(offset, text_.size());
  const size_t line = line_of(offset);
  size_t character = 0;
  for (size_t pos = starts_[line]; pos < offset;) {
    const size_t n = char_length(text_, pos);
    character += char_units(n, encoding);
    pos += n;
  }
  return {line, character};
}

size_t LineIndex::offset(Position pos, Encoding encoding) const {
  if (pos.line >= starts_.size()) return text_.size();
  const size_t end = line_end(pos.line);
  size_t at = starts_[pos.line];
  for (size_t character = 0; at < end && character < pos.character;) {
    const size_t n = char_length(text_, at);
    const size_t u = char_units(n, encoding);
    if (character + u > pos.character) break;  // inside a surrogate pair
    character += u;
    at += n;
  }
  return at;
}

size_t units(std::string_view text, Encoding encoding) {
  size_t count = 0;
  for (size_t pos = 0; pos < text.size();) {
    const size_t n = char_length(text, pos);
    count += char_units(n, encoding);
    pos += n;
  }
  return count;
}

size_t code_points_bytes(std::string_view text, size_t count) {
  size_t pos = 0;
  for (; pos < text.size() && count > 0; --count) pos += char_length(text, pos);
  return pos;
}

}  // namespace tapeloom::lsp
