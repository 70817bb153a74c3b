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
int next_char(Run& run) {
  for (;;) {
    if (run.reader.input_ended) return -1;
    if (run.reader.inpos == run.reader.inlen) {
      run.reader.inlen = run.reader.source->read(run.reader.inbuf.data(), run.reader.inbuf.size());
      run.reader.inpos = 0;
      if (run.reader.inlen == 0) {
        run.reader.input_ended = true;
        return -1;
      }
    }
    uint8_t c = run.reader.inbuf[run.reader.inpos++];
    if (c == '\r') continue;
    if (c == kCtrlZ) {
      run.reader.input_ended = true;
      return -1;
    }
    return c;
  }
}

/// A NUL would cut the line short; `srcline` already counts its line.
void refuse_nul(const Run& run, int c) {
  if (c == 0) fail_line(run, "NUL byte in source");
}

/// Consumes the rest of a physical line, its line feed included.
void skip_line(Run& run) {
  for (int c = next_char(run); c >= 0 && c != '\n'; c = next_char(run)) refuse_nul(run, c);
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
void note_piece(Run& run, size_t offset) {
  if (offset > kMaxSourceLineBytes) return;
  const auto start = static_cast<uint16_t>(1 + offset);
  while (run.lines.pieces > 0 && run.lines.piece_start[run.lines.pieces - 1] >= start) --run.lines.pieces;
  run.lines.piece_start[run.lines.pieces] = start;
  run.lines.piece_line[run.lines.pieces] = run.lines.srcline;
  ++run.lines.pieces;
}

/// Appends `c` and the rest of its physical line to `text`.
void take_rest_of_line(Run& run, int c, LineText& text) {
  while (c >= 0 && c != '\n') {
    refuse_nul(run, c);
    if (text.length < kKeep) run.lines.linebuf[1 + text.length] = static_cast<uint8_t>(c);
    ++text.length;
    text.backslashes = c == '\\' ? text.backslashes + 1 : 0;
    // The ordinary bytes that follow are taken straight from the read-ahead
    // buffer, as next_char would hand them out one by one; it deals with the
    // first byte that is not ordinary and with the end of the buffer.
    const uint8_t* in = run.reader.inbuf.data();
    size_t end = run.reader.inpos;
    if (!run.reader.input_ended) {
      while (end < run.reader.inlen && !kStopByte[in[end]]) ++end;
    }
    if (const size_t n = end - run.reader.inpos; n > 0) {
      if (text.length < kKeep) {
        std::memcpy(&run.lines.linebuf[1 + text.length], in + run.reader.inpos, std::min(n, kKeep - text.length));
      }
      text.length += n;
      size_t tail = 0;  // the backslashes the taken bytes end in
      while (tail < n && in[end - 1 - tail] == '\\') ++tail;
      text.backslashes = tail == n ? text.backslashes + n : tail;
      run.reader.inpos = end;
    }
    c = next_char(run);
  }
}

/// The UTF-8 byte-order mark that some editors write in front of the text.
constexpr std::array<uint8_t, 3> kByteOrderMark = {0xEF, 0xBB, 0xBF};

/// Steps over a byte-order mark at the very start of the input. A pipe may
/// hand out fewer bytes than the mark has, so reading goes on until the
/// buffer holds as many or the input has none left.
void skip_byte_order_mark(Run& run) {
  while (run.reader.inlen < kByteOrderMark.size()) {
    const size_t n = run.reader.source->read(&run.reader.inbuf[run.reader.inlen], run.reader.inbuf.size() - run.reader.inlen);
    if (n == 0) break;
    run.reader.inlen += n;
  }
  if (run.reader.inlen >= kByteOrderMark.size() &&
      std::equal(kByteOrderMark.begin(), kByteOrderMark.end(), run.reader.inbuf.begin())) {
    run.reader.inpos = kByteOrderMark.size();
  }
}

}  // namespace

void attach_source(Run& run, Source& source) {
  run.reader.source = &source;
  run.reader.inpos = run.reader.inlen = 0;
  run.reader.input_ended = false;
  skip_byte_order_mark(run);
}

bool rewind_source(Run& run) {
  if (!run.reader.source->rewind()) return false;
  attach_source(run, *run.reader.source);
  return true;
}

bool read_source_line(Run& run) {
  int c;
  for (;;) {
    c = next_char(run);
    if (c < 0) return false;
    ++run.lines.srcline;
    if (c == '\n') continue;  // an empty line
    if (c == '#') {           // a comment line
      skip_line(run);
      continue;
    }
    break;
  }
  LineText text;
  const bool pieces = run.settings.syntax_check;  // only the check names them
  run.lines.pieces = 0;
  if (pieces) note_piece(run, 0);
  take_rest_of_line(run, c, text);
  while (text.backslashes > 0) {
    --text.length;  // the backslash gives way to the next line
    --text.backslashes;
    c = next_char(run);
    // At the end of the input the backslash is dropped as if an empty line
    // followed, and so is every backslash before it.
    if (c < 0) {
      text.length -= text.backslashes;
      break;
    }
    ++run.lines.srcline;
    if (pieces) note_piece(run, text.length);
    take_rest_of_line(run, c, text);
  }
  if (text.length > kMaxSourceLineBytes) fail_line(run, "line too big for input buffer");
  run.lines.linebuf[0] = ' ';
  run.lines.linebuf[1 + text.length] = 0;
  return true;
}

size_t take_line_number(Run& run) {
  size_t pos = skip_blanks(run, 0);
  if (!is_digit(run.lines.linebuf[pos])) fail_line(run, "missing line number");
  long number = 0;
  for (; is_digit(run.lines.linebuf[pos]); ++pos) {
    // Every number above 9999 is refused alike, so it can stop growing there.
    if (number <= 9999) number = number * 10 + (run.lines.linebuf[pos] - '0');
  }
  if (number <= run.lines.linenum) fail_line(run, "line no. not greater than previous one");
  if (number > 9999) fail_line(run, "line no. out of range");
  run.lines.linenum = static_cast<int>(number);
  return pos;
}

}  // namespace tapeloom
