/*
 * Cuts a stream of bytes into message bodies and puts the header before outgoing ones. next()
 * takes the header line by line through header_line(), which pulls single bytes from byte(), then
 * copies or skips the body in blocks straight from the buffer. They share buf_, pos_ and len_:
 * pos_ == len_ means nothing is buffered, and byte() must refill before a block can be taken. A
 * header fault is held until the blank line that closes the header, so the next call starts right
 * behind it.
 */
#include "lsp/framing.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace tapeloom::lsp {
namespace {

/// Whether header line `line` is named `name`, letter case aside, and then
/// the value after its ':' and blanks.
bool header_value(std::string_view line, std::string_view name, std::string_view& value) {
  // The size test comes first so that the ':' can be looked up at name.size(). Only the line's
  // letters are folded, so `name` must be given in lower case.
  if (line.size() <= name.size() || line[name.size()] != ':') return false;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = line[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != name[i]) return false;
  }
  value = line.substr(name.size() + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  return true;
}

}  // namespace

int MessageReader::byte() {
  if (pos_ == len_) {
    if (ended_) return -1;
    len_ = read_(buf_.data(), buf_.size());
    pos_ = 0;
    if (len_ == 0) {
      // Remembered, so that the source is not read again once it has returned 0.
      ended_ = true;
      return -1;
    }
  }
  // Through unsigned char, so that a byte 0xFF comes back as 255 and not as the -1 that marks the
  // end.
  return static_cast<unsigned char>(buf_[pos_++]);
}

bool MessageReader::header_line(std::string& line, bool& too_long) {
  line.clear();
  too_long = false;
  for (;;) {
    const int c = byte();
    if (c < 0) return false;
    if (c == '\n') break;
    if (line.size() < kMaxHeaderLine) {
      line += static_cast<char>(c);
    } else {
      // The rest of the line is still consumed up to its LF, so the next call begins on a fresh
      // line.
      too_long = true;
    }
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

MessageReader::Result MessageReader::next() {
  Result result;
  std::string line;
  bool too_long = false;
  // Blank lines before a header are passed over.
  do {
    // `result` still has its default status, end, so leaving early reports the end of the input.
    if (!header_line(line, too_long)) return result;
  } while (line.empty() && !too_long);
  bool have_length = false, bad = false;
  size_t length = 0;
  while (!line.empty() || too_long) {
    std::string_view value;
    if (too_long) {
      bad = true;
      result.fault = "a header line is too long";
    } else if (header_value(line, "content-length", value)) {
      // The whole value must be used up: "1x" stops before the 'x', "-1" fails because size_t
      // takes no sign, and a number too big for size_t gives an error as well.
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
      if (error != std::errc() || end != value.data() + value.size()) {
        bad = true;
        result.fault = "the Content-Length is not a number";
      } else {
        have_length = true;
      }
    } else if (line.find(':') == std::string::npos) {
      bad = true;
      result.fault = "a header line has no ':'";
    }
    if (!header_line(line, too_long)) return result;
  }
  if (!bad && !have_length) {
    bad = true;
    result.fault = "the header has no Content-Length";
  }
  if (bad) {
    result.status = Status::bad_framing;
    return result;
  }
  if (length > kMaxBody) {
    // Read past the body, keeping none of it.
    for (size_t left = length; left > 0;) {
      if (pos_ == len_) {
        // byte() both refills the buffer and consumes one byte of the body, which is why `left`
        // drops by one here; the rest of the refill goes in a block on the next round.
        if (byte() < 0) return Result{};
        --left;
        continue;
      }
      const size_t n = std::min(left, len_ - pos_);
      pos_ += n;
      left -= n;
    }
    result.status = Status::bad_framing;
    result.fault = "the message is larger than " + std::to_string(kMaxBody) + " bytes";
    return result;
  }
  result.body.resize(length);
  size_t got = 0;
  while (got < length) {
    if (pos_ == len_) {
      const int c = byte();
      // A fresh Result drops the partly filled body along with the status.
      if (c < 0) return Result{};
      result.body[got++] = static_cast<char>(c);
      continue;
    }
    const size_t n = std::min(length - got, len_ - pos_);
    std::memcpy(&result.body[got], &buf_[pos_], n);
    pos_ += n;
    got += n;
  }
  result.status = Status::message;
  return result;
}

std::string frame(std::string_view body) {
  std::string out = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  out += body;
  return out;
}

}  // namespace tapeloom::lsp
