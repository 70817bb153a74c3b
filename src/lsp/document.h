// One open document: its text, its version, the index of its lines and
// what the converter made of it, read again after every change.

#ifndef TAPELOOM_LSP_DOCUMENT_H_
#define TAPELOOM_LSP_DOCUMENT_H_

#include <cstdint>
#include <map>
#include <string>
#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lsp/analysis.h"
#include "lsp/positions.h"

namespace tapeloom::lsp {

using nlohmann::json;

/// Params of a shape the protocol does not allow, beyond what json's own
/// checks find (a negative line).
class BadParams : public std::runtime_error {
 public:
  explicit BadParams(const std::string& message) : std::runtime_error(message) {}
};

/// An open document.
struct Document {
  std::string uri;
  std::string text;
  int64_t version = 0;
  LineIndex index;
  Analysis analysis;

  /// Reads the text again with `settings`; `index` is kept by whatever
  /// changes the text (DocumentStore::open, apply_changes).
  void analyse_with(const DocumentSettings& settings);
};

/// What every answer about a document needs: the document and how the
/// client counts characters.
struct View {
  const Document& doc;
  Encoding encoding;

  /// The JSON range of bytes [start, end).
  json range(size_t start, size_t end) const;
  /// The JSON position of byte `offset`.
  json position(size_t offset) const;
  /// The byte offset of JSON position `pos`; throws BadParams (or json's
  /// own error) when it is no position.
  size_t offset(const json& pos) const;
  /// The JSON location of bytes [start, end).
  json location(size_t start, size_t end) const;
  /// The source text of bytes [start, end).
  std::string_view text(size_t start, size_t length) const {
    return std::string_view(doc.text).substr(start, length);
  }
};

/// The open documents by URI.
class DocumentStore {
 public:
  /// Opens (or replaces) `uri` with `text`.
  Document& open(const std::string& uri, std::string text, int64_t version);
  /// The document `uri`, or nullptr when it is not open.
  Document* find(const std::string& uri);
  /// Closes `uri`; nothing when it is not open.
  void close(const std::string& uri) { docs_.erase(uri); }
  /// Every open document.
  std::map<std::string, Document>& all() { return docs_; }

 private:
  std::map<std::string, Document> docs_;
};

/// Applies the content changes of a didChange to `doc`'s text: a change
/// with a range replaces that range, one without replaces the whole text.
/// Reindexes the lines; does not read the text again.
void apply_changes(Document& doc, const json& changes, Encoding encoding);

}  // namespace tapeloom::lsp

#endif  // TAPELOOM_LSP_DOCUMENT_H_
