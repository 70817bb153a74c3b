// Shared helpers for the tests of the translation stages: bytes written as
// hexadecimal text and whole numbered-mode sources converted in memory. A
// line is put into `linebuf` by load_line (tapeloom.h).
//
// A test makes its conversion state with make_conversion().

#ifndef TAPELOOM_TRANSLATE_TEST_UTIL_H_
#define TAPELOOM_TRANSLATE_TEST_UTIL_H_

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "driver/convert.h"
#include "cli/memory_io.h"
#include "tapeloom.h"

namespace tapeloom::testutil {

using Bytes = std::vector<uint8_t>;

/// The bytes of a text of hexadecimal pairs such as "F5 31 0E"; blanks
/// between the pairs are optional.
inline Bytes hex(std::string_view text) {
  Bytes bytes;
  int high = -1;
  for (char c : text) {
    const auto b = static_cast<uint8_t>(c);
    if (is_space(b)) continue;
    const int digit = is_digit(b) ? b - '0' : to_lower(b) - 'a' + 10;
    if (high < 0) {
      high = digit;
    } else {
      bytes.push_back(static_cast<uint8_t>(high * 16 + digit));
      high = -1;
    }
  }
  return bytes;
}

/// Bytes as upper-case hexadecimal pairs separated by blanks: the form the
/// tables are written in, so that a failing comparison shows readable bytes.
inline std::string hex_of(const Bytes& bytes) {
  std::string text;
  char pair[4];
  for (uint8_t b : bytes) {
    std::snprintf(pair, sizeof pair, "%02X", b);
    if (!text.empty()) text += ' ';
    text += pair;
  }
  return text;
}

/// A normalised copy of a hexadecimal text.
inline std::string hex_norm(std::string_view text) { return hex_of(hex(text)); }

/// The bytes of a string.
inline Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

/// A fresh conversion (on the heap: it holds the 32 KiB image) whose warnings are
/// collected in `*warnings` instead of being printed, when that is given.
inline std::unique_ptr<tapeloom::Conversion> make_conversion(std::vector<std::string>* warnings = nullptr) {
  auto conv = std::make_unique<tapeloom::Conversion>();
  if (warnings != nullptr) {
    conv->warn = [warnings](const std::string& message) { warnings->push_back(message); };
  }
  return conv;
}

/// What converting a source in memory left behind.
struct Converted {
  Bytes image;                        ///< the program image (empty on error)
  std::string error;                  ///< the error message, or empty
  std::vector<std::string> warnings;  ///< the warnings about a line ("line N: ...")
  /// The warnings about the whole program, given after the conversion
  /// ("warning: ..."): the tests of single stages convert fragments that the
  /// 48K's editor would refuse, which these count.
  std::vector<std::string> program_warnings;
};

/// Converts a whole source (numbered mode unless `labels`; the ROM's
/// reading of numbers with `rom_numbers`).
inline Converted convert_source(std::string_view source, bool labels = false, bool rom_numbers = false) {
  Converted result;
  auto conv = make_conversion();
  conv->warn = [&result](const std::string& message) {
    (message.starts_with("warning: ") ? result.program_warnings : result.warnings).push_back(message);
  };
  conv->settings.use_labels = labels;
  conv->settings.rom_numbers = rom_numbers;
  MemorySource input(source);
  try {
    convert(*conv, input);
    result.image.assign(conv->program.image().begin(), conv->program.image().end());
  } catch (const Error& e) {
    result.error = e.what();
  }
  return result;
}

/// Converts the one numbered line "10 " + `body` and returns its encoded
/// body, the closing 0x0D included, with the error and warnings. The record's
/// head is checked to hold line 10 and the body's length.
inline Converted encode_body(std::string_view body, bool rom_numbers = false) {
  Converted result = convert_source("10 " + std::string(body) + "\n", false, rom_numbers);
  if (!result.error.empty()) return result;
  const Bytes& image = result.image;
  if (image.size() < 5 || image[0] != 0 || image[1] != 10 ||
      size_t{image[2]} + 256u * image[3] != image.size() - 4) {
    result.error = "bad line record: " + hex_of(image);
    return result;
  }
  result.image.erase(result.image.begin(), result.image.begin() + 4);
  return result;
}

}  // namespace tapeloom::testutil

#endif  // TAPELOOM_TRANSLATE_TEST_UTIL_H_
