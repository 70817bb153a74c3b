#include "programs.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "driver/convert.h"

namespace tapeloom::bench {
namespace {

/// Program lines of the kinds a game or a utility is made of: statements
/// joined by colons, strings, escapes, REM comments, DATA lists, DEF FN,
/// numbers of both forms and BIN literals.
constexpr std::array<std::string_view, 16> kTypicalLines = {
    "REM main loop: read the keys and move the ship",
    "BORDER 1: PAPER 1: INK 7: BRIGHT 0: CLS",
    "LET score=0: LET lives=3: LET x=15: LET y=10",
    "PRINT AT 0,0;\"Score: \";score;AT 0,20;\"Lives: \";lives",
    "FOR i=1 TO 32: PLOT i*8,88: DRAW 0,40: NEXT i",
    "IF INKEY$=\"q\" AND x>0 THEN LET x=x-1",
    "IF INKEY$=\"p\" AND x<31 THEN LET x=x+1",
    "PRINT AT y,x; INK 6;\"\\a\"; AT y+1,x;\"\\ '\\':\"",
    "IF ATTR (y,x)<>56 THEN GO SUB 9000",
    "DATA 255,129,129,255,0,-1.5,3.14159,1e-3",
    "DEF FN d(a,b)=SQR (a*a+b*b)",
    "LET r=INT (RND*256): POKE 23672,0: BEEP .05,r/10",
    "LET b=BIN 10101010: CIRCLE 128,88,b/4: OVER 1",
    "RANDOMIZE USR 32768: LET t=PEEK 23672+256*PEEK 23673",
    "IF score>=1000 OR lives<=0 THEN GO TO 8000",
    "LET a$=\"Hello, Spectrum!\": PRINT INVERSE 1;a$( TO 5); CHR$ 65",
};

/// First line number of numbered programs.
constexpr size_t kFirstLine = 10;
/// Step between line numbers of numbered programs: 10, 15, 20 and so on.
constexpr size_t kLineStep = 5;
/// Longest comment a padding REM line is given.
constexpr size_t kPadComment = 400;
/// A REM line with a comment of c characters adds a record of c + 6 bytes:
/// line number and length, the REM code, the comment and the 0x0D.
constexpr size_t kRemRecord = 6;

/// Size of the record that line `text` (a body in numbered mode) becomes.
size_t record_size(std::string_view text) {
  std::string line = "1 ";
  line += text;
  line += '\n';
  return image_of(line, false).size();
}

/// Appends REM lines that add exactly `bytes` (0, or 6 or more) to the image,
/// numbering them from `number` on, or not at all when it is 0.
void append_padding(std::string& source, size_t bytes, size_t& number) {
  if (bytes > 0 && bytes < kRemRecord) throw std::logic_error("cannot pad by fewer than 6 bytes");
  while (bytes > 0) {
    // Keep what a last line has to take at kRemRecord bytes or more.
    size_t comment = bytes - kRemRecord;
    if (comment > kPadComment) comment = std::min(kPadComment, bytes - 2 * kRemRecord);
    if (number != 0) source += std::to_string(number) + ' ';
    source += "REM ";
    source.append(comment, 'x');
    source += '\n';
    bytes -= comment + kRemRecord;
    if (number != 0) number += kLineStep;
  }
}

/// Appends typical lines to a source whose image holds `used` bytes, and
/// then padding, until the image holds exactly `image_bytes`. Lines are
/// numbered from `number` on, or not at all when it is 0.
void fill_image(std::string& source, size_t used, size_t image_bytes, size_t& number) {
  static const auto sizes = [] {
    std::array<size_t, kTypicalLines.size()> s{};
    for (size_t i = 0; i < s.size(); ++i) s[i] = record_size(kTypicalLines[i]);
    return s;
  }();
  for (size_t i = 0;; i = (i + 1) % kTypicalLines.size()) {
    // Stop while a padding line can still take up the rest exactly.
    if (used + sizes[i] + kRemRecord > image_bytes) break;
    if (number != 0) source += std::to_string(number) + ' ';
    source += kTypicalLines[i];
    source += '\n';
    used += sizes[i];
    if (number != 0) number += kLineStep;
  }
  append_padding(source, image_bytes - used, number);
}

/// The name of label `i`: "lbl" and three digits.
std::string label_name(size_t i) {
  std::string name = std::to_string(i);
  name.insert(0, 3 - std::min<size_t>(3, name.size()), '0');
  return "lbl" + name;
}

}  // namespace

size_t ViewSource::read(uint8_t* buf, size_t max) {
  const size_t n = std::min(max, data_.size() - pos_);
  std::memcpy(buf, data_.data() + pos_, n);
  pos_ += n;
  return n;
}

bool ViewSource::rewind() {
  pos_ = 0;
  return true;
}

std::string image_of(std::string_view source, bool labels) {
  auto conv = std::make_unique<Conversion>();
  conv->settings.use_labels = labels;
  ViewSource input(source);
  convert(*conv, input);
  const auto image = conv->program.image();
  return {image.begin(), image.end()};
}

std::string numbered_program(size_t image_bytes) {
  std::string source;
  size_t number = kFirstLine;
  fill_image(source, 0, image_bytes, number);
  if (number - kLineStep > 9999) throw std::logic_error("too many lines for numbered mode");
  if (image_of(source, false).size() != image_bytes) throw std::logic_error("numbered program is off size");
  return source;
}

std::string labels_program(size_t label_count, size_t pad_to) {
  if (label_count == 0 || label_count > kMostLabels) throw std::logic_error("label count out of range");
  std::string source = "# generated: " + std::to_string(label_count) + " labels\n";
  const auto ref = [&](size_t i, size_t step) { return " @" + label_name((i * step + 3) % label_count); };
  for (size_t i = 0; i < label_count; ++i) {
    source += '@' + label_name(i) + ":\n";
    source += "IF k=" + ref(i, 7) + " THEN GO TO" + ref(i, 11) + '\n';
    source += "LET n=" + ref(i, 13) + ": GO SUB" + ref(i, 17) + '\n';
  }
  if (pad_to != 0) {
    const size_t used = image_of(source, true).size();
    if (used + kRemRecord > pad_to) throw std::logic_error("labels program is too big to pad");
    size_t unnumbered = 0;
    fill_image(source, used, pad_to, unnumbered);
    if (image_of(source, true).size() != pad_to) throw std::logic_error("labels program is off size");
  }
  return source;
}

std::string near_limit_labels_program() { return labels_program(kMostLabels, kImageLimit); }

std::string keyword_line() {
  // The first "rem" stands inside a name, so the REM step cuts nothing; the
  // REM statement at the end is found by the keyword pass instead.
  constexpr std::string_view kHead = "LET premium=1: ";
  constexpr std::array<std::string_view, 17> kPieces = {
      "PRINTAT gotoxy XGOTO: ", "Go To 10: ", "GOSUB 20: ", "print at 1,2;\"go to print\": ",
      "IF a<>b AND c<=d OR e>=f THEN LLIST: ", "LPRINT INKEY$;ATTR (1,2): ", "FORMAT \"a\": ",
      "go  to 5: ", "DEF FNa(x)=x: ", "DEF FN b(y)=VAL$ \"y\": ", "CLOSE #4: ", "OPEN#5: ",
      "randomise USR BIN 101: ", "REMARK: ", "border inverse: ", "stopped continue: ", "verifyx lprintat: ",
  };
  constexpr std::string_view kTail = "REM the end";
  std::string line(kHead);
  // Pieces in turn while they fit; then the ones that still fit; then
  // blanks, to exactly the longest line there may be.
  for (bool fitted = true; fitted;) {
    fitted = false;
    for (const std::string_view piece : kPieces) {
      if (line.size() + piece.size() + kTail.size() > kMaxLineText) continue;
      line += piece;
      fitted = true;
    }
  }
  line.append(kMaxLineText - kTail.size() - line.size(), ' ');
  line += kTail;
  return line;
}

std::string number_line() {
  constexpr std::string_view kPattern =
      "12,-3,65535,65536,.5,-.25,3.14159,1e5,2.5e-3,1.7e38,BIN 101,";
  std::string line = "DATA ";
  std::string candidate = line;
  // Grow the list literal by literal while its encoding still fits.
  for (size_t start = 0;;) {
    const size_t comma = kPattern.find(',', start);
    candidate += kPattern.substr(start, comma + 1 - start);
    start = (comma + 1) % kPattern.size();
    if (candidate.size() > kMaxLineText) break;
    try {
      record_size(candidate + '0');
    } catch (const Error&) {
      break;  // "line too big": the encoding no longer fits
    }
    line = candidate;
  }
  line += '0';
  return line;
}

}  // namespace tapeloom::bench
