// A line body being written as source text, piece by piece.
//
// Each piece is the text of one stored item (a keyword, a literal, an
// escape, a string, the REM comment, a plain byte); between pieces stand
// separators, blanks (or, after BIN, a tab) that the converter drops outside
// strings and comments. The owner of every character is remembered, so that
// later steps know where a blank may still go without changing what the
// converter stores.

#ifndef TAPELOOM_LIST_RENDERING_H_
#define TAPELOOM_LIST_RENDERING_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tapeloom::list {

/// What a piece of the text stands for.
enum class PieceKind : uint8_t {
  plain,    ///< one byte written as itself (a letter, a sign, a name digit)
  keyword,  ///< a keyword text, for `code`
  literal,  ///< a numeric literal's text; its hidden number is dropped
  escape,   ///< a backslash escape outside strings
  string,   ///< a quoted string, from its opening quote to its closing one
  comment,  ///< the REM comment with the blank before it
  code,     ///< text standing for bytes no source text can produce
};

/// One piece of the text.
struct Piece {
  PieceKind kind = PieceKind::plain;
  size_t start = 0;      ///< its first character in the text
  size_t length = 0;     ///< its characters
  uint8_t code = 0;      ///< keyword pieces: the keyword code
  bool bin = false;      ///< literal pieces: read as a BIN literal
};

/// Owner of a separator character.
constexpr int kSeparator = -1;

/// The text of a body under construction.
struct Rendering {
  std::string text;
  std::vector<int> owner;     ///< per character: its piece, or kSeparator
  std::vector<Piece> pieces;

  /// Appends `separator` and then `piece` with its text `piece_text`.
  void append(std::string_view separator, Piece piece, std::string_view piece_text);
  /// Gives the last piece the text `piece_text` and the kind `kind`; the
  /// text must end with that piece.
  void replace_last(PieceKind kind, std::string_view piece_text);
  /// Inserts a separator blank before character `at`.
  void insert_blank(size_t at);
  /// The text of `piece`.
  std::string_view text_of(const Piece& piece) const { return std::string_view(text).substr(piece.start, piece.length); }
  /// The piece that wrote character `at`, or nullptr for a separator.
  const Piece* piece_at(size_t at) const { return owner[at] == kSeparator ? nullptr : &pieces[owner[at]]; }
  /// Whether the character before `at` is a letter for the encoder: an
  /// ASCII letter that is not part of a keyword text (which the tokeniser
  /// replaces by its code and fillers).
  bool letter_before(size_t at) const;
  /// Whether the characters before `at` are a name for the encoder: digits,
  /// if any, directly after such a letter. A digit there starts no literal.
  bool name_before(size_t at) const;
};

}  // namespace tapeloom::list

#endif  // TAPELOOM_LIST_RENDERING_H_
