/*
 * Lays a line out in the fixed buffer, words the errors that name its source line, and supplies
 * the default warning printer.
 */
#include "tapeloom.h"

#include <algorithm>
#include <cstdio>

namespace tapeloom {

void print_warning(const std::string& text) {
  std::fputs(text.c_str(), stderr);
  std::fputc('\n', stderr);
}

Conversion::Conversion() : warn(print_warning) {}

size_t load_line(LineBuffers& lines, std::span<const uint8_t> text) {
  // The 2 counts the blank and the NUL: 2046 bytes just fit in 2048, while 2047 throw before the
  // buffer is touched.
  if (text.size() + 2 > lines.linebuf.size()) fail_line(lines, "line too big for input buffer");
  lines.linebuf[0] = ' ';
  std::copy(text.begin(), text.end(), lines.linebuf.begin() + 1);
  // Bytes past this NUL may be left from an earlier, longer line, so scans must stop here.
  lines.linebuf[1 + text.size()] = 0;
  return 1;
}

size_t load_line(LineBuffers& lines, std::string_view text) {
  return load_line(lines, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

std::string line_message(const LineView& line, std::string_view what) {
  std::string message = "line " + std::to_string(line.srcline) + ": ";
  message += what;
  return message;
}

void fail_line(const LineView& line, std::string_view what) { throw Error(line_message(line, what)); }

// Only the view's `srcline` matters here, not its body start.
std::string line_message(const LineBuffers& lines, std::string_view what) { return line_message(lines.line_view(), what); }

void fail_line(const LineBuffers& lines, std::string_view what) { fail_line(lines.line_view(), what); }

}  // namespace tapeloom
