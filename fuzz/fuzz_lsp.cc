// libFuzzer target: the language server's message reader and dispatcher, in
// process, on a stream of bytes as a client would send them.
//
// The input is the bytes of standard input, framed or not. Each message the
// reader takes goes to the server, which answers as tapeloom-lsp does; the
// run ends at exit or at the input's end.
//
// Properties checked on every input:
//   - nothing crashes, and every message the server sends is one JSON object
//     with "jsonrpc": "2.0" and either an id with a result or an error, or
//     a method (a notification);
//   - the reader never hands out a body longer than it takes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

#include "lsp/framing.h"
#include "lsp/server.h"

namespace {

/// Reports a property that does not hold and stops the run.
[[noreturn]] void violated(const char* what, const std::string& detail) {
  std::fprintf(stderr, "property violated: %s: %s\n", what, detail.substr(0, 400).c_str());
  std::abort();
}

void check_sent(const std::string& body) {
  const nlohmann::json message = nlohmann::json::parse(body, nullptr, false);
  if (!message.is_object()) violated("a message sent is no JSON object", body);
  if (message.value("jsonrpc", "") != "2.0") violated("a message sent has no jsonrpc 2.0", body);
  const bool answer = message.contains("id") && (message.contains("result") != message.contains("error"));
  const bool notification = message.contains("method") && !message.contains("id");
  if (!answer && !notification) violated("a message sent is neither an answer nor a notification", body);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tapeloom::lsp;
  size_t pos = 0;
  MessageReader reader([&](char* buf, size_t max) {
    // Short reads, as a pipe gives them.
    const size_t n = std::min({max, size - pos, size_t{97}});
    std::memcpy(buf, data + pos, n);
    pos += n;
    return n;
  });
  Server server(check_sent);
  for (;;) {
    const MessageReader::Result message = reader.next();
    if (message.status == MessageReader::Status::end) break;
    if (message.status == MessageReader::Status::bad_framing) {
      server.framing_fault(message.fault);
      continue;
    }
    if (message.body.size() > size) violated("a body longer than the input", std::to_string(message.body.size()));
    if (server.handle(message.body)) break;
  }
  return 0;
}
