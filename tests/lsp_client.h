// A language-server client of the tests' own: it starts tapeloom-lsp with
// pipes for its standard input and output, frames and sends messages, reads
// the server's answers with a time limit, and puts a server's text edits
// into a text, counting positions as the protocol does.

#ifndef TAPELOOM_TESTS_LSP_CLIENT_H_
#define TAPELOOM_TESTS_LSP_CLIENT_H_

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tapeloom::testing {

using nlohmann::json;

/// A running tapeloom-lsp.
class LspClient {
 public:
  /// Starts the server at `path`.
  explicit LspClient(const std::string& path);
  ~LspClient();
  LspClient(const LspClient&) = delete;
  LspClient& operator=(const LspClient&) = delete;

  /// Writes `bytes` to the server as they are.
  void write_raw(std::string_view bytes);
  /// Sends `message` framed.
  void send(const json& message);
  /// Sends a request and returns its id.
  int request(const std::string& method, const json& params);
  /// Sends a notification.
  void notify(const std::string& method, const json& params);

  /// The next message from the server, or nothing when none comes within
  /// `seconds` or the output ended.
  std::optional<json> next(double seconds = 10);
  /// Reads messages up to the answer to request `id` and returns it;
  /// notifications met on the way are kept for next_notification.
  json answer(int id);
  /// The next notification with `method` (read now if none is kept).
  json notification(const std::string& method);
  /// initialize (with `params`), its answer, then initialized.
  json initialize(const json& params = {{"capabilities", json::object()}});

  /// Closes the server's input and waits for it: its exit status, or -1
  /// when it was ended by a signal (a crash) or did not end in time.
  int finish(double seconds = 10);

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  int next_id_ = 1;
  std::string buffered_;
  std::vector<json> kept_;
};

/// `text` with the text edits `edits` (a JSON array) put in, positions
/// counted in UTF-16 code units.
std::string apply_edits(const std::string& text, const json& edits);
/// The bytes of `text` that the JSON range `range` covers (UTF-16 units).
std::string text_of(const std::string& text, const json& range);

}  // namespace tapeloom::testing

#endif  // TAPELOOM_TESTS_LSP_CLIENT_H_
