#include "translate/characters.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "translate/charset.h"

namespace tapeloom {
namespace {

/// Marks position `pos` of `linebuf` as a later byte of a kept character.
void mark_tail(LineBuffers& lines, size_t pos) {
  lines.utf8_tails[pos / 64] |= uint64_t{1} << (pos % 64);
  lines.has_utf8_tails = true;
}

/// "U+00E9": the code point in at least four hexadecimal digits.
std::string code_point_name(char32_t code_point) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code_point));
  return text;
}

}  // namespace

void decode_characters(LineBuffers& lines, const Warn* warn) {
  if (lines.has_utf8_tails) {
    lines.utf8_tails.fill(0);
    lines.has_utf8_tails = false;
  }
  uint8_t* line = lines.linebuf.data();
  // Most lines are ASCII from end to end and are left as they are: the first
  // byte above 0x7F is looked for eight bytes at a time.
  const size_t end = 1 + std::strlen(reinterpret_cast<const char*>(line + 1));
  size_t read = 1;
  for (uint64_t word; read + 8 <= end; read += 8) {
    std::memcpy(&word, line + read, 8);
    if ((word & 0x8080808080808080u) != 0) break;
  }
  while (read < end && line[read] < 0x80) ++read;
  if (read == end) {
    if (end - 1 > kMaxLineText) fail_line(lines, "line too big for input buffer");
    return;
  }
  size_t write = read;
  size_t kept_at = 0;  // the position of the first kept character, or 0
  char32_t kept = 0;
  // The source offsets (tapeloom.h), when noted, move with the text too.
  // With -c the starts of the physical lines (tapeloom.h) move with the
  // text; one inside a character goes behind it. The reader leaves none
  // without -c.
  size_t piece = 0;
  while (piece < lines.pieces && lines.piece_start[piece] < read) ++piece;
  size_t next_start = piece < lines.pieces ? lines.piece_start[piece] : kLineBufSize;
  while (line[read] != 0) {
    while (read >= next_start) {
      lines.piece_start[piece++] = static_cast<uint16_t>(write);
      next_start = piece < lines.pieces ? lines.piece_start[piece] : kLineBufSize;
    }
    char32_t code_point;
    const size_t n = line[read] < 0x80 ? 0 : read_utf8(line + read, code_point);
    if (lines.note_offsets) lines.srcpos[write] = lines.srcpos[read];
    if (n == 0) {
      line[write++] = line[read++];
      continue;
    }
    if (const int code = spectrum_code(code_point); code >= 0) {
      line[write++] = static_cast<uint8_t>(code);
      read += n;
      continue;
    }
    if (kept_at == 0) {
      kept_at = write;
      kept = code_point;
    }
    for (size_t i = 0; i < n; ++i) {
      if (i > 0) mark_tail(lines, write);
      if (lines.note_offsets) lines.srcpos[write] = lines.srcpos[read];
      line[write++] = line[read++];
    }
  }
  line[write] = 0;
  for (; piece < lines.pieces; ++piece) {
    lines.piece_start[piece] = static_cast<uint16_t>(write + (lines.piece_start[piece] - read));
  }
  if (write - 1 > kMaxLineText) fail_line(lines, "line too big for input buffer");
  if (warn != nullptr && kept_at != 0) {
    (*warn)(column_message(lines, kept_at,
                           "warning: " + code_point_name(kept) +
                               " has no Spectrum character; its UTF-8 bytes are stored as they are"));
  }
}

size_t column_of(const LineBuffers& lines, size_t pos) {
  if (!lines.has_utf8_tails) return pos;
  size_t tails = 0;
  for (size_t w = 0; w < pos / 64; ++w) tails += static_cast<size_t>(std::popcount(lines.utf8_tails[w]));
  // The bit of `pos` itself counts too: a later byte of a kept character
  // has the column of the character.
  const uint64_t upto = lines.utf8_tails[pos / 64] & ((uint64_t{2} << (pos % 64)) - 1);
  return pos - tails - static_cast<size_t>(std::popcount(upto));
}

std::string column_message(const LineBuffers& lines, size_t pos, std::string_view what) {
  std::string message = "column " + std::to_string(column_of(lines, pos)) + ": ";
  message += what;
  return line_message(lines, message);
}

}  // namespace tapeloom
