// The JSON-RPC side of the language server: each message read is handed to
// Server::handle, which answers requests, acts on notifications and keeps
// the documents; what goes to the client leaves through `send`.
//
// The life cycle is the protocol's: before initialize a request gets the
// error ServerNotInitialized and a notification is dropped (exit aside);
// after shutdown a request gets InvalidRequest; exit ends the server, with
// status 0 after shutdown and 1 without. Malformed JSON gets ParseError, a
// message that is no request nor notification InvalidRequest, an unknown
// method MethodNotFound and params of the wrong shape InvalidParams: the
// server never stops for what a client sends.

#ifndef TAPELOOM_LSP_SERVER_H_
#define TAPELOOM_LSP_SERVER_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "lsp/document.h"

namespace tapeloom::lsp {

/// JSON-RPC and protocol error codes.
enum ErrorCode : int {
  kParseError = -32700,
  kInvalidRequest = -32600,
  kMethodNotFound = -32601,
  kInvalidParams = -32602,
  kInternalError = -32603,
  kServerNotInitialized = -32002,
  kRequestFailed = -32803,
};

/// Reads the editor's settings (initializationOptions, or the settings of
/// workspace/didChangeConfiguration, there or under "tapeloom") into
/// `settings`: the keys "labels" (true/false), "romNumbers" (true/false)
/// and "machine" ("48" or "128"); a key given counts as given.
void read_settings(const json& options, DocumentSettings& settings);

/// One server: its state in the life cycle, its settings and documents.
class Server {
 public:
  /// Takes each message body to send.
  using Send = std::function<void(const std::string&)>;

  explicit Server(Send send) : send_(std::move(send)) {}

  /// Handles one message body. Returns the exit status once the message was
  /// exit, and nothing otherwise.
  std::optional<int> handle(std::string_view body);

  /// Answers a message whose framing was faulty.
  void framing_fault(const std::string& what);

 private:
  /// Handles a request and gives its result; throws Failure for an error.
  json request(const std::string& method, const json& params);
  /// Acts on a notification.
  void notification(const std::string& method, const json& params);

  /// The document a request's params name; throws Failure when it is not open.
  Document& document(const json& params);
  /// The settings `doc` is read with: the editor's, and for a name ending
  /// in .lbas labels mode unless they chose the mode.
  DocumentSettings settings_for(const Document& doc) const;
  /// Reads `doc` again and publishes its diagnostics.
  void refresh(Document& doc);

  void respond(const json& id, json result);
  void respond_error(const json& id, int code, const std::string& message);

  Send send_;
  enum class State { fresh, running, shut_down } state_ = State::fresh;
  Encoding encoding_ = Encoding::utf16;
  DocumentSettings settings_;
  DocumentStore documents_;
};

}  // namespace tapeloom::lsp

#endif  // TAPELOOM_LSP_SERVER_H_
