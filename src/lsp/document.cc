/*
 * Holds the open documents and converts between byte offsets and the client's line and character
 * positions. Opening and editing both rebuild the line index, which those conversions depend on.
 * The analysis is renewed only by analyse_with, so after an edit its offsets still describe the
 * earlier text until that is called.
 */
#include "lsp/document.h"

namespace tapeloom::lsp {

void Document::analyse_with(const DocumentSettings& settings) { analysis = analyse(text, settings); }

json View::position(size_t offset) const {
  const Position pos = doc.index.position(offset, encoding);
  return {{"line", pos.line}, {"character", pos.character}};
}

json View::range(size_t start, size_t end) const { return {{"start", position(start)}, {"end", position(end)}}; }

size_t View::offset(const json& pos) const {
  // The JSON parser keeps -1 as a signed integer and 1.5 as a float, so the unsigned test rejects
  // both before get<size_t>() could convert them.
  if (!pos.is_object() || !pos.at("line").is_number_unsigned() || !pos.at("character").is_number_unsigned()) {
    throw BadParams("a position is a line and a character, each a whole number from 0");
  }
  return doc.index.offset({pos.at("line").get<size_t>(), pos.at("character").get<size_t>()}, encoding);
}

json View::location(size_t start, size_t end) const { return {{"uri", doc.uri}, {"range", range(start, end)}}; }

Document& DocumentStore::open(const std::string& uri, std::string text, int64_t version) {
  Document& doc = docs_[uri];
  doc.uri = uri;
  doc.text = std::move(text);
  doc.version = version;
  doc.index.reset(doc.text);
  return doc;
}

Document* DocumentStore::find(const std::string& uri) {
  const auto it = docs_.find(uri);
  return it == docs_.end() ? nullptr : &it->second;
}

void apply_changes(Document& doc, const json& changes, Encoding encoding) {
  for (const json& change : changes) {
    const std::string& text = change.at("text").get_ref<const std::string&>();
    if (!change.contains("range")) {
      doc.text = text;
    } else {
      const View view{doc, encoding};
      const json& range = change.at("range");
      size_t start = view.offset(range.at("start"));
      size_t end = view.offset(range.at("end"));
      // Without the swap a reversed range would make end - start wrap round to a huge length.
      if (end < start) std::swap(start, end);
      doc.text.replace(start, end - start, text);
    }
    // Reindexing belongs inside the loop because each change's range counts in the text the
    // previous change left.
    doc.index.reset(doc.text);
  }
}

}  // namespace tapeloom::lsp
