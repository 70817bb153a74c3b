// Places in a document as the protocol names them (a line from 0 and a
// character offset in it, counted in UTF-16 code units, or in bytes where
// the client agreed to UTF-8) and as the converter does (byte offsets of
// the text, physical lines from 1).

#ifndef TAPELOOM_LSP_POSITIONS_H_
#define TAPELOOM_LSP_POSITIONS_H_

#include <cstddef>
#include <string_view>
#include <vector>

namespace tapeloom::lsp {

/// How characters within a line are counted.
enum class Encoding { utf16, utf8 };

/// A position as the protocol gives it.
struct Position {
  size_t line = 0;
  size_t character = 0;
  bool operator==(const Position&) const = default;
};

/// A range of positions, the end excluded.
struct Range {
  Position start;
  Position end;
  bool operator==(const Range&) const = default;
};

/// Where the lines of a text start, for turning byte offsets into positions
/// and back. A line ends at a line feed; a carriage return before it belongs
/// to no line's text.
class LineIndex {
 public:
  LineIndex() = default;
  explicit LineIndex(std::string_view text) { reset(text); }

  /// Indexes `text`, which must outlive the index's use.
  void reset(std::string_view text);

  /// The number of lines (one more than the line feeds).
  size_t lines() const { return starts_.size(); }
  /// The byte offset where line `line` (from 0) starts; the text's end past
  /// the last.
  size_t line_start(size_t line) const;
  /// The byte offset just behind the text of line `line` (before its CR LF).
  size_t line_end(size_t line) const;
  /// The line holding byte `offset`.
  size_t line_of(size_t offset) const;

  /// The position of byte `offset`.
  Position position(size_t offset, Encoding encoding) const;
  /// The byte offset of `pos`; a character past the line's end is its end,
  /// a line past the last the text's end.
  size_t offset(Position pos, Encoding encoding) const;
  /// The range of bytes [start, end).
  Range range(size_t start, size_t end, Encoding encoding) const {
    return {position(start, encoding), position(end, encoding)};
  }

 private:
  std::string_view text_;
  std::vector<size_t> starts_{0};
};

/// The number of code units of `encoding` that the UTF-8 text `text` takes
/// (a malformed byte counts as one character).
size_t units(std::string_view text, Encoding encoding);

/// The byte length of the first `count` characters (code points) of `text`,
/// or all of it when it has fewer.
size_t code_points_bytes(std::string_view text, size_t count);

}  // namespace tapeloom::lsp

#endif  // TAPELOOM_LSP_POSITIONS_H_
