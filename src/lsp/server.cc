/*
 * Parses one message body, treats it as a request or a notification by whether it has an id, and
 * runs it against the life-cycle state, the settings and the open documents. A request returns its
 * result as JSON or throws, and handle turns the throw into an error answer. Notifications change
 * documents or settings and then refresh what they touched, which pushes new diagnostics. The
 * encoding chosen at initialize is shared by all later position work, so changing it midway would
 * make client and server disagree on columns.
 */
#include "lsp/server.h"

#include "version.h"
#include "lsp/features.h"

namespace tapeloom::lsp {
namespace {

/// An error answer to a request.
struct Failure {
  int code;
  std::string message;
};

/// The capabilities the server offers.
json capabilities(Encoding encoding) {
  // The order matters on the wire: a semantic token carries its type as an index into this list,
  // so 2 means "string", and kTokenTypes must stay in step with TokenType.
  json types = json::array();
  for (const std::string_view type : kTokenTypes) types.push_back(type);
  // Change kind 2 is the protocol's incremental sync, so didChange may carry edited ranges instead
  // of the whole text.
  return {
      {"positionEncoding", encoding == Encoding::utf8 ? "utf-8" : "utf-16"},
      {"textDocumentSync", {{"openClose", true}, {"change", 2}}},
      {"hoverProvider", true},
      {"definitionProvider", true},
      {"referencesProvider", true},
      {"renameProvider", true},
      {"documentSymbolProvider", true},
      {"codeActionProvider", {{"codeActionKinds", {"source", "refactor.rewrite"}}}},
      {"completionProvider", {{"triggerCharacters", {"@"}}}},
      {"documentFormattingProvider", true},
      {"semanticTokensProvider", {{"legend", {{"tokenTypes", types}, {"tokenModifiers", json::array()}}}, {"full", true}}},
  };
}

/// Whether the client offered UTF-8 positions.
bool offers_utf8(const json& params) {
  const json* encodings = nullptr;
  if (params.contains("capabilities") && params["capabilities"].is_object()) {
    const json& caps = params["capabilities"];
    if (caps.contains("general") && caps["general"].is_object() && caps["general"].contains("positionEncodings")) {
      encodings = &caps["general"]["positionEncodings"];
    }
  }
  if (encodings == nullptr || !encodings->is_array()) return false;
  for (const json& e : *encodings) {
    if (e.is_string() && e.get<std::string>() == "utf-8") return true;
  }
  return false;
}

}  // namespace

// A key that is absent or of the wrong type leaves both its value and its flag as they were, so
// successive calls add up instead of starting over.
void read_settings(const json& options, DocumentSettings& settings) {
  if (!options.is_object()) return;
  const json& s = options.contains("tapeloom") && options["tapeloom"].is_object() ? options["tapeloom"] : options;
  if (s.contains("labels") && s["labels"].is_boolean()) {
    settings.labels = s["labels"].get<bool>();
    settings.given.set('l');
  }
  if (s.contains("romNumbers") && s["romNumbers"].is_boolean()) {
    settings.rom_numbers = s["romNumbers"].get<bool>();
    settings.given.set('e');
  }
  if (s.contains("machine") && s["machine"].is_string()) {
    // Any string other than "128" gives false, "48" included, and still marks the machine as
    // given.
    settings.machine128 = s["machine"].get<std::string>() == "128";
    settings.given.set('m');
  }
}

void Server::respond(const json& id, json result) {
  // Invalid UTF-8 in a string goes out as U+FFFD; with the default handler dump would throw and
  // this answer would not be sent.
  send_(json{{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}}.dump(-1, ' ', false, json::error_handler_t::replace));
}

void Server::respond_error(const json& id, int code, const std::string& message) {
  send_(json{{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}}.dump(
      -1, ' ', false, json::error_handler_t::replace));
}

void Server::framing_fault(const std::string& what) { respond_error(nullptr, kParseError, "bad message framing: " + what); }

std::optional<int> Server::handle(std::string_view body) {
  json message = json::parse(body, nullptr, false);
  if (message.is_discarded()) {
    respond_error(nullptr, kParseError, "the message is not JSON");
    return std::nullopt;
  }
  if (!message.is_object()) {
    respond_error(nullptr, kInvalidRequest, "the message is not a JSON object");
    return std::nullopt;
  }
  // A null id still makes the message a request; only a missing one makes it a notification.
  const bool has_id = message.contains("id");
  json id = has_id ? message["id"] : json();
  if (has_id && !id.is_string() && !id.is_number_integer() && !id.is_null()) {
    respond_error(nullptr, kInvalidRequest, "the id is neither a number nor a string");
    return std::nullopt;
  }
  if (!message.contains("method")) return std::nullopt;  // a response to the server: none is asked for
  if (!message["method"].is_string()) {
    if (has_id) respond_error(id, kInvalidRequest, "the method is not a string");
    return std::nullopt;
  }
  const std::string method = message["method"].get<std::string>();
  const json params = message.contains("params") ? message["params"] : json::object();
  if (!has_id) {
    // Comes before the state check so that exit works in every state.
    if (method == "exit") return state_ == State::shut_down ? 0 : 1;
    if (state_ != State::running) return std::nullopt;
    try {
      // Failure has no std::exception base and would pass the catch below, so code reached from
      // here must not throw it; notification therefore looks documents up with find, not with
      // document.
      notification(method, params);
    } catch (const std::exception&) {
      // A notification has no answer; one of the wrong shape is dropped.
    }
    return std::nullopt;
  }
  try {
    if (state_ == State::fresh && method != "initialize") {
      throw Failure{kServerNotInitialized, "the server is not initialized"};
    }
    if (state_ == State::shut_down) throw Failure{kInvalidRequest, "the server has been shut down"};
    // The call to request finishes before respond is entered, so when it throws no result has been
    // sent and the handlers below give the error answer.
    respond(id, request(method, params));
  } catch (const Failure& failure) {
    respond_error(id, failure.code, failure.message);
  } catch (const RequestFailed& failure) {
    respond_error(id, kRequestFailed, failure.what());
  } catch (const BadParams& error) {
    respond_error(id, kInvalidParams, std::string("invalid params: ") + error.what());
  } catch (const json::exception& error) {
    // Covers a missing key or a wrong type met while reading params. json::exception derives from
    // std::exception, so this clause must stay ahead of the general one, or such requests would be
    // answered as internal errors.
    respond_error(id, kInvalidParams, std::string("invalid params: ") + error.what());
  } catch (const std::exception& error) {
    respond_error(id, kInternalError, error.what());
  }
  return std::nullopt;
}

Document& Server::document(const json& params) {
  // A missing or non-string uri throws json::exception here, which handle answers with
  // InvalidParams. The reference points into params, so nothing is copied for the lookup.
  const std::string& uri = params.at("textDocument").at("uri").get_ref<const std::string&>();
  Document* doc = documents_.find(uri);
  if (doc == nullptr) throw Failure{kInvalidParams, "the document " + uri + " is not open"};
  return *doc;
}

DocumentSettings Server::settings_for(const Document& doc) const {
  // Works on a copy, so the .lbas rule for one document does not leak into the shared settings.
  DocumentSettings settings = settings_;
  // A file named *.lbas is a labels-mode source, unless the settings say
  // which mode it is.
  if (!settings.given.test('l') && doc.uri.ends_with(".lbas")) settings.labels = true;
  return settings;
}

void Server::refresh(Document& doc) {
  doc.analyse_with(settings_for(doc));
  send_(json{{"jsonrpc", "2.0"},
             {"method", "textDocument/publishDiagnostics"},
             {"params", diagnostics(View{doc, encoding_})}}
            .dump(-1, ' ', false, json::error_handler_t::replace));
}

json Server::request(const std::string& method, const json& params) {
  if (method == "initialize") {
    if (state_ != State::fresh) throw Failure{kInvalidRequest, "the server is initialized already"};
    encoding_ = offers_utf8(params) ? Encoding::utf8 : Encoding::utf16;
    if (params.contains("initializationOptions")) read_settings(params["initializationOptions"], settings_);
    // Set last, so a throw while the options are read leaves the server fresh and initialize can
    // be sent again.
    state_ = State::running;
    return {{"capabilities", capabilities(encoding_)},
            {"serverInfo", {{"name", "tapeloom-lsp"}, {"version", TAPELOOM_VERSION}}}};
  }
  if (method == "shutdown") {
    state_ = State::shut_down;
    return nullptr;
  }
  if (!method.starts_with("textDocument/")) throw Failure{kMethodNotFound, "no such method: " + method};
  // 13 is the length of "textDocument/", so "textDocument/hover" leaves "hover"; the view points
  // into method.
  const std::string_view what = std::string_view(method).substr(13);
  Document& doc = document(params);
  const View view{doc, encoding_};
  if (what == "hover") return hover(view, params);
  if (what == "definition") return definition(view, params);
  if (what == "references") return references(view, params);
  if (what == "rename") return rename(view, params, settings_for(doc));
  if (what == "documentSymbol") return document_symbols(view);
  if (what == "codeAction") return code_actions(view, params);
  if (what == "completion") return completion(view, params);
  if (what == "formatting") return formatting(view, settings_for(doc));
  if (what == "semanticTokens/full") return semantic_tokens(view);
  throw Failure{kMethodNotFound, "no such method: " + method};
}

void Server::notification(const std::string& method, const json& params) {
  if (method == "textDocument/didOpen") {
    const json& item = params.at("textDocument");
    Document& doc = documents_.open(item.at("uri").get<std::string>(), item.at("text").get<std::string>(),
                                    item.value("version", int64_t{0}));
    refresh(doc);
  } else if (method == "textDocument/didChange") {
    Document* doc = documents_.find(params.at("textDocument").at("uri").get<std::string>());
    if (doc == nullptr) return;
    apply_changes(*doc, params.at("contentChanges"), encoding_);
    // Without a version in the message the old one stays. The plain [] is allowed on const params
    // because at has already proved the key exists.
    doc->version = params["textDocument"].value("version", doc->version);
    refresh(*doc);
  } else if (method == "textDocument/didClose") {
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    documents_.close(uri);
    // Publishing an empty list makes the client drop the diagnostics it still shows for the closed
    // document.
    send_(json{{"jsonrpc", "2.0"},
               {"method", "textDocument/publishDiagnostics"},
               {"params", {{"uri", uri}, {"diagnostics", json::array()}}}}
              .dump());
  } else if (method == "workspace/didChangeConfiguration") {
    if (params.contains("settings")) read_settings(params["settings"], settings_);
    // The settings feed the analysis of each document, so the open ones are all read again.
    for (auto& [uri, doc] : documents_.all()) refresh(doc);
  }
}

}  // namespace tapeloom::lsp
