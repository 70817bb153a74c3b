#include "lsp/features.h"

#include <vector>

namespace tapeloom::lsp {

const std::array<std::string_view, 8> kTokenTypes = {"keyword", "number",   "string", "comment",
                                                     "remText", "label", "escape", "lineNumber"};

namespace {

/// Encodes the tokens as the protocol wants them: no two overlapping (an
/// escape inside a string splits it), none over a line's end, each as five
/// numbers relative to the one before.
class TokenWriter {
 public:
  explicit TokenWriter(const View& view) : view_(view) {}

  /// Bytes [start, end) of type `type`, in text order after every earlier one.
  void segment(size_t start, size_t end, TokenType type) {
    const LineIndex& index = view_.doc.index;
    while (start < end) {
      const size_t line = index.line_of(start);
      const size_t stop = std::min(end, index.line_end(line));
      if (stop > start) {
        const Position at = index.position(start, view_.encoding);
        const size_t length = units(view_.text(start, stop - start), view_.encoding);
        data_.push_back(at.line - line_);
        data_.push_back(at.line == line_ ? at.character - character_ : at.character);
        data_.push_back(length);
        data_.push_back(static_cast<size_t>(type));
        data_.push_back(0);
        line_ = at.line;
        character_ = at.character;
      }
      const size_t next = index.line_start(line + 1);
      if (next <= start) break;
      start = next;
    }
  }

  json result() { return {{"data", std::move(data_)}}; }

 private:
  const View& view_;
  std::vector<size_t> data_;
  size_t line_ = 0, character_ = 0;
};

}  // namespace

json semantic_tokens(const View& view) {
  TokenWriter writer(view);
  std::vector<const Token*> open;  // the tokens that hold the current place
  size_t cursor = 0;
  auto close_before = [&](size_t offset) {
    while (!open.empty() && open.back()->offset + open.back()->length <= offset) {
      const Token* top = open.back();
      const size_t end = top->offset + top->length;
      if (cursor < end) writer.segment(cursor, end, top->type);
      cursor = std::max(cursor, end);
      open.pop_back();
    }
    if (!open.empty() && cursor < offset) writer.segment(cursor, offset, open.back()->type);
    cursor = std::max(cursor, offset);
  };
  for (const Token& token : view.doc.analysis.tokens) {
    if (token.length == 0) continue;
    close_before(token.offset);
    open.push_back(&token);
  }
  close_before(static_cast<size_t>(-1));
  return writer.result();
}

}  // namespace tapeloom::lsp
