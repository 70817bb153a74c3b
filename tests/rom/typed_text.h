// Lines to type into the ROM's editor, written as readable text.

#ifndef TAPELOOM_TESTS_ROM_TYPED_TEXT_H_
#define TAPELOOM_TESTS_ROM_TYPED_TEXT_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "translate/keywords.h"

namespace tapeloom::rom_test {

/// A typed body from readable text: "{print}" stands for a keyword's code,
/// "{#90}" for the byte 0x90, every other character for itself.
inline std::vector<uint8_t> typed_from(std::string_view text) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '{') {
      bytes.push_back(static_cast<uint8_t>(text[i]));
      continue;
    }
    const size_t close = text.find('}', i);
    const std::string_view word = text.substr(i + 1, close - i - 1);
    i = close;
    if (word[0] == '#') {
      bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(word.substr(1)), nullptr, 16)));
      continue;
    }
    uint8_t code = 0;
    for (const Keyword& k : tokens) {
      if (k.text == word) code = k.code;
    }
    EXPECT_NE(code, 0) << "no keyword " << word;
    bytes.push_back(code);
  }
  return bytes;
}

}  // namespace tapeloom::rom_test

#endif  // TAPELOOM_TESTS_ROM_TYPED_TEXT_H_
