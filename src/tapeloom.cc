#include "tapeloom.h"

#include <algorithm>
#include <cstdio>

namespace tapeloom {

Conversion::Conversion()
    : warn([](const std::string& message) {
        std::fputs(message.c_str(), stderr);
        std::fputc('\n', stderr);
      }) {}

size_t load_line(Conversion& conv, std::span<const uint8_t> text) {
  if (text.size() + 2 > conv.lines.linebuf.size()) fail_line(conv, "line too big for input buffer");
  conv.lines.linebuf[0] = ' ';
  std::copy(text.begin(), text.end(), conv.lines.linebuf.begin() + 1);
  conv.lines.linebuf[1 + text.size()] = 0;
  return 1;
}

size_t load_line(Conversion& conv, std::string_view text) {
  return load_line(conv, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

std::string line_message(const LineView& line, std::string_view what) {
  std::string message = "line " + std::to_string(line.srcline) + ": ";
  message += what;
  return message;
}

void fail_line(const LineView& line, std::string_view what) { throw Error(line_message(line, what)); }

std::string line_message(const Conversion& conv, std::string_view what) { return line_message(conv.lines.line_view(), what); }

void fail_line(const Conversion& conv, std::string_view what) { fail_line(conv.lines.line_view(), what); }

}  // namespace tapeloom
