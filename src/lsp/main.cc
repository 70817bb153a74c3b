// tapeloom-lsp: the language server. Reads framed JSON-RPC messages on
// standard input and writes its answers on standard output until the
// client sends exit or the input ends; nothing else is ever written there.

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "lsp/framing.h"
#include "lsp/server.h"
#include "version.h"

namespace {

constexpr const char* kUsage =
    "usage: tapeloom-lsp [--stdio]\n"
    "       tapeloom-lsp --help | --version\n";

/// Writes all of `bytes` to standard output; false once it is gone.
bool write_out(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  using namespace tapeloom::lsp;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return arg == "-h" ? 1 : 0;
    }
    if (arg == "--version") {
      std::printf("tapeloom-lsp %s\n", TAPELOOM_VERSION);
      return 0;
    }
    if (arg != "--stdio") {
      std::fprintf(stderr, "tapeloom-lsp: unknown option `%s'\n%s", argv[i], kUsage);
      return 1;
    }
  }
  // A client that goes away ends the server by the failed write, not by a signal.
  std::signal(SIGPIPE, SIG_IGN);
  bool out_open = true;
  Server server([&](const std::string& body) {
    if (out_open) out_open = write_out(frame(body));
  });
  MessageReader reader([](char* buf, size_t max) -> size_t {
    for (;;) {
      const ssize_t n = ::read(STDIN_FILENO, buf, max);
      if (n < 0 && errno == EINTR) continue;
      return n < 0 ? 0 : static_cast<size_t>(n);
    }
  });
  for (;;) {
    MessageReader::Result message = reader.next();
    if (message.status == MessageReader::Status::end) return 1;  // the input ended without exit
    if (message.status == MessageReader::Status::bad_framing) {
      server.framing_fault(message.fault);
    } else if (const auto status = server.handle(message.body)) {
      return *status;
    }
    if (!out_open) return 1;
  }
}
