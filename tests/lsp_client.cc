/*
 * Runs a child process over two pipes and speaks the protocol's Content-Length framing with it.
 * Outgoing messages pass through send() and write_raw(); incoming bytes gather in buffered_, from
 * which next() cuts whole messages. answer() and notification() both read through next() and put
 * what they were not waiting for in kept_, which only notification() searches. So answers have to
 * be awaited in the order they arrive. The text helpers at the end turn line and character
 * positions into byte offsets.
 */
#include "lsp_client.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <vector>

namespace tapeloom::testing {
namespace {

/// Milliseconds left until `deadline`, at least 0.
int left_ms(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  // The clamp matters because poll() takes a negative timeout as no limit at all.
  return static_cast<int>(std::max<long long>(0, left.count()));
}

/// The byte offset of the JSON position `pos` in `text` (UTF-16 units).
size_t offset_of(const std::string& text, const json& pos) {
  size_t at = 0;
  for (size_t line = pos.at("line").get<size_t>(); line > 0; --line) {
    const size_t nl = text.find('\n', at);
    // A line past the end of the text counts as the end of the text.
    if (nl == std::string::npos) return text.size();
    at = nl + 1;
  }
  for (size_t units = pos.at("character").get<size_t>(); units > 0 && at < text.size() && text[at] != '\n';) {
    const auto c = static_cast<unsigned char>(text[at]);
    // The lead byte gives the length of the UTF-8 sequence; four-byte characters are surrogate
    // pairs in UTF-16, so they cost two units. In "é😀x", character 3 is byte 6: 2 bytes for one
    // unit, then 4 bytes for two.
    const size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    const size_t u = n == 4 ? 2 : 1;
    // A position inside a surrogate pair stays at the start of its character.
    if (u > units) break;
    units -= u;
    at += n;
  }
  return at;
}

}  // namespace

LspClient::LspClient(const std::string& path) {
  int to_server[2], from_server[2];
  if (pipe(to_server) != 0 || pipe(from_server) != 0) throw std::runtime_error("pipe");
  pid_ = fork();
  if (pid_ == 0) {
    dup2(to_server[0], 0);
    dup2(from_server[1], 1);
    close(to_server[0]);
    // If the child kept this write end of its own input, it would never see end of file when
    // finish() closes in_.
    close(to_server[1]);
    close(from_server[0]);
    close(from_server[1]);
    execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(to_server[0]);
  close(from_server[1]);
  in_ = to_server[1];
  out_ = from_server[0];
  // With SIGPIPE ignored, writing to a server that has ended makes write() fail instead of killing
  // the test process.
  signal(SIGPIPE, SIG_IGN);
}

LspClient::~LspClient() {
  // finish() sets pid_ to -1 once it has reaped the child, so a process id that may have been
  // reused is not killed here.
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (in_ >= 0) close(in_);
  if (out_ >= 0) close(out_);
}

void LspClient::write_raw(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(in_, bytes.data(), bytes.size());
    if (n <= 0) return;  // the server is gone: finish() tells how
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void LspClient::send(const json& message) {
  const std::string body = message.dump();
  write_raw("Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
}

int LspClient::request(const std::string& method, const json& params) {
  const int id = next_id_++;
  send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}});
  return id;
}

void LspClient::notify(const std::string& method, const json& params) {
  send({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
}

std::optional<json> LspClient::next(double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  for (;;) {
    const size_t head_end = buffered_.find("\r\n\r\n");
    if (head_end != std::string::npos) {
      const size_t at = buffered_.find("Content-Length: ");
      const size_t length = std::stoul(buffered_.substr(at + 16, head_end - at - 16));
      // For "Content-Length: 2", head_end is 17, so the message is whole at 17 + 4 + 2 = 23 bytes.
      // Anything less stays in buffered_, also across a timeout, and later bytes are left for the
      // next call.
      if (buffered_.size() >= head_end + 4 + length) {
        json message = json::parse(buffered_.substr(head_end + 4, length));
        buffered_.erase(0, head_end + 4 + length);
        return message;
      }
    }
    pollfd fd{out_, POLLIN, 0};
    if (poll(&fd, 1, left_ms(deadline)) <= 0) return std::nullopt;
    char buf[65536];
    const ssize_t n = read(out_, buf, sizeof buf);
    if (n <= 0) return std::nullopt;
    buffered_.append(buf, static_cast<size_t>(n));
  }
}

json LspClient::answer(int id) {
  for (;;) {
    const auto message = next();
    if (!message) throw std::runtime_error("no answer to request " + std::to_string(id));
    // The server's own requests carry ids too, which may equal ours; having a method tells them
    // from answers.
    if (message->contains("id") && (*message)["id"] == id && !message->contains("method")) return *message;
    kept_.push_back(*message);
  }
}

json LspClient::notification(const std::string& method) {
  for (auto it = kept_.begin(); it != kept_.end(); ++it) {
    if (it->value("method", "") == method) {
      json found = *it;
      kept_.erase(it);
      return found;
    }
  }
  for (;;) {
    const auto message = next();
    if (!message) throw std::runtime_error("no notification " + method);
    if (message->value("method", "") == method) return *message;
    kept_.push_back(*message);
  }
}

json LspClient::initialize(const json& params) {
  const json answer_json = answer(request("initialize", params));
  notify("initialized", json::object());
  return answer_json;
}

int LspClient::finish(double seconds) {
  if (in_ >= 0) {
    close(in_);
    in_ = -1;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (left_ms(deadline) == 0) return -1;
    usleep(2000);
  }
}

std::string apply_edits(const std::string& text, const json& edits) {
  std::vector<std::tuple<size_t, size_t, std::string>> spans;
  for (const json& edit : edits) {
    spans.emplace_back(offset_of(text, edit.at("range").at("start")), offset_of(text, edit.at("range").at("end")),
                       edit.at("newText").get<std::string>());
  }
  // Offsets refer to the unedited text, so edits go in from the last to the first: in "abcdef",
  // replacing 4 to 5 before 1 to 2 leaves the earlier span where it was.
  std::sort(spans.begin(), spans.end(), [](const auto& a, const auto& b) { return std::get<0>(a) > std::get<0>(b); });
  std::string out = text;
  for (const auto& [start, end, replacement] : spans) out.replace(start, end - start, replacement);
  return out;
}

std::string text_of(const std::string& text, const json& range) {
  const size_t start = offset_of(text, range.at("start"));
  const size_t end = offset_of(text, range.at("end"));
  return text.substr(start, end - start);
}

}  // namespace tapeloom::testing
