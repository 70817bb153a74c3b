// Line records, the image limit and numbered-mode conversion of a source.
//
// The bodies used here (nothing, or a quoted run of capital letters) are
// stored the same whether a line's text is kept as typed or translated.

#include "driver/convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cli/memory_io.h"

namespace tapeloom {
namespace {

using namespace std::string_literals;  // "...\0..."s keeps embedded NULs
using Bytes = std::vector<uint8_t>;

Bytes image_of(const Conversion& conv) { return Bytes(conv.program.image().begin(), conv.program.image().end()); }

/// Puts `body` and the closing 0x0D in `outbuf`; returns n.
size_t set_body(Conversion& conv, const Bytes& body) {
  std::copy(body.begin(), body.end(), conv.lines.outbuf.begin());
  conv.lines.outbuf[body.size()] = kLineEnd;
  return body.size() + 1;
}

TEST(AppendLineRecord, RecordLayout) {
  struct Case {
    int linenum;
    Bytes body;
    Bytes head;  ///< the four bytes before the body
  };
  const Case cases[] = {
      {10, {}, {0x00, 0x0A, 0x01, 0x00}},
      {0, {}, {0x00, 0x00, 0x01, 0x00}},
      {300, Bytes(7, 'A'), {0x01, 0x2C, 0x08, 0x00}},
      {9999, {'"', 'A', '"'}, {0x27, 0x0F, 0x04, 0x00}},
      {1, Bytes(300, 'B'), {0x00, 0x01, 0x2D, 0x01}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.linenum);
    auto conv = std::make_unique<tapeloom::Conversion>();
    conv->lines.linenum = c.linenum;
    append_line_record(conv->lines, conv->program, set_body(*conv, c.body));
    Bytes expected = c.head;
    expected.insert(expected.end(), c.body.begin(), c.body.end());
    expected.push_back(0x0D);
    EXPECT_EQ(image_of(*conv), expected);
    EXPECT_EQ(conv->program.fileptr, c.body.size() + 5);
  }
}

TEST(AppendLineRecord, RecordsFollowOneAnother) {
  auto conv = std::make_unique<tapeloom::Conversion>();
  conv->lines.linenum = 10;
  append_line_record(conv->lines, conv->program, set_body(*conv, {}));
  conv->lines.linenum = 20;
  append_line_record(conv->lines, conv->program, set_body(*conv, {'"', 'A', '"'}));
  const Bytes expected = {0x00, 0x0A, 0x01, 0x00, 0x0D, 0x00, 0x14, 0x04, 0x00, '"', 'A', '"', 0x0D};
  EXPECT_EQ(image_of(*conv), expected);
}

TEST(AppendLineRecord, ImageLimit) {
  struct Case {
    size_t used;  ///< image length before the record
    size_t n;
    bool accepted;
  };
  const Case cases[] = {
      {32762, 1, true},          // reaches 32767
      {32763, 1, false},         // would reach 32768
      {32767 - 1024 - 4, 1024, true},
      {32767 - 1024 - 3, 1024, false},
      {32767, 1, false},
      {0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.used << " + " << c.n + 4);
    auto conv = std::make_unique<tapeloom::Conversion>();
    conv->program.fileptr = c.used;
    conv->lines.linenum = 10;
    std::fill(conv->lines.outbuf.begin(), conv->lines.outbuf.begin() + c.n, 'A');
    if (c.accepted) {
      append_line_record(conv->lines, conv->program, c.n);
      EXPECT_EQ(conv->program.fileptr, c.used + c.n + 4);
    } else {
      try {
        append_line_record(conv->lines, conv->program, c.n);
        ADD_FAILURE() << "accepted";
      } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "program too big!");
      }
      EXPECT_EQ(conv->program.fileptr, c.used) << "a refused record must not be appended";
    }
  }
}

/// Numbered-mode source lines whose records fill exactly `size` bytes: each
/// line holds a quoted run of letters, so its record is the body and 5.
std::string source_of_size(size_t size, int first_line = 1) {
  std::string source;
  int line = first_line;
  while (size > 0) {
    // The body of a line is limited by the line's 493 characters.
    size_t record = std::min<size_t>(size, 400);
    if (size - record > 0 && size - record < 7) record -= 7;  // leave room for one more
    const size_t letters = record - 5 - 2;
    source += std::to_string(line++) + " \"" + std::string(letters, 'Q') + "\"\n";
    size -= record;
  }
  return source;
}

std::string convert_error(Conversion& conv, const std::string& text) {
  MemorySource source(text);
  try {
    convert(conv, source);
  } catch (const Error& e) {
    return e.what();
  }
  return "";
}

TEST(Convert, NumberedLinesBecomeRecords) {
  struct Case {
    const char* what;
    std::string source;
    Bytes image;
  };
  const Bytes ten_and_hello = {0x00, 0x0A, 0x01, 0x00, 0x0D, 0x00, 0x14, 0x08, 0x00, '"', 'H',
                               'E',  'L',  'L',  'O',  '"',  0x0D};
  const Case cases[] = {
      {"empty source", "", {}},
      {"only comments and empty lines", "# a\n\n#b\n", {}},
      {"line number only", "10\n", {0x00, 0x0A, 0x01, 0x00, 0x0D}},
      {"line number and blanks", "  10  \n", {0x00, 0x0A, 0x01, 0x00, 0x0D}},
      {"two lines", "10\n20 \"HELLO\"\n", ten_and_hello},
      {"CR LF, comments and a continuation", "# x\r\n10\r\n\r\n20 \"HEL\\\r\nLO\"\r\n",
       ten_and_hello},
      {"Ctrl-Z ends the program", "10\n20 \"HELLO\"\n\x1A" "30\n", ten_and_hello},
  };
  for (const Case& c : cases) {
    for (size_t chunk : {size_t{4096}, size_t{1}, size_t{3}}) {
      SCOPED_TRACE(std::string(c.what) + ", chunk " + std::to_string(chunk));
      auto conv = std::make_unique<tapeloom::Conversion>();
      MemorySource source(c.source, true, chunk);
      convert(*conv, source);
      EXPECT_EQ(image_of(*conv), c.image);
    }
  }
}

TEST(Convert, ProgramWarningsFollowTheConversionAndStartAfreshWithIt) {
  std::vector<std::string> warnings;
  auto conv = std::make_unique<tapeloom::Conversion>();
  conv->warn = [&warnings](const std::string& w) { warnings.push_back(w); };
  const auto convert_text = [&](const std::string& text) {
    warnings.clear();
    return convert_error(*conv, text);
  };
  // A line's own warning comes while it is converted, the count after all.
  ASSERT_EQ(convert_text("10 LET len=1\n20 PRINT \"\\v\"\n30 LET play=1\n"), "");
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "line 2: warning: unknown escape `v', inserting literally",
                          "warning: 2 lines would be refused by the 48K's editor, the first at line 1; -c lists them",
                      }));
  // The same Conversion, a clean program: nothing is left of the last count.
  ASSERT_EQ(convert_text("10 PRINT 1\n"), "");
  EXPECT_EQ(warnings, std::vector<std::string>{});
  // Turned off, the count gives no warning.
  conv->count_refused = false;
  ASSERT_EQ(convert_text("10 LET len=1\n"), "");
  EXPECT_EQ(warnings, std::vector<std::string>{});
  conv->count_refused = true;
  // A conversion that fails gives the error alone.
  EXPECT_EQ(convert_text("10 LET len=1\n5 PRINT 1\n"), "line 2: line no. not greater than previous one");
  EXPECT_EQ(warnings, std::vector<std::string>{});
  conv->settings.startline = 5;
  EXPECT_EQ(convert_text("10 LET len=1\n20 PRINT 1\n"), "");
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "warning: 1 line would be refused by the 48K's editor: line 1; -c shows where and why",
                          "warning: -a 5 names no line of the program: the Spectrum starts at the next line, 10",
                      }));
}

TEST(Convert, ImageOfExactlyTheLimitIsAccepted) {
  const std::string text = source_of_size(32767);
  auto conv = std::make_unique<tapeloom::Conversion>();
  EXPECT_EQ(convert_error(*conv, text), "");
  EXPECT_EQ(conv->program.fileptr, 32767u);
}

TEST(Convert, OneLineMoreIsTooBig) {
  // The smallest record, an empty body, takes the image to 32772 bytes.
  const std::string text = source_of_size(32767) + "9999\n";
  auto conv = std::make_unique<tapeloom::Conversion>();
  EXPECT_EQ(convert_error(*conv, text), "program too big!");
}

TEST(Convert, OneByteOverTheLimitIsTooBig) {
  const std::string text = source_of_size(32768);
  auto conv = std::make_unique<tapeloom::Conversion>();
  EXPECT_EQ(convert_error(*conv, text), "program too big!");
}

TEST(Convert, ErrorsNameThePhysicalLine) {
  struct Case {
    std::string source;
    std::string error;
  };
  const Case cases[] = {
      {"10\n#c\n\n20\\\n\n20\n", "line 6: line no. not greater than previous one"},
      {"10\n \"A\"\n", "line 2: missing line number"},
      {"10\n10000\n", "line 2: line no. out of range"},
      {"10\n20 \"A\0\"\n"s, "line 2: NUL byte in source"},
      {"10\n" + std::string(494, 'A') + "\n", "line 2: line too big for input buffer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.source.substr(0, 40)));
    auto conv = std::make_unique<tapeloom::Conversion>();
    EXPECT_EQ(convert_error(*conv, c.source), c.error);
  }
}

TEST(Convert, ByteOrderMarkSkippedInBothModes) {
  // Labels mode reads the source twice: the mark is skipped after the
  // rewind as well, or pass 2 would store it in front of the first line.
  // Numbered mode also takes a source that cannot rewind, a byte at a time,
  // as a pipe may hand it over.
  struct Case {
    const char* what;
    bool labels;
    bool seekable;
    size_t chunk;
  };
  const Case cases[] = {
      {"numbered mode", false, true, 4096},
      {"numbered mode, a pipe handing out one byte at a time", false, false, 1},
      {"labels mode", true, true, 4096},
      {"labels mode, two bytes at a time", true, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = c.labels ? "@top:\nPRINT \"A\"\nGO TO @top\n" : "10 PRINT \"A\"\n20 GO TO 10\n";
    Bytes images[2];
    for (int with_mark = 0; with_mark < 2; ++with_mark) {
      auto conv = std::make_unique<tapeloom::Conversion>();
      conv->settings.use_labels = c.labels;
      MemorySource source((with_mark ? "\xEF\xBB\xBF" : "") + text, c.seekable, c.chunk);
      convert(*conv, source);
      images[with_mark] = image_of(*conv);
    }
    EXPECT_EQ(images[1], images[0]);
    EXPECT_EQ(images[0].size(), 4 + 5 + 4 + 10u);  // PRINT "A"; GO TO 10 with its hidden number
  }
}

}  // namespace
}  // namespace tapeloom
