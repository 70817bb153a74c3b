#include "run/report.h"

#include <array>

#include "list/byte_text.h"
#include "tapeloom.h"

namespace tapeloom::run {
namespace {

/// The messages in report order, as the 48K words them.
constexpr std::array<std::string_view, kReportCount> kMessages = {
    "OK",
    "NEXT without FOR",
    "Variable not found",
    "Subscript wrong",
    "Out of memory",
    "Out of screen",
    "Number too big",
    "RETURN without GOSUB",
    "End of file",
    "STOP statement",
    "Invalid argument",
    "Integer out of range",
    "Nonsense in BASIC",
    "BREAK - CONT repeats",
    "Out of DATA",
    "Invalid file name",
    "No room for line",
    "STOP in INPUT",
    "FOR without NEXT",
    "Invalid I/O device",
    "Invalid colour",
    "BREAK into program",
    "RAMTOP no good",
    "Statement lost",
    "Invalid stream",
    "FN without DEF",
    "Parameter error",
    "Tape loading error",
};

void check_index(int index) {
  if (index < 0 || index >= kReportCount) throw Error("no such report: " + std::to_string(index));
}

/// Where the BASIC ROM keeps its report messages, each ended by a byte with
/// bit 7 set; an empty one (a lone 0x80) comes first, so that message n
/// follows the n + 1st end.
constexpr size_t kRom1Messages = 0x1391;
/// Where ROM 0 keeps the addresses of its own messages, 'a' first, and how
/// many there are; its first own report index.
constexpr size_t kRom0MessageTable = 0x046C;
constexpr int kRom0Reports = 16;
constexpr int kFirstRom0Report = 29;

/// The message from `at` in `rom` to its end (bit 7 set, dropped there),
/// the copyright sign as the screen text shows it (UTF-8 with `utf8`, else
/// its escape). Throws Error when it runs past the ROM.
std::string rom_message(std::span<const uint8_t> rom, size_t at, bool utf8) {
  std::string text;
  for (; at < rom.size(); ++at) {
    const auto code = static_cast<uint8_t>(rom[at] & 0x7F);
    std::string shown = utf8 ? list::utf8_text(code) : "";
    if (shown.empty()) shown = list::graphic_escape(code);
    text += shown.empty() ? std::string(1, static_cast<char>(code)) : shown;
    if (rom[at] & 0x80) return text;
  }
  throw Error("the ROM holds no report message there");
}

/// The line and statement as every report ends: ", 80:1".
std::string line_part(int line, int statement) {
  // The ROM prints the edit line's number, -2, as 0 (bit 15 set).
  return ", " + std::to_string(line < 0 || line >= 32768 ? 0 : line) + ':' + std::to_string(statement);
}

}  // namespace

// Index 12 gives 'A' + 2, so 'C'.
char report_code(int index) {
  check_index(index);
  return static_cast<char>(index < 10 ? '0' + index : 'A' + (index - 10));
}

// The check must come first, as the array's [] does none. The view points into a string literal,
// so it stays valid for the whole run.
std::string_view report_message(int index) {
  check_index(index);
  return kMessages[index];
}

std::string report_line(int index, int line, int statement) {
  std::string text(1, report_code(index));
  text += ' ';
  text += report_message(index);
  return text + line_part(line, statement);
}

std::string report_line_128(int index, int line, int statement, std::span<const uint8_t> rom0,
                            std::span<const uint8_t> rom1, bool utf8) {
  if (index < 0 || index >= kFirstRom0Report + kRom0Reports) throw Error("no such report: " + std::to_string(index));
  std::string text;
  if (index < 10) {
    text = static_cast<char>('0' + index);
  } else if (index < kFirstRom0Report) {
    text = static_cast<char>('A' + (index - 10));
  } else {
    text = static_cast<char>('a' + (index - kFirstRom0Report));
  }
  text += ' ';
  if (index < kFirstRom0Report) {
    size_t at = kRom1Messages;
    for (int ends = 0; ends <= index && at < rom1.size(); ++at)
      if (rom1[at] & 0x80) ++ends;
    text += rom_message(rom1, at, utf8);
  } else {
    const size_t entry = kRom0MessageTable + 2 * static_cast<size_t>(index - kFirstRom0Report);
    if (entry + 1 >= rom0.size()) throw Error("the ROM holds no report message there");
    text += rom_message(rom0, static_cast<size_t>(rom0[entry] | rom0[entry + 1] << 8), utf8);
  }
  return text + line_part(line, statement);
}

}  // namespace tapeloom::run
