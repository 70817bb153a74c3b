/*
 * Composes the warnings as plain strings and leaves it to the caller to give them out. The start
 * check walks the image's line records for the first number at or above the auto-start line, then
 * compares it with the line asked for. An exact match needs no warning, a higher number is named
 * as the real start, and -1 means nothing follows.
 */
#include "driver/program_warnings.h"

#include "tape/line_record.h"

namespace tapeloom {

namespace {

/// The number of the first line of `image` numbered `start` or more, or -1.
int first_line_from(std::span<const uint8_t> image, unsigned start) {
  // The first match is the nearest line because the records stand in ascending order of number.
  for (const LineRecord& record : split_line_records(image, "")) {
    if (record.number >= start) return static_cast<int>(record.number);
  }
  return -1;
}

}  // namespace

std::string refused_lines_warning(int count, int first, bool machine_128) {
  const std::string line = "line " + std::to_string(first);
  const std::string editor = machine_128 ? "the 128's editor" : "the 48K's editor";
  if (count == 1) return "warning: 1 line would be refused by " + editor + ": " + line + "; -c shows where and why";
  return "warning: " + std::to_string(count) + " lines would be refused by " + editor + ", the first at " + line +
         "; -c lists them";
}

std::optional<std::string> start_warning(std::span<const uint8_t> image, const Settings& settings) {
  // Tested before the auto-start line, so an empty program is warned about even when no start was
  // asked for.
  if (image.empty()) {
    // The ROM's LD-BYTES takes a block of no bytes as a fault.
    if (!settings.output_tap || settings.output_plus3) return "warning: the program is empty: it does nothing";
    return "warning: the program is empty: the 48K's LOAD \"\" stops at its empty data block with R Tape "
           "loading error";
  }
  if (settings.startline == kNoAutostart) return std::nullopt;
  const int first = first_line_from(image, settings.startline);
  if (first == settings.startline) return std::nullopt;
  std::string option = "-a ";
  if (settings.startlabel.empty()) {
    option += std::to_string(settings.startline);
  } else {
    option += "@" + settings.startlabel + " (line " + std::to_string(settings.startline) + ")";
  }
  if (first < 0) {
    return "warning: " + option + " names no line of the program, and no line follows it: the program does nothing";
  }
  return "warning: " + option + " names no line of the program: the Spectrum starts at the next line, " +
         std::to_string(first);
}

}  // namespace tapeloom
