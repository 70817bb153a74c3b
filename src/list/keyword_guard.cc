#include "list/keyword_guard.h"

#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "list/byte_text.h"
#include "translate/keywords.h"
#include "translate/tokenise.h"

namespace tapeloom::list {
namespace {

/// A place where the tokeniser's result differs from the pieces.
struct Fault {
  size_t begin = 0;     ///< first character of the stray match
  size_t end = 0;       ///< one past its last character
  uint8_t code = 0;     ///< the code the tokeniser wrote there, 0 if none
  bool missing = false; ///< a keyword piece the tokeniser did not find
};

/// Whether `text` from `at` begins with `word`, letter case aside.
bool begins_with(std::string_view text, size_t at, std::string_view word) {
  if (word.empty() || at + word.size() > text.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (to_lower(static_cast<uint8_t>(text[at + i])) != static_cast<uint8_t>(word[i])) return false;
  }
  return true;
}

/// The length of the keyword text of `code` that stands at `at`, or 1.
size_t match_length(std::string_view text, size_t at, uint8_t code) {
  if (const Keyword* keyword = keyword_for_code(code)) {
    if (begins_with(text, at, keyword->text)) return keyword->text.size();
    if (begins_with(text, at, keyword->alternative)) return keyword->alternative.size();
  }
  return 1;
}

/// Whether character `at` lies in a string or the comment, where the
/// tokeniser never looks.
bool in_quoted_or_comment(const Rendering& r, size_t at) {
  const Piece* piece = r.piece_at(at);
  return piece != nullptr && (piece->kind == PieceKind::string || piece->kind == PieceKind::comment);
}

/// Runs the tokeniser over the text and returns the first place where it
/// does not give the pieces back.
std::optional<Fault> first_fault(const Rendering& r, LineBuffers& scratch) {
  const size_t n = r.text.size();
  scratch.linebuf[0] = ' ';
  std::memcpy(&scratch.linebuf[1], r.text.data(), n);
  scratch.linebuf[1 + n] = 0;
  size_t body = 1;
  while (is_space(scratch.linebuf[body])) ++body;
  tokenise_keywords(scratch, body);
  restore_rem(scratch);

  const Piece* rem = nullptr;
  for (const Piece& piece : r.pieces) {
    if (piece.kind == PieceKind::keyword && piece.code == kRemCode) rem = &piece;
  }
  const size_t limit = rem != nullptr ? rem->start : n;
  for (size_t p = 0; p < limit; ++p) {
    const uint8_t got = scratch.linebuf[1 + p];
    const uint8_t typed = static_cast<uint8_t>(r.text[p]);
    const Piece* piece = r.piece_at(p);
    if (piece != nullptr && piece->kind == PieceKind::keyword && piece->code == kBinCode && p == piece->start) {
      // The BIN code moves onto the last of its letters and the blanks after them.
      size_t last = p + piece->length - 1;
      while (last + 1 < n && r.text[last + 1] == ' ') ++last;
      if (scratch.linebuf[1 + last] == kBinCode) {
        p = last;
        continue;
      }
    }
    if (piece != nullptr && piece->kind == PieceKind::keyword) {
      if (p != piece->start || got == piece->code) continue;
      if (got >= 0x80) return Fault{p, p + match_length(r.text, p, got), got, false};
      return Fault{piece->start, piece->start + piece->length, piece->code, true};
    }
    if (got == typed || (typed == ' ' && got == kFiller)) continue;
    if (got >= 0x80) return Fault{p, p + match_length(r.text, p, got), got, false};
    // A stray BIN leaves a filler where it starts: its code moves on.
    if (got == kFiller && begins_with(r.text, p, "bin")) return Fault{p, p + 3, kBinCode, false};
    return Fault{p, p + 1, 0, false};
  }
  if (rem == nullptr || scratch.remptr == 1 + rem->start) return std::nullopt;
  // The comment was not cut at its REM: an earlier "rem" (one touching a
  // letter, which makes no cut at all) comes first.
  for (size_t p = 0; p + 3 <= rem->start; ++p) {
    if (!in_quoted_or_comment(r, p) && begins_with(r.text, p, "rem")) return Fault{p, p + 3, kRemCode, false};
  }
  return Fault{rem->start, rem->start + rem->length, kRemCode, true};
}

/// Whether a blank may go before character `at` without changing what the
/// encoder stores.
bool breakable(const Rendering& r, size_t at) {
  if (at == 0 || at >= r.text.size()) return false;
  const int before = r.owner[at - 1];
  const int after = r.owner[at];
  if (before == after && after != kSeparator) return false;  // inside a piece
  const Piece* piece = r.piece_at(at);
  if (piece != nullptr && piece->kind == PieceKind::comment) return false;  // would join the comment
  const uint8_t c = static_cast<uint8_t>(r.text[at]);
  return !is_digit(c) && c != '.' && c != '+' && c != '-';
}

/// The places where a blank may break `fault`, those beside a separator
/// first.
std::vector<size_t> break_points(const Rendering& r, const Fault& fault) {
  std::vector<size_t> inside;
  if (fault.missing) {
    inside = {fault.begin, fault.end};
  } else {
    for (size_t q = fault.begin + 1; q < fault.end; ++q) inside.push_back(q);
  }
  std::vector<size_t> points;
  for (int pass = 0; pass < 2; ++pass) {
    for (const size_t q : inside) {
      if (!breakable(r, q)) continue;
      const bool beside = r.owner[q - 1] == kSeparator || r.owner[q] == kSeparator;
      if (beside == (pass == 0)) points.push_back(q);
    }
  }
  return points;
}

/// Why `fault` cannot be mended, for the line's note.
std::string describe(const Rendering& r, const Fault& fault) {
  const std::string text = r.text.substr(fault.begin, fault.end - fault.begin);
  const std::string keyword = keyword_text(fault.code);
  if (fault.missing) return "the converter would not find the keyword " + keyword + " again";
  if (fault.code == 0) return "the converter would not read \"" + text + "\" back as it stands";
  return "the converter would read \"" + text + "\" as the keyword " + keyword;
}

/// Runs of the tokeniser allowed for one line.
constexpr size_t kMaxTries = 32;

}  // namespace

std::string guard_keywords(Rendering& rendering, LineBuffers& scratch, size_t room) {
  if (rendering.text.size() + 2 > scratch.linebuf.size()) return {};  // too long to list anyway
  // Each try runs the tokeniser over the line once. Lines as people write
  // them need a handful; the bound keeps a line built to need many from
  // costing more than a few lines' worth (the exact listing takes it over).
  size_t tries_left = kMaxTries;
  // Every round moves the first fault to the right, or gives up.
  for (size_t round = 0; round <= 2 * rendering.text.size() + 8; ++round) {
    if (tries_left-- == 0) return "the converter would not find the keywords as listed";
    const std::optional<Fault> fault = first_fault(rendering, scratch);
    if (!fault) return {};
    // Of the places that help, the first that leaves no fault, else the one
    // that moves the first fault furthest.
    bool mended = false;
    Rendering best;
    size_t best_begin = 0;
    for (const size_t q : break_points(rendering, *fault)) {
      Rendering trial = rendering;
      trial.insert_blank(q);
      if (trial.text.size() + 2 > scratch.linebuf.size()) break;
      if (stored_length(trial.text) > room) return "the blanks that part the keywords make the line too long";
      if (tries_left-- == 0) return "the converter would not find the keywords as listed";
      const std::optional<Fault> next = first_fault(trial, scratch);
      const size_t moved = fault->begin + (q <= fault->begin ? 1 : 0);
      if (!next) {
        best = std::move(trial);
        mended = true;
        break;
      }
      if (next->begin > moved && (!mended || next->begin > best_begin)) {
        best = std::move(trial);
        best_begin = next->begin;
        mended = true;
      }
    }
    if (!mended) return describe(rendering, *fault);
    rendering = std::move(best);
  }
  return "the converter would not find the keywords as listed";
}

}  // namespace tapeloom::list
