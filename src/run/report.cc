/*
 * Turns a report index into its code, its message or the full line with line and statement number.
 * The index is range-checked before it is used, and report_line gets that check by calling
 * report_code first.
 */
#include "run/report.h"

#include <array>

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

// Both a negative line and 0xFFFE (65534, -2 in 16 bits) print as 0.
std::string report_line(int index, int line, int statement) {
  std::string text(1, report_code(index));
  text += ' ';
  text += report_message(index);
  text += ", ";
  // The ROM prints the edit line's number, -2, as 0 (bit 15 set).
  text += std::to_string(line < 0 || line >= 32768 ? 0 : line);
  text += ':';
  text += std::to_string(statement);
  return text;
}

}  // namespace tapeloom::run
