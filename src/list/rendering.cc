/*
 * Each edit changes the text and the owner list by the same amount and keeps piece starts in step,
 * so the queries can go from a character to its piece by index.
 */
#include "list/rendering.h"

#include "tapeloom.h"

namespace tapeloom::list {

void Rendering::append(std::string_view separator, Piece piece, std::string_view piece_text) {
  text += separator;
  owner.insert(owner.end(), separator.size(), kSeparator);
  piece.start = text.size();
  piece.length = piece_text.size();
  text += piece_text;
  // Must run before the push: the count is then the new piece's index.
  owner.insert(owner.end(), piece_text.size(), static_cast<int>(pieces.size()));
  pieces.push_back(piece);
}

void Rendering::replace_last(PieceKind kind, std::string_view piece_text) {
  Piece& piece = pieces.back();
  // Cuts everything from the piece's start, which is why nothing may follow it.
  text.resize(piece.start);
  text += piece_text;
  owner.resize(piece.start);
  owner.insert(owner.end(), piece_text.size(), static_cast<int>(pieces.size() - 1));
  piece.kind = kind;
  piece.length = piece_text.size();
}

void Rendering::insert_blank(size_t at) {
  text.insert(text.begin() + static_cast<ptrdiff_t>(at), ' ');
  owner.insert(owner.begin() + static_cast<ptrdiff_t>(at), kSeparator);
  for (Piece& piece : pieces) {
    // A piece starting exactly at the blank moves too, so the blank lands before it.
    if (piece.start >= at) ++piece.start;
  }
}

bool Rendering::letter_before(size_t at) const {
  if (at == 0 || !is_letter(static_cast<uint8_t>(text[at - 1]))) return false;
  const Piece* piece = piece_at(at - 1);
  return piece == nullptr || piece->kind != PieceKind::keyword;
}

bool Rendering::name_before(size_t at) const {
  while (at > 0 && is_digit(static_cast<uint8_t>(text[at - 1]))) --at;
  // For "a12" and 3, the loop stops at 1 and finds the "a".
  return letter_before(at);
}

}  // namespace tapeloom::list
