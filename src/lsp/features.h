// The answers the server gives about one document, one family of requests
// to a file: each takes the request's params and gives the JSON of its
// result, from the document's Analysis.

#ifndef TAPELOOM_LSP_FEATURES_H_
#define TAPELOOM_LSP_FEATURES_H_

#include <array>
#include <string_view>

#include "lsp/document.h"

namespace tapeloom::lsp {

/// A request the document cannot answer as asked (a rename to a name the
/// Spectrum has not): the message goes to the client as the request's error.
class RequestFailed : public std::runtime_error {
 public:
  explicit RequestFailed(const std::string& message) : std::runtime_error(message) {}
};

/// Whether bytes [start, start + length) of the text hold `offset`.
inline bool holds(size_t start, size_t length, size_t offset) { return offset >= start && offset < start + length; }
/// Whether `span` holds `offset`.
inline bool holds(program::Span span, size_t offset) { return holds(span.offset, span.length, offset); }

/// diagnostics.cc: the params of textDocument/publishDiagnostics.
json diagnostics(const View& view);

/// semantic_tokens.cc: the token types, in the order the legend gives them
/// (TokenType's order).
extern const std::array<std::string_view, 8> kTokenTypes;
/// textDocument/semanticTokens/full.
json semantic_tokens(const View& view);

/// hover.cc: textDocument/hover.
json hover(const View& view, const json& params);

/// navigation.cc: textDocument/definition, textDocument/references and
/// textDocument/rename (which throws RequestFailed for a name it refuses).
json definition(const View& view, const json& params);
json references(const View& view, const json& params);
json rename(const View& view, const json& params, const DocumentSettings& settings);

/// symbols.cc: textDocument/documentSymbol.
json document_symbols(const View& view);

/// code_actions.cc: textDocument/codeAction.
json code_actions(const View& view, const json& params);

/// completion.cc: textDocument/completion.
json completion(const View& view, const json& params);

/// formatting.cc: textDocument/formatting; only edits that leave every
/// stored byte as it was.
json formatting(const View& view, const DocumentSettings& settings);

}  // namespace tapeloom::lsp

#endif  // TAPELOOM_LSP_FEATURES_H_
