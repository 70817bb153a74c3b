// Small builders for the byte images the lister's tests feed it.

#ifndef TAPELOOM_LIST_TEST_BYTES_H_
#define TAPELOOM_LIST_TEST_BYTES_H_

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "translate/keywords.h"
#include "translate/number.h"

namespace tapeloom::list::test_bytes {

using Bytes = std::vector<uint8_t>;

/// The bytes of `text`.
inline Bytes b(std::string_view text) { return Bytes(text.begin(), text.end()); }

/// The parts one after another.
inline Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

/// The keyword code of the keyword text `text` (lower case, as in the table).
inline Bytes k(std::string_view text) {
  for (const Keyword& keyword : tokens) {
    if (keyword.text == text) return {keyword.code};
  }
  return {};
}

/// A number marker and the converter's form of `value`.
inline Bytes form(double value) {
  NumberForm f{};
  number_form(value, f);
  return {0x0E, f[0], f[1], f[2], f[3], f[4]};
}

/// A literal's text and its hidden number, as the converter stores it.
inline Bytes lit(std::string_view text, double value) { return cat({b(text), form(value)}); }

/// A DEF FN value slot.
inline Bytes slot() { return {0x0E, 0, 0, 0, 0, 0}; }

/// A line record of line `number` with `body`.
inline Bytes record(unsigned number, const Bytes& body) {
  const size_t n = body.size() + 1;
  Bytes r = {static_cast<uint8_t>(number >> 8), static_cast<uint8_t>(number & 0xFF),
             static_cast<uint8_t>(n & 0xFF), static_cast<uint8_t>(n >> 8)};
  r.insert(r.end(), body.begin(), body.end());
  r.push_back(0x0D);
  return r;
}

/// A .TAP block: length, flag, content and its checksum.
inline Bytes block(uint8_t flag, const Bytes& content) {
  const size_t m = content.size() + 2;
  Bytes out = {static_cast<uint8_t>(m & 0xFF), static_cast<uint8_t>(m >> 8), flag};
  uint8_t sum = flag;
  for (const uint8_t c : content) sum ^= c;
  out.insert(out.end(), content.begin(), content.end());
  out.push_back(sum);
  return out;
}

/// A 17-byte tape header.
inline Bytes header(uint8_t type, std::string_view name, unsigned data_length, unsigned param1,
                    unsigned param2) {
  Bytes h = {type};
  for (size_t i = 0; i < 10; ++i) h.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : ' ');
  for (const unsigned v : {data_length, param1, param2}) {
    h.push_back(static_cast<uint8_t>(v & 0xFF));
    h.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  }
  return h;
}

/// A program on tape: its header block and its data block.
inline Bytes program_tape(std::string_view name, const Bytes& image, unsigned autostart = 0x8000) {
  const auto n = static_cast<unsigned>(image.size());
  return cat({block(0x00, header(0, name, n, autostart, n)), block(0xFF, image)});
}

/// The words of a shell command line, single quotes taken off.
inline std::vector<std::string> shell_words(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, any = false, escaped = false;
  for (const char c : line) {
    if (escaped) {
      word += c;
      escaped = false;
    } else if (c == '\\' && !quoted) {
      escaped = true;
      any = true;
    } else if (c == '\'') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) words.push_back(word);
  return words;
}

}  // namespace tapeloom::list::test_bytes

#endif  // TAPELOOM_LIST_TEST_BYTES_H_
