#include "tapeloom.h"

#include <cstdio>

namespace tapeloom {

Run::Run()
    : warn([](const std::string& message) {
        std::fputs(message.c_str(), stderr);
        std::fputc('\n', stderr);
      }) {}

std::string line_message(const Run& run, std::string_view what) {
  std::string message = "line " + std::to_string(run.srcline) + ": ";
  message += what;
  return message;
}

void fail_line(const Run& run, std::string_view what) {
  throw Error(line_message(run, what));
}

}  // namespace tapeloom
