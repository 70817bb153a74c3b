/*
 * Turns stored bytes into listing text and measures text as the converter counts it. The lookups
 * return an empty string where their table has no entry, so shown_byte can try them in turn and
 * fall back on the byte escape. Both UTF-8 checks treat a sequence as one character only if
 * read_utf8 accepts it and spectrum_code knows it.
 */
#include "list/byte_text.h"

#include <cstdio>

#include "translate/charset.h"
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
  // The letter is the offset from the first graphic: kFirstUdg + 2 gives "\c".
  if (b >= kFirstUdg && b <= kLastUdg) return {'\\', static_cast<char>('a' + (b - kFirstUdg))};
  return {};
}

std::string code_text(uint8_t b) { return "\\{" + std::to_string(b) + "}"; }

std::string utf8_text(uint8_t b) {
  const char32_t code_point = unicode_of(b);
  if (code_point == 0) return {};
  uint8_t bytes[kMaxUtf8Length];
  const size_t length = write_utf8(code_point, bytes);
  return std::string(reinterpret_cast<const char*>(bytes), length);
}

bool ends_decoded_character(std::string_view text, uint8_t b) {
  if ((b & 0xC0) != 0x80) return false;  // only a continuation byte ends one
  // The lead byte stands one to three bytes back; no lead byte is a
  // continuation, so the decoder, reading from the left, starts there.
  for (size_t back = 1; back < kMaxUtf8Length && back <= text.size(); ++back) {
    // The spare zero byte ends the sequence for read_utf8.
    uint8_t sequence[kMaxUtf8Length + 1] = {};
    for (size_t k = 0; k < back; ++k) sequence[k] = static_cast<uint8_t>(text[text.size() - back + k]);
    sequence[back] = b;
    char32_t code_point = 0;
    // The decoded length must reach exactly to `b`: text ending in C2 with `b` A3 decodes as 2
    // bytes at back = 1.
    if (read_utf8(sequence, code_point) == back + 1) return spectrum_code(code_point) >= 0;
  }
  return false;
}

size_t stored_length(const std::string& text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.c_str());  // NUL-terminated for read_utf8
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++characters) {
    char32_t code_point = 0;
    const size_t length = read_utf8(bytes + i, code_point);
    // Advancing by 1 on failure counts an unknown three-byte character as 3 and guarantees
    // progress.
    i += length > 0 && spectrum_code(code_point) >= 0 ? length : 1;
  }
  return characters;
}

std::string shown_byte(uint8_t b) {
  if (b >= 0x20 && b <= 0x7E) return std::string(1, static_cast<char>(b));
  // Tried before the keywords, so a code in both tables shows as its graphic.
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
    // Skipped for the first pair, so no blank leads or trails.
    if (!text.empty()) text += ' ';
    text += pair;
  }
  return text;
}

}  // namespace tapeloom::list
