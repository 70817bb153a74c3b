#include "tokenise.h"

#include <string_view>

#include "keywords.h"

namespace tapeloom {
namespace {

/// Builds the shadow copy of the body; returns its length.
size_t make_shadow_copy(Run& run, size_t body) {
  const uint8_t* text = &run.linebuf[body];
  uint8_t* shadow = run.lcasebuf.data();
  bool in_quote = false;
  size_t i = 0;
  for (; text[i] != 0; ++i) {
    const uint8_t c = text[i];
    if (c == '"') in_quote = !in_quote;
    shadow[i] = in_quote && c != '"' ? ' ' : to_lower(c);
  }
  shadow[i] = 0;
  return i;
}

/// Whether offset `i` of the shadow copy of length `length` holds a letter;
/// offsets before the start and from the end on hold none.
bool letter_at(const Run& run, size_t length, ptrdiff_t i) {
  return i >= 0 && static_cast<size_t>(i) < length && is_letter(run.lcasebuf[i]);
}

/// The REM step: cuts the comment off at the first "rem" that touches no
/// letter; returns the length of the shadow copy that is left.
size_t cut_rem(Run& run, size_t body, size_t length) {
  const std::string_view shadow(reinterpret_cast<const char*>(run.lcasebuf.data()), length);
  const size_t i = shadow.find("rem");
  if (i == std::string_view::npos) return length;
  const auto at = static_cast<ptrdiff_t>(i);
  if (letter_at(run, length, at - 1) || letter_at(run, length, at + 3)) return length;
  uint8_t* text = &run.linebuf[body];
  uint8_t* lc = run.lcasebuf.data();
  run.remptr = body + i;
  text[i] = lc[i] = 0;
  text[i + 1] = lc[i + 1] = kFiller;
  text[i + 2] = lc[i + 2] = kFiller;
  if (i + 3 < length && lc[i + 3] == ' ') text[i + 3] = lc[i + 3] = kFiller;
  return i;
}

/// Writes the code of `keyword` over the occurrence at offset `i`.
void replace_occurrence(Run& run, size_t body, size_t i, size_t n, uint8_t code) {
  uint8_t* text = &run.linebuf[body];
  uint8_t* lc = run.lcasebuf.data();
  text[i] = lc[i] = code;
  for (size_t k = 1; k < n; ++k) text[i + k] = lc[i + k] = kFiller;
  size_t k = n;
  while (text[i + k] == ' ') text[i + k++] = kFiller;
  if (code == kBinCode) {
    // The BIN code moves onto the last consumed position, so that it stands
    // directly before the literal's first character.
    text[i] = lc[i] = kFiller;
    text[i + k - 1] = lc[i + k - 1] = kBinCode;
  }
}

/// Replaces every accepted occurrence of `word` from left to right.
void replace_all(Run& run, size_t body, size_t length, std::string_view word, uint8_t code) {
  const std::string_view shadow(reinterpret_cast<const char*>(run.lcasebuf.data()), length);
  const bool check_letters = letter_rule_applies(word);
  const bool check_after = !letter_may_follow(word);
  for (size_t i = shadow.find(word); i != std::string_view::npos; i = shadow.find(word, i + word.size())) {
    const auto at = static_cast<ptrdiff_t>(i);
    if (check_letters && (letter_at(run, length, at - 1) ||
                          (check_after && letter_at(run, length, at + static_cast<ptrdiff_t>(word.size()))))) {
      continue;
    }
    replace_occurrence(run, body, i, word.size(), code);
  }
}

}  // namespace

void tokenise_keywords(Run& run, size_t body) {
  run.remptr = Run::kNoRem;
  size_t length = make_shadow_copy(run, body);
  length = cut_rem(run, body, length);
  for (const Keyword& keyword : tokens) {
    replace_all(run, body, length, keyword.text, keyword.code);
    if (!keyword.alternative.empty()) replace_all(run, body, length, keyword.alternative, keyword.code);
  }
}

void restore_rem(Run& run) {
  if (run.remptr != Run::kNoRem) run.linebuf[run.remptr] = kRemCode;
}

}  // namespace tapeloom
