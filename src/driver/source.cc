#include "driver/source.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tapeloom {
namespace {

constexpr uint8_t kCtrlZ = 0x1A;
/// Bytes kept of a logical line while reading it. A text that ends longer
/// than the limit is refused whatever its bytes beyond it, and the
/// backslashes that the end of the input removes are only counted, so the
/// limit is all that has to be kept. (The limit is in bytes: the 493
/// characters are counted once UTF-8 is decoded.)
constexpr size_t kKeep = kMaxSourceLineBytes;

/// The next source character with carriage returns dropped; -1 once the
/// input (or a Ctrl-Z) has ended it. A NUL is handed on like any character:
/// it is refused by refuse_nul once its physical line has been counted, so
/// that the message names that line.
int next_char(SourceReader& reader) {
  for (;;) {
    if (reader.input_ended) return -1;
    if (reader.inpos == reader.inlen) {
      reader.inbase += reader.inlen;
      reader.inlen = reader.source->read(reader.inbuf.data(), reader.inbuf.size());
      reader.inpos = 0;
      if (reader.inlen == 0) {
        reader.input_ended = true;
        return -1;
      }
    }
    uint8_t c = reader.inbuf[reader.inpos++];
    if (c == '\r') continue;
    if (c == kCtrlZ) {
      reader.input_ended = true;
      return -1;
    }
    return c;
  }
}

/// A NUL would cut the line short; `srcline` already counts its line.
void refuse_nul(const LineBuffers& lines, int c) {
  if (c == 0) fail_line(lines, "NUL byte in source");
}

/// Consumes the rest of a physical line, its line feed included.
void skip_line(SourceReader& reader, const LineBuffers& lines) {
  for (int c = next_char(reader); c >= 0 && c != '\n'; c = next_char(reader)) refuse_nul(lines, c);
}

/// A logical line under construction in `linebuf`.
struct LineText {
  size_t length = 0;     ///< characters of the text, even those not kept
  size_t backslashes = 0;  ///< the backslashes it ends in, kept or not
};

/// The bytes that next_char has to look at: the line feed, the carriage
/// return, Ctrl-Z, and the NUL, which refuse_nul refuses.
constexpr std::array<bool, 256> kStopByte = [] {
  std::array<bool, 256> stop{};
  stop['\n'] = stop['\r'] = stop[kCtrlZ] = stop[0] = true;
  return stop;
}();

/// Notes that the physical line `srcline` begins at `offset` of the logical
/// line's text (in bytes). A physical line that added nothing, or whose bytes
/// the backslashes of a later continuation took back, gives way to this one,
/// so the starts only grow; those past the reader's limit are not kept (the
/// line is refused as too long), so the table never overflows.
void note_piece(LineBuffers& lines, size_t offset) {
  if (offset > kMaxSourceLineBytes) return;
  const auto start = static_cast<uint16_t>(1 + offset);
  while (lines.pieces > 0 && lines.piece_start[lines.pieces - 1] >= start) --lines.pieces;
  lines.piece_start[lines.pieces] = start;
  lines.piece_line[lines.pieces] = lines.srcline;
  ++lines.pieces;
}

/// Appends `c` and the rest of its physical line to `text`.
void take_rest_of_line(SourceReader& reader, LineBuffers& lines, int c, LineText& text) {
  while (c >= 0 && c != '\n') {
    refuse_nul(lines, c);
    if (text.length < kKeep) {
      lines.linebuf[1 + text.length] = static_cast<uint8_t>(c);
      if (lines.note_offsets) lines.srcpos[1 + text.length] = static_cast<uint32_t>(reader.inbase + reader.inpos - 1);
    }
    ++text.length;
    text.backslashes = c == '\\' ? text.backslashes + 1 : 0;
    // The ordinary bytes that follow are taken straight from the read-ahead
    // buffer, as next_char would hand them out one by one; it deals with the
    // first byte that is not ordinary and with the end of the buffer.
    const uint8_t* in = reader.inbuf.data();
    size_t end = reader.inpos;
    if (!reader.input_ended) {
      while (end < reader.inlen && !kStopByte[in[end]]) ++end;
    }
    if (const size_t n = end - reader.inpos; n > 0) {
      if (text.length < kKeep) {
        const size_t kept = std::min(n, kKeep - text.length);
        std::memcpy(&lines.linebuf[1 + text.length], in + reader.inpos, kept);
        if (lines.note_offsets) {
          for (size_t k = 0; k < kept; ++k) {
            lines.srcpos[1 + text.length + k] = static_cast<uint32_t>(reader.inbase + reader.inpos + k);
          }
        }
      }
      text.length += n;
      size_t tail = 0;  // the backslashes the taken bytes end in
      while (tail < n && in[end - 1 - tail] == '\\') ++tail;
      text.backslashes = tail == n ? text.backslashes + n : tail;
      reader.inpos = end;
    }
    c = next_char(reader);
  }
}

/// The UTF-8 byte-order mark that some editors write in front of the text.
constexpr std::array<uint8_t, 3> kByteOrderMark = {0xEF, 0xBB, 0xBF};

/// Steps over a byte-order mark at the very start of the input. A pipe may
/// hand out fewer bytes than the mark has, so reading goes on until the
/// buffer holds as many or the input has none left.
void skip_byte_order_mark(SourceReader& reader) {
  while (reader.inlen < kByteOrderMark.size()) {
    const size_t n = reader.source->read(&reader.inbuf[reader.inlen], reader.inbuf.size() - reader.inlen);
    if (n == 0) break;
    reader.inlen += n;
  }
  if (reader.inlen >= kByteOrderMark.size() &&
      std::equal(kByteOrderMark.begin(), kByteOrderMark.end(), reader.inbuf.begin())) {
    reader.inpos = kByteOrderMark.size();
  }
}

}  // namespace

void attach_source(SourceReader& reader, Source& source) {
  reader.source = &source;
  reader.inpos = reader.inlen = 0;
  reader.inbase = 0;
  reader.input_ended = false;
  skip_byte_order_mark(reader);
}

bool rewind_source(SourceReader& reader) {
  if (!reader.source->rewind()) return false;
  attach_source(reader, *reader.source);
  return true;
}

bool read_source_line(SourceReader& reader, LineBuffers& lines, bool note_pieces) {
  int c;
  for (;;) {
    c = next_char(reader);
    if (c < 0) return false;
    ++lines.srcline;
    if (c == '\n') continue;  // an empty line
    if (c == '#') {           // a comment line
      skip_line(reader, lines);
      continue;
    }
    break;
  }
  LineText text;
  const bool pieces = note_pieces;  // only the check names them
  lines.pieces = 0;
  if (pieces) note_piece(lines, 0);
  take_rest_of_line(reader, lines, c, text);
  while (text.backslashes > 0) {
    --text.length;  // the backslash gives way to the next line
    --text.backslashes;
    c = next_char(reader);
    // At the end of the input the backslash is dropped as if an empty line
    // followed, and so is every backslash before it.
    if (c < 0) {
      text.length -= text.backslashes;
      break;
    }
    ++lines.srcline;
    if (pieces) note_piece(lines, text.length);
    take_rest_of_line(reader, lines, c, text);
  }
  if (text.length > kMaxSourceLineBytes) fail_line(lines, "line too big for input buffer");
  lines.linebuf[0] = ' ';
  lines.linebuf[1 + text.length] = 0;
  return true;
}

void skip_after_nul(SourceReader& reader) {
  if (reader.inpos == 0 || reader.inbuf[reader.inpos - 1] != 0) return;
  for (int c = next_char(reader); c >= 0 && c != '\n'; c = next_char(reader)) {
  }
}

size_t take_line_number(LineBuffers& lines) {
  size_t pos = skip_blanks(lines, 0);
  if (!is_digit(lines.linebuf[pos])) fail_line(lines, "missing line number");
  long number = 0;
  for (; is_digit(lines.linebuf[pos]); ++pos) {
    // Every number above the highest is refused alike, so it can stop growing there.
    if (number <= kMaxLineNumber) number = number * 10 + (lines.linebuf[pos] - '0');
  }
  if (number <= lines.linenum) fail_line(lines, "line no. not greater than previous one");
  if (number > kMaxLineNumber) fail_line(lines, "line no. out of range");
  lines.linenum = static_cast<int>(number);
  return pos;
}

}  // namespace tapeloom
