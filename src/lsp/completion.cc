/*
 * Completes the word before the cursor, ignoring case, from one of two lists: the document's label
 * definitions when '@' stands just before the word, otherwise the keyword table. Each item's edit
 * replaces the bytes from the word's start to the cursor, and text after the cursor stays.
 */
#include "lsp/features.h"

#include <algorithm>

#include "translate/keywords.h"

namespace tapeloom::lsp {
namespace {

constexpr int kKindKeyword = 14;    // CompletionItemKind.Keyword
constexpr int kKindReference = 18;  // CompletionItemKind.Reference

/// Whether `c` may stand in a label's name or a keyword being typed.
bool word_char(char c) {
  return is_letter(static_cast<uint8_t>(c)) || is_digit(static_cast<uint8_t>(c)) || c == '_' || c == '$';
}

/// `text` upper-cased.
std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return out;
}

}  // namespace

json completion(const View& view, const json& params) {
  const size_t offset = view.offset(params.at("position"));
  const std::string& text = view.doc.text;
  // In "10 go" with the cursor at byte 5, start walks back to 3 and typed becomes "GO". A blank
  // stops the walk, so after "GO T" only "T" is matched.
  size_t start = offset;
  while (start > 0 && word_char(text[start - 1])) --start;
  const std::string typed = upper(std::string_view(text).substr(start, offset - start));
  const json replace = view.range(start, offset);
  json items = json::array();
  // The '@' lies before start and so outside the replaced range, which is why newText is the name
  // alone.
  if (start > 0 && text[start - 1] == '@') {
    for (const program::Span& def : view.doc.analysis.label_definitions) {
      const std::string name(label_name(text, def));
      if (upper(name).starts_with(typed)) {
        items.push_back({{"label", name}, {"kind", kKindReference}, {"textEdit", {{"range", replace}, {"newText", name}}}});
      }
    }
    return {{"isIncomplete", false}, {"items", std::move(items)}};
  }
  for (const Keyword& keyword : tokens) {
    if (!view.doc.analysis.machine128 && (keyword.code == kSpectrumCode || keyword.code == kPlayCode)) continue;
    const std::string name = upper(keyword.text);
    // An empty typed word is a prefix of every name, so it lists all the keywords that begin with
    // a letter.
    if (!is_letter(static_cast<uint8_t>(name[0])) || !name.starts_with(typed)) continue;
    items.push_back({{"label", name}, {"kind", kKindKeyword}, {"textEdit", {{"range", replace}, {"newText", name}}}});
  }
  return {{"isIncomplete", false}, {"items", std::move(items)}};
}

}  // namespace tapeloom::lsp
