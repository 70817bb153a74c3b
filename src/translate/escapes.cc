#include "translate/escapes.h"

#include <cstring>

#include "translate/characters.h"
#include "translate/keywords.h"

namespace tapeloom {
namespace {

/// Throws the message for the malformed byte escape `e` at `pos`, quoting
/// the source bytes it read.
[[noreturn]] void fail_byte_escape(const LineBuffers& lines, size_t pos, const ByteEscape& e) {
  std::string what = "bad byte escape `";
  what.append(reinterpret_cast<const char*>(&lines.linebuf[pos]), e.shown);
  what += "': ";
  what += e.fault;
  throw Error(column_message(lines, pos, what));
}

}  // namespace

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

ByteEscape read_byte_escape(const uint8_t* text) {
  ByteEscape e;
  size_t p = 2;
  const bool hex = text[p] == '0' && (text[p + 1] == 'x' || text[p + 1] == 'X');
  if (hex) p += 2;
  const size_t digits = p;
  unsigned value = 0;
  for (int digit; (digit = hex ? hex_value(text[p]) : is_digit(text[p]) ? text[p] - '0' : -1) >= 0; ++p) {
    // Past 255 it need not grow: every such value is refused alike.
    if (value <= 255) value = value * (hex ? 16 : 10) + static_cast<unsigned>(digit);
  }
  // The message quotes what was read, and the offending character when it
  // is a visible one other than the quote or backslash that likely follows.
  const uint8_t after = text[p];
  e.shown = p + (after > ' ' && after < 0x7F && after != '"' && after != '\\' ? 1 : 0);
  if (p == digits) {
    e.fault = hex            ? "0x must be followed by hexadecimal digits"
              : after == '}' ? "no number between the braces"
                             : "`\\{' must be followed by a decimal number or 0x and hexadecimal digits";
  } else if (after != '}') {
    e.fault = "`}' must follow the number";
  } else if (value > 255) {
    e.fault = "a byte is 0 to 255";
  } else {
    e.byte = static_cast<uint8_t>(value);
    e.length = p + 1;
  }
  return e;
}

void check_byte_escapes(const LineBuffers& lines, size_t body) {
  // The escapes are found as the encoder finds them: from left to right, up
  // to the REM cut or a REM code, each escape taking the character after its
  // backslash (a block escape's third character is never a backslash).
  // Most lines hold no backslash, and the library's search finds that fast.
  // A backslash right before the REM cut escapes the REM code: the byte it
  // gives starts no comment, so the escapes behind it are decoded too, and
  // the check goes on into the text that was cut off.
  const char* line = reinterpret_cast<const char*>(lines.linebuf.data());
  size_t checked = body;  // no REM code stands before this position
  for (const char* at = line + body; (at = std::strchr(at, '\\')) != nullptr;) {
    const auto pos = static_cast<size_t>(at - line);
    if (std::memchr(line + checked, kRemCode, pos - checked) != nullptr) return;
    checked = pos;
    if (at[1] == '{') {
      const ByteEscape e = read_byte_escape(&lines.linebuf[pos]);
      if (e.fault != nullptr) fail_byte_escape(lines, pos, e);
    }
    if (at[1] == 0 && pos + 1 == lines.remptr) {
      checked = pos + 2;
      at += 2;
      continue;
    }
    at += at[1] != 0 ? 2 : 1;
  }
}

Escape decode_escape(const LineView& line, size_t pos, const Warn& warn) {
  const uint8_t d = line.text[pos + 1];
  if (d == '{') {
    // check_byte_escapes has refused every malformed one, with its column,
    // before the line got here.
    const ByteEscape e = read_byte_escape(&line.text[pos]);
    if (e.fault != nullptr) fail_line(line, "bad byte escape");
    return {e.byte, e.length};
  }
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
