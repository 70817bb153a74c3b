/*
 * Turns the variables area of a memory image into text, one line for each variable. variables_text
 * takes the start address from memory and loops up to the end marker or the top of memory. For
 * each variable one_variable picks the layout from the top three bits of its first byte and draws
 * the values from one shared VariableReader, which moves its position on with every read. The
 * reader itself checks no bounds, so has() must be asked before reading; a Truncated thrown on the
 * way ends the listing.
 */
#include "run/variables.h"

#include <optional>

#include "list/byte_text.h"
#include "translate/number.h"
#include "run/spectrum_number.h"

namespace tapeloom::run {
namespace {

constexpr uint8_t kEndMarker = 0x80;

/// Reads the variables area; `pos` runs over plain ints so that running
/// off the top of memory is seen rather than wrapped.
class VariableReader {
 public:
  VariableReader(Memory memory, int pos) : memory_(memory), pos_(pos) {}

  bool has(int count) const { return pos_ + count <= static_cast<int>(memory_.size()); }
  int pos() const { return pos_; }
  uint8_t byte() { return memory_[pos_++]; }
  int word() {
    // The low byte is read in a statement of its own, because C++ does not fix which operand of |
    // is evaluated first.
    const int low = byte();
    return low | (byte() << 8);
  }
  std::string number() {
    const std::span<const uint8_t, kNumberFormSize> form(memory_.data() + pos_, kNumberFormSize);
    pos_ += kNumberFormSize;
    // Five bytes that form no number are shown in hex and passed over like a value, so the
    // variables after them can still be read.
    const std::optional<double> value = form_value(form);
    return value ? spectrum_number(*value) : "(no number: " + list::hex_bytes(form) + ")";
  }

 private:
  Memory memory_;
  int pos_;
};

std::string string_text(std::span<const uint8_t> bytes, bool utf8) {
  std::string text = "\"";
  for (const uint8_t b : bytes) {
    // The Unicode form is tried first: the pound sign is byte 0x60, which the printable range
    // below would show as a backquote.
    if (std::string unicode = utf8 ? list::utf8_text(b) : ""; !unicode.empty()) {
      text += unicode;
    } else if (b == '"') {
      text += "\"\"";
    } else if (b == '\\') {
      text += "\\\\";
    } else if (b >= 0x20 && b <= 0x7E) {
      text += static_cast<char>(b);
    } else if (std::string escape = list::graphic_escape(b); !escape.empty()) {
      text += escape;
    } else {
      text += list::code_text(b);
    }
  }
  return text + "\"";
}

struct Truncated {};

/// One variable at the reader's position, or throws Truncated.
std::string one_variable(VariableReader& in, Memory memory, bool utf8) {
  const uint8_t first = in.byte();
  std::string name(1, static_cast<char>(0x60 | (first & 0x1F)));
  const auto need = [&](int count) {
    if (!in.has(count)) throw Truncated{};
  };
  switch (first >> 5) {
    case 3:  // 011: number, one letter
      need(kNumberFormSize);
      return name + " = " + in.number();
    case 5:  // 101: number, longer name
      // The first letter is already in the name; 0xB4 gives t, then o, t, a and 0xEC, whose bit 7
      // ends the loop, give "total".
      for (;;) {
        need(1);
        const uint8_t c = in.byte();
        name += static_cast<char>(c & 0x7F);
        if (c & 0x80) break;
      }
      need(kNumberFormSize);
      return name + " = " + in.number();
    case 7: {  // 111: FOR control variable
      need(3 * kNumberFormSize + 3);  // value, limit, step, the line and the statement
      // One read to a statement keeps value, limit and step in the order they have in memory.
      std::string text = name + " = " + in.number();
      text += " (FOR, TO " + in.number();
      text += " STEP " + in.number();
      const int line = in.word();
      return text + ", loop at " + std::to_string(line) + ":" + std::to_string(in.byte()) + ")";
    }
    case 2: {  // 010: string
      need(2);
      const int length = in.word();
      need(length);
      const int start = in.pos();
      for (int i = 0; i < length; ++i) in.byte();
      return name + "$ = " + string_text(memory.subspan(start, length), utf8);
    }
    case 4:    // 100: numeric array
    case 6: {  // 110: character array
      const bool characters = (first >> 5) == 6;
      need(3);
      const int length = in.word();
      // Taken before the dimension count is read, since the length covers that byte too: a(2) has
      // 1 + 2 + 2 * 5 = 13.
      const int end = in.pos() + length;
      const int count = in.byte();
      need(2 * count);
      std::string dims;
      int elements = 1;
      int row = 1;
      for (int d = 0; d < count; ++d) {
        const int size = in.word();
        dims += (d == 0 ? "(" : ",") + std::to_string(size);
        elements *= size;
        row = size;
        if (elements > 65536) throw Truncated{};
      }
      dims += ")";
      std::string text = name + (characters ? "$" : "") + dims + " =";
      if (characters) {
        need(elements);
        // A last dimension of 0 makes `elements` 0 as well, so this loop never runs with a step of
        // 0.
        for (int i = 0; i < elements; i += row) {
          text += (i == 0 ? " " : ", ") + string_text(memory.subspan(in.pos(), row), utf8);
          for (int k = 0; k < row; ++k) in.byte();
        }
      } else {
        need(static_cast<int>(kNumberFormSize) * elements);
        for (int i = 0; i < elements; ++i) text += (i == 0 ? " " : ", ") + in.number();
      }
      // The length field, not the element count, says where the next
      // variable starts.
      if (end < in.pos() || end > static_cast<int>(memory.size())) throw Truncated{};
      while (in.pos() < end) in.byte();
      return text;
    }
    default:
      throw Truncated{};
  }
}

}  // namespace

std::string variables_text(Memory memory, bool utf8) {
  VariableReader in(memory, word_at(memory, kVarsVariable));
  std::string text;
  // The marker must be tested here: its top bits, 100, would otherwise pass for a numeric array.
  while (in.has(1) && memory[in.pos()] != kEndMarker) {
    const int start = in.pos();
    try {
      text += one_variable(in, memory, utf8) + "\n";
    } catch (const Truncated&) {
      text += "(the variables area is damaged at " + std::to_string(start) + ")\n";
      return text;
    }
  }
  if (!in.has(1)) text += "(the variables area has no end marker)\n";
  return text;
}

}  // namespace tapeloom::run
