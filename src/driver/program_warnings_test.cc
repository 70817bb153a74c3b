// The start warning's search of the image for the line the Spectrum starts
// at, on images built record by record, and the two forms of the count.

#include "driver/program_warnings.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "tape/line_record.h"

namespace tapeloom {
namespace {

/// An image of empty lines numbered `numbers`, one of them (`long_line`)
/// with a body of 300 bytes, so that a record is taken by its length field.
std::vector<uint8_t> image_of(std::initializer_list<unsigned> numbers, unsigned long_line = 10000) {
  std::vector<uint8_t> image;
  for (unsigned number : numbers) {
    std::vector<uint8_t> body(number == long_line ? 300 : 0, 'A');
    body.push_back(kLineEnd);
    const size_t at = image.size();
    image.resize(at + kRecordHead + body.size());
    put_line_record(&image[at], number, body.data(), body.size());
  }
  return image;
}

TEST(StartWarning, TheLineTheSpectrumStartsAt) {
  const auto gap = [](unsigned a, unsigned line) {
    return "warning: -a " + std::to_string(a) +
           " names no line of the program: the Spectrum starts at the next line, " + std::to_string(line);
  };
  const auto none = [](unsigned a) {
    return "warning: -a " + std::to_string(a) +
           " names no line of the program, and no line follows it: the program does nothing";
  };
  struct Case {
    std::vector<uint8_t> image;
    uint16_t startline;
    std::optional<std::string> warning;
  };
  const Case cases[] = {
      {image_of({10, 20}), kNoAutostart, std::nullopt},
      {image_of({10, 20}), 10, std::nullopt},
      {image_of({10, 20}), 20, std::nullopt},
      {image_of({0}), 0, std::nullopt},
      {image_of({10, 20}), 0, gap(0, 10)},
      {image_of({10, 20}), 11, gap(11, 20)},
      {image_of({10, 20, 9999}, 20), 21, gap(21, 9999)},  // past a long record
      {image_of({10, 20}), 21, none(21)},
      {image_of({256, 9998}), 255, gap(255, 256)},  // both bytes of the number
      {image_of({9998}), 9999, none(9999)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.startline);
    Settings settings;
    settings.startline = c.startline;
    EXPECT_EQ(start_warning(c.image, settings), c.warning);
  }
}

TEST(StartWarning, ALabelAndAnEmptyProgram) {
  Settings settings;
  settings.use_labels = true;
  settings.startlabel = "end";
  settings.startline = 14;
  EXPECT_EQ(start_warning(image_of({10, 12}), settings),
            "warning: -a @end (line 14) names no line of the program, and no line follows it: the program does "
            "nothing");
  EXPECT_EQ(start_warning({}, settings),
            "warning: the program is empty: the 48K's LOAD \"\" stops at its empty data block with R Tape loading "
            "error");
  settings.output_tap = false;
  EXPECT_EQ(start_warning({}, settings), "warning: the program is empty: it does nothing");
  // A +3DOS file has no data block for LOAD "" to stop at.
  settings.output_tap = true;
  settings.output_plus3 = true;
  EXPECT_EQ(start_warning({}, settings), "warning: the program is empty: it does nothing");
}

TEST(RefusedLinesWarning, OneLineAndMore) {
  EXPECT_EQ(refused_lines_warning(1, 7),
            "warning: 1 line would be refused by the 48K's editor: line 7; -c shows where and why");
  EXPECT_EQ(refused_lines_warning(12, 3),
            "warning: 12 lines would be refused by the 48K's editor, the first at line 3; -c lists them");
}

}  // namespace
}  // namespace tapeloom
