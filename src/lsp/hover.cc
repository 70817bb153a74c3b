/*
 * Answers a hover by trying what may stand at the offset in a fixed order: a literal line-number
 * target, a number, an '@' reference where labels are in use, then a keyword. The first match
 * returns, so the order decides what is shown where they overlap. The number is looked up before
 * the targets because a target's answer ends with the number's stored form. Everything is read
 * from the finished Analysis, and the answer carries Markdown and the range of text it is about.
 */
#include "lsp/features.h"

#include <algorithm>
#include <cstdio>

#include "lsp/keyword_help.h"
#include "translate/rom_number.h"

namespace tapeloom::lsp {
namespace {

/// The form as hexadecimal bytes.
std::string hex(const NumberForm& form) {
  std::string out;
  for (const uint8_t b : form) {
    // Two digits, a blank and the closing NUL fill the four characters exactly.
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02X ", b);
    out += digits;
  }
  // Drops the blank behind the last byte; this relies on the form having at least one byte.
  out.pop_back();
  return out;
}

/// The value a form holds, as text.
std::string value_text(const NumberForm& form) {
  const auto value = form_value(form);
  if (!value) return "?";
  char text[40];
  // Ten significant digits hide the tail of a binary fraction: a value very near 0.1 shows as 0.1.
  std::snprintf(text, sizeof text, "%.10g", *value);
  return text;
}

/// What hovering over a number shows: the form stored, and where the
/// other reading (exact or the 48K editor's) stores another, that one too.
std::string number_text(const View& view, const NumberLiteral& number) {
  const std::string_view literal = view.text(number.offset, number.length);
  std::string text = "`" + std::string(literal) + "` is stored as the number marker 0E and `" + hex(number.form) +
                     "` (" + value_text(number.form) + ")";
  // A binary literal gets no comparison of the two decimal readings below.
  if (number.binary) return text;
  // The same characters as the encoder reads them: blanks left out.
  std::string digits;
  for (const char c : literal) {
    if (c != ' ' && c != '\t') digits += c;
  }
  // The readers are passed no end of the text, so the NUL that c_str() guarantees behind the
  // digits is what they meet there. `length` is set back to 0 before the second reading.
  const auto* bytes = reinterpret_cast<const uint8_t*>(digits.c_str());
  size_t length = 0;
  NumberForm exact{}, rom{};
  const bool exact_ok = number_form(read_decimal(bytes, length), exact);
  length = 0;
  const bool rom_ok = rom_number_form(bytes, length, rom);
  // The second form is added only if both readings succeed and disagree. The stored form is
  // already in the text, so the one named here is the other: the exact form if the ROM's was
  // stored, otherwise the ROM's.
  if (exact_ok && rom_ok && exact != rom) {
    const bool as_rom = number.form == rom;
    text += as_rom ? ", as the 48K's editor reads it (-e); the exact form is `" + hex(exact) + "` (" +
                         value_text(exact) + ")"
                   : "; the 48K's editor (-e) stores `" + hex(rom) + "` (" + value_text(rom) + ")";
  }
  return text;
}

/// The text of the program line whose first byte is `start`, up to its
/// physical line's end.
std::string line_text(const View& view, size_t start) {
  const size_t end = view.doc.index.line_end(view.doc.index.line_of(start));
  return "```\n" + std::string(view.text(start, end - start)) + "\n```";
}

}  // namespace

json hover(const View& view, const json& params) {
  const size_t offset = view.offset(params.at("position"));
  const Analysis& a = view.doc.analysis;
  auto answer = [&](const std::string& text, size_t start, size_t length) {
    return json{{"contents", {{"kind", "markdown"}, {"value", text}}}, {"range", view.range(start, start + length)}};
  };
  const NumberLiteral* number = nullptr;
  for (const NumberLiteral& literal : a.numbers) {
    // There is no break, so if several literals held the offset, the last would be used.
    if (holds(literal.offset, literal.length, offset)) number = &literal;
  }
  // A literal target shows its line, then its stored form.
  const std::string form = number != nullptr ? "\n\n" + number_text(view, *number) : "";
  for (const program::Target& target : a.refs.targets) {
    // Targets that are not literal are passed over, and the search goes on to the other kinds.
    if (!holds(target.text.offset, target.text.length, offset) || !target.literal) continue;
    const std::string name(program::kind_name(target.kind));
    // Must be tested before `reached` is used as an index into the lines.
    if (target.reached == program::kNoLine) {
      return answer(name + " " + std::to_string(target.value) +
                        " is past the last line: the program ends there with 0 OK" + form,
                    target.text.offset, target.text.length);
    }
    const program::ProgramLine& line = a.refs.lines[static_cast<size_t>(target.reached)];
    std::string text = name + " " + std::to_string(target.value);
    text += line.number == target.value ? " goes to line " : " reaches line ";
    text += std::to_string(line.number) + ":\n" + line_text(view, line.start) + form;
    return answer(text, target.text.offset, target.text.length);
  }
  if (number != nullptr) return answer(number_text(view, *number), number->offset, number->length);
  if (a.refs.settings.use_labels) {
    for (const program::AtSign& sign : a.refs.at_signs) {
      if (!holds(sign.text.offset, sign.text.length, offset)) continue;
      // sign.line is a line's number, not an index as a target's `reached` is, so the line has to
      // be searched for. If none has that number, the answer gives the number alone.
      const auto line = std::find_if(a.refs.lines.begin(), a.refs.lines.end(),
                                     [&](const program::ProgramLine& l) { return l.number == sign.line; });
      std::string text = "`" + std::string(view.text(sign.text.offset, sign.text.length)) + "` is line " +
                         std::to_string(sign.line);
      if (line != a.refs.lines.end()) text += ":\n" + line_text(view, line->start);
      return answer(text, sign.text.offset, sign.text.length);
    }
  }
  for (const Token& token : a.tokens) {
    if (token.type == TokenType::keyword && holds(token.offset, token.length, offset)) {
      return answer(std::string(keyword_help(token.code)), token.offset, token.length);
    }
  }
  // Becomes JSON null, the protocol's result for a place with nothing to show.
  return nullptr;
}

}  // namespace tapeloom::lsp
