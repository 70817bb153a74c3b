#include "list/byte_text.h"

#include <cstdio>

#include "translate/escapes.h"
#include "translate/keywords.h"

namespace tapeloom::list {

std::string keyword_text(uint8_t code) {
  const Keyword* keyword = keyword_for_code(code);
  if (keyword == nullptr) return {};
  std::string text(keyword->text);
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

std::string graphic_escape(uint8_t b) {
  if (b == kCopyright) return "\\*";
  if (b >= 0x80 && b < 0x80 + block_patterns.size()) return "\\" + std::string(block_patterns[b - 0x80]);
  if (b >= kFirstUdg && b <= kLastUdg) return {'\\', static_cast<char>('a' + (b - kFirstUdg))};
  return {};
}

std::string code_text(uint8_t b) { return "\\{" + std::to_string(b) + "}"; }

std::string shown_byte(uint8_t b) {
  if (b >= 0x20 && b <= 0x7E) return std::string(1, static_cast<char>(b));
  if (std::string escape = graphic_escape(b); !escape.empty()) return escape;
  if (std::string keyword = keyword_text(b); !keyword.empty()) return keyword;
  return code_text(b);
}

std::string shown_bytes(std::span<const uint8_t> bytes) {
  std::string text;
  for (const uint8_t b : bytes) text += shown_byte(b);
  return text;
}

std::string hex_bytes(std::span<const uint8_t> bytes) {
  std::string text;
  for (const uint8_t b : bytes) {
    char pair[4];
    std::snprintf(pair, sizeof pair, "%02X", b);
    if (!text.empty()) text += ' ';
    text += pair;
  }
  return text;
}

}  // namespace tapeloom::list
