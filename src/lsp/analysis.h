// What the converter makes of one document, read once after each change and
// kept for every question the editor asks about it: the faults of every
// line, the pieces of each line as the tokeniser and the encoder made them
// (keywords, numbers with their stored forms, strings, REM text, escapes),
// and the program's lines, targets and labels (program/references.h).

#ifndef TAPELOOM_LSP_ANALYSIS_H_
#define TAPELOOM_LSP_ANALYSIS_H_

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/run_warnings.h"
#include "driver/line_faults.h"
#include "program/references.h"
#include "translate/number.h"

namespace tapeloom::lsp {

/// What the editor's settings chose for a document; the document's own
/// options line sets what they leave open.
struct DocumentSettings {
  bool labels = false;       ///< labels mode (-l)
  bool rom_numbers = false;  ///< numbers as the 48K's editor stores them (-e)
  bool machine128 = false;   ///< the program is for a 128
  /// The option letters the settings gave, which an options line does not
  /// change ('l', 'e', 'm').
  std::bitset<128> given;
};

/// The kinds of text the editor colours.
enum class TokenType : uint8_t { keyword, number, string, comment, rem_text, label, escape, line_number };

/// A piece of the text: bytes [offset, offset + length).
struct Token {
  size_t offset = 0;
  size_t length = 0;
  TokenType type = TokenType::keyword;
  uint8_t code = 0;  ///< a keyword's code
};

/// A numeric literal and the form the converter stored behind it.
struct NumberLiteral {
  size_t offset = 0;
  size_t length = 0;
  NumberForm form{};
  bool binary = false;  ///< a BIN literal
};

/// A DEF FN's name, or an FN's.
struct FnName {
  size_t offset = 0;  ///< of its letter
  size_t length = 0;  ///< 1, or 2 with its '$'
  std::string name;   ///< lower-cased, '$' kept
};

/// A stored line's encoded body, for comparing two readings of a text.
struct StoredLine {
  int first_line = 0;
  int last_line = 0;
  std::string bytes;
};

/// Everything read from one text.
struct Analysis {
  program::ProgramReferences refs;
  std::vector<LineFault> faults;
  /// In text order; an escape or a label reference may lie inside a string
  /// or REM text.
  std::vector<Token> tokens;
  std::vector<NumberLiteral> numbers;
  std::vector<FnName> def_fns;
  std::vector<FnName> fn_uses;
  std::vector<StoredLine> stored;
  /// What a run would stop at (analysis/run_warnings.h).
  std::vector<analysis::Finding> findings;
  /// The label definitions (labels mode): each its "@name:" text.
  std::vector<program::Span> label_definitions;
  bool machine128 = false;
};

/// Reads `text` with `settings`.
Analysis analyse(std::string_view text, const DocumentSettings& settings);

/// The label name that the definition or reference `span` of `text` holds
/// ("@name:" or "@name": the name alone).
std::string_view label_name(std::string_view text, program::Span span);

}  // namespace tapeloom::lsp

#endif  // TAPELOOM_LSP_ANALYSIS_H_
