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
int next_char(Conversion& conv) {
  for (;;) {
    if (conv.reader.input_ended) return -1;
    if (conv.reader.inpos == conv.reader.inlen) {
      conv.reader.inlen = conv.reader.source->read(conv.reader.inbuf.data(), conv.reader.inbuf.size());
      conv.reader.inpos = 0;
      if (conv.reader.inlen == 0) {
        conv.reader.input_ended = true;
        return -1;
      }
    }
    uint8_t c = conv.reader.inbuf[conv.reader.inpos++];
    if (c == '\r') continue;
    if (c == kCtrlZ) {
      conv.reader.input_ended = true;
      return -1;
    }
    return c;
  }
}

/// A NUL would cut the line short; `srcline` already counts its line.
void refuse_nul(const Conversion& conv, int c) {
  if (c == 0) fail_line(conv.lines, "NUL byte in source");
}

/// Consumes the rest of a physical line, its line feed included.
void skip_line(Conversion& conv) {
  for (int c = next_char(conv); c >= 0 && c != '\n'; c = next_char(conv)) refuse_nul(conv, c);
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
void note_piece(Conversion& conv, size_t offset) {
  if (offset > kMaxSourceLineBytes) return;
  const auto start = static_cast<uint16_t>(1 + offset);
  while (conv.lines.pieces > 0 && conv.lines.piece_start[conv.lines.pieces - 1] >= start) --conv.lines.pieces;
  conv.lines.piece_start[conv.lines.pieces] = start;
  conv.lines.piece_line[conv.lines.pieces] = conv.lines.srcline;
  ++conv.lines.pieces;
}

/// Appends `c` and the rest of its physical line to `text`.
void take_rest_of_line(Conversion& conv, int c, LineText& text) {
  while (c >= 0 && c != '\n') {
    refuse_nul(conv, c);
    if (text.length < kKeep) conv.lines.linebuf[1 + text.length] = static_cast<uint8_t>(c);
    ++text.length;
    text.backslashes = c == '\\' ? text.backslashes + 1 : 0;
    // The ordinary bytes that follow are taken straight from the read-ahead
    // buffer, as next_char would hand them out one by one; it deals with the
    // first byte that is not ordinary and with the end of the buffer.
    const uint8_t* in = conv.reader.inbuf.data();
    size_t end = conv.reader.inpos;
    if (!conv.reader.input_ended) {
      while (end < conv.reader.inlen && !kStopByte[in[end]]) ++end;
    }
    if (const size_t n = end - conv.reader.inpos; n > 0) {
      if (text.length < kKeep) {
        std::memcpy(&conv.lines.linebuf[1 + text.length], in + conv.reader.inpos, std::min(n, kKeep - text.length));
      }
      text.length += n;
      size_t tail = 0;  // the backslashes the taken bytes end in
      while (tail < n && in[end - 1 - tail] == '\\') ++tail;
      text.backslashes = tail == n ? text.backslashes + n : tail;
      conv.reader.inpos = end;
    }
    c = next_char(conv);
  }
}

/// The UTF-8 byte-order mark that some editors write in front of the text.
constexpr std::array<uint8_t, 3> kByteOrderMark = {0xEF, 0xBB, 0xBF};

/// Steps over a byte-order mark at the very start of the input. A pipe may
/// hand out fewer bytes than the mark has, so reading goes on until the
/// buffer holds as many or the input has none left.
void skip_byte_order_mark(Conversion& conv) {
  while (conv.reader.inlen < kByteOrderMark.size()) {
    const size_t n = conv.reader.source->read(&conv.reader.inbuf[conv.reader.inlen], conv.reader.inbuf.size() - conv.reader.inlen);
    if (n == 0) break;
    conv.reader.inlen += n;
  }
  if (conv.reader.inlen >= kByteOrderMark.size() &&
      std::equal(kByteOrderMark.begin(), kByteOrderMark.end(), conv.reader.inbuf.begin())) {
    conv.reader.inpos = kByteOrderMark.size();
  }
}

}  // namespace

void attach_source(Conversion& conv, Source& source) {
  conv.reader.source = &source;
  conv.reader.inpos = conv.reader.inlen = 0;
  conv.reader.input_ended = false;
  skip_byte_order_mark(conv);
}

bool rewind_source(Conversion& conv) {
  if (!conv.reader.source->rewind()) return false;
  attach_source(conv, *conv.reader.source);
  return true;
}

bool read_source_line(Conversion& conv) {
  int c;
  for (;;) {
    c = next_char(conv);
    if (c < 0) return false;
    ++conv.lines.srcline;
    if (c == '\n') continue;  // an empty line
    if (c == '#') {           // a comment line
      skip_line(conv);
      continue;
    }
    break;
  }
  LineText text;
  const bool pieces = conv.settings.syntax_check;  // only the check names them
  conv.lines.pieces = 0;
  if (pieces) note_piece(conv, 0);
  take_rest_of_line(conv, c, text);
  while (text.backslashes > 0) {
    --text.length;  // the backslash gives way to the next line
    --text.backslashes;
    c = next_char(conv);
    // At the end of the input the backslash is dropped as if an empty line
    // followed, and so is every backslash before it.
    if (c < 0) {
      text.length -= text.backslashes;
      break;
    }
    ++conv.lines.srcline;
    if (pieces) note_piece(conv, text.length);
    take_rest_of_line(conv, c, text);
  }
  if (text.length > kMaxSourceLineBytes) fail_line(conv.lines, "line too big for input buffer");
  conv.lines.linebuf[0] = ' ';
  conv.lines.linebuf[1 + text.length] = 0;
  return true;
}

size_t take_line_number(Conversion& conv) {
  size_t pos = skip_blanks(conv.lines, 0);
  if (!is_digit(conv.lines.linebuf[pos])) fail_line(conv.lines, "missing line number");
  long number = 0;
  for (; is_digit(conv.lines.linebuf[pos]); ++pos) {
    // Every number above 9999 is refused alike, so it can stop growing there.
    if (number <= 9999) number = number * 10 + (conv.lines.linebuf[pos] - '0');
  }
  if (number <= conv.lines.linenum) fail_line(conv.lines, "line no. not greater than previous one");
  if (number > 9999) fail_line(conv.lines, "line no. out of range");
  conv.lines.linenum = static_cast<int>(number);
  return pos;
}

}  // namespace tapeloom
