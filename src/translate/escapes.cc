#include "translate/escapes.h"

namespace tapeloom {

const std::array<std::string_view, 16> block_patterns = {
    "  ", " '", "' ", "''", " .", " :", "'.", "':",
    ". ", ".'", ": ", ":'", "..", ".:", ":.", "::",
};

int grok_block(const LineView& line, size_t pos) {
  const uint8_t first = line.text[pos + 1];
  const uint8_t second = line.text[pos + 2];
  for (size_t i = 0; i < block_patterns.size(); ++i) {
    if (block_patterns[i][0] == first && block_patterns[i][1] == second) {
      return 128 + static_cast<int>(i);
    }
  }
  fail_line(line, "invalid block graphics escape");
}

Escape decode_escape(const LineView& line, size_t pos, const Warn& warn) {
  const uint8_t d = line.text[pos + 1];
  if (is_letter(d) && to_lower(d) < 'v') return {static_cast<uint8_t>(to_lower(d) + 47), 2};
  switch (d) {
    case '\\': return {'\\', 2};
    case '@': return {'@', 2};
    case '*': return {kCopyright, 2};
    case ' ':
    case '\'':
    case '.':
    case ':':
      return {static_cast<uint8_t>(grok_block(line, pos)), 3};
    case 0:
      // A backslash that ends the body has nothing to escape: it stays.
      return {'\\', 1};
    default: {
      std::string what = "warning: unknown escape `";
      what += static_cast<char>(d);
      what += "', inserting literally";
      warn(line_message(line, what));
      return {d, 2};
    }
  }
}

}  // namespace tapeloom
