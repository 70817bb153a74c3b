// The source line reader and the line number at the start of a line, driven
// through MemorySource.

#include "driver/source.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cli/memory_io.h"

namespace tapeloom {
namespace {

using namespace std::string_literals;  // "...\0..."s keeps embedded NULs

/// One logical line as read_source_line left it.
struct Logical {
  // The count after the read, so a joined line carries the number of its last physical line: "10\"
  // followed by "#X" gives 2.
  int srcline;
  std::string text;
  // Lets EXPECT_EQ compare whole vectors of lines in one go.
  bool operator==(const Logical&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Logical; without it a failure would not show the fields readably.
void PrintTo(const Logical& line, std::ostream* os) {
  *os << "{" << line.srcline << ", \"" << line.text << "\"}";
}

/// The text of `linebuf` from index 1 up to its NUL.
std::string line_text(const Conversion& conv) {
  // Relies on the NUL that the reader writes behind the text. No NUL can stand inside the text, as
  // the reader refuses that byte, so nothing is cut off here.
  return std::string(reinterpret_cast<const char*>(&conv.lines.linebuf[1]));
}

/// Reads logical lines until the end of the input.
std::vector<Logical> read_all(Conversion& conv) {
  std::vector<Logical> lines;
  // A refused line throws Error out of this loop, so the helper suits inputs that are accepted to
  // their end. Passing false leaves the piece table alone.
  while (read_source_line(conv.reader, conv.lines, false)) {
    EXPECT_EQ(conv.lines.linebuf[0], ' ') << "index 0 must hold a blank";
    // The text is copied out now because the next read overwrites the same linebuf.
    lines.push_back({conv.lines.srcline, line_text(conv)});
  }
  return lines;
}

/// Read sizes that split the input at every possible place, and the default.
constexpr size_t kChunks[] = {4096, 1, 2, 3, 7, 64};

// One input and the logical lines it must give, whatever the size of the reads.
struct ReaderCase {
  const char* what;
  // A std::string rather than a char pointer, so that an input can hold a NUL and still keep its
  // full length.
  std::string input;
  std::vector<Logical> expected;
};

// Defined ahead of the table that uses it: objects with dynamic initialization in one file are set
// up in order of definition.
const std::string kLong600(600, 'A');

const ReaderCase kReaderCases[] = {
    {"plain lines", "10\n20\n", {{1, "10"}, {2, "20"}}},
    {"last line without newline", "10\n20", {{1, "10"}, {2, "20"}}},
    {"empty input", "", {}},
    {"CR LF reads like LF", "10\r\n20\r\n", {{1, "10"}, {2, "20"}}},
    {"carriage return inside a line vanishes", "1\r0 \"A\rB\"\r\n", {{1, "10 \"AB\""}}},
    {"lone carriage return is no line", "\r\n10\n", {{2, "10"}}},
    {"empty lines are passed over but counted", "\n\n10\n\n20\n", {{3, "10"}, {5, "20"}}},
    {"comment line passed over and counted", "#c\n10\n#\n20\n", {{2, "10"}, {4, "20"}}},
    {"comment longer than 509 characters is one line",
     "#" + kLong600 + "\n10\n", {{2, "10"}}},
    {"comment much longer than the line buffer", "#" + std::string(5000, 'B') + "\n10",
     {{2, "10"}}},
    {"comment ending in backslash does not continue", "#c\\\n10\n", {{2, "10"}}},
    {"'#' after a blank is no comment", " #c\n", {{1, " #c"}}},
    {"line of blanks is kept", "  \t \n", {{1, "  \t "}}},
    {"continuation joins with nothing between", "10 \"AB\\\nCD\"\n20\n",
     {{2, "10 \"ABCD\""}, {3, "20"}}},
    {"continuation repeats", "1\\\n0\\\n \"A\"\n", {{3, "10 \"A\""}}},
    {"continued text is not a comment", "10\\\n#X\n", {{2, "10#X"}}},
    {"continued with an empty line", "10\\\n\n20\n", {{2, "10"}, {3, "20"}}},
    {"backslash then empty line gives an empty line", "\\\n\n10\n", {{2, ""}, {3, "10"}}},
    {"double backslash joined with an empty line joins again", "10\\\\\n\n\"A\"\n",
     {{3, "10\"A\""}}},
    {"backslash at the very end is dropped", "10\\", {{1, "10"}}},
    {"backslash and newline at the very end", "10\\\n", {{1, "10"}}},
    {"several backslashes at the very end", "10\\\\\\", {{1, "10"}}},
    {"only a backslash at the very end", "\\", {{1, ""}}},
    {"joined line ending at the very end", "10\\\n\"A\"\\\\", {{2, "10\"A\""}}},
    {"Ctrl-Z ends the input", "10\n\x1A" "20\n", {{1, "10"}}},
    {"Ctrl-Z inside a line", "10 \"A\x1A\"\n20\n", {{1, "10 \"A"}}},
    {"Ctrl-Z in place of the continuation", "10\\\x1A" "20\n", {{1, "10"}}},
    {"NUL after Ctrl-Z is never read", "10\n\x1A\0"s, {{1, "10"}}},
    {"Ctrl-Z as first byte", "\x1A" "10\n", {}},
    {"high bytes pass unchanged", "10 \"\x80\xFF\"\n", {{1, "10 \"\x80\xFF\""}}},
    {"byte-order mark at the start skipped", "\xEF\xBB\xBF" "10\n20\n", {{1, "10"}, {2, "20"}}},
    {"byte-order mark before a comment line", "\xEF\xBB\xBF#c\n10\n", {{2, "10"}}},
    {"byte-order mark before an empty line", "\xEF\xBB\xBF\n10\n", {{2, "10"}}},
    {"byte-order mark alone", "\xEF\xBB\xBF", {}},
    {"byte-order mark twice: the second is text", "\xEF\xBB\xBF\xEF\xBB\xBF" "10\n",
     {{1, "\xEF\xBB\xBF" "10"}}},
    {"byte-order mark later is text", "10\n\xEF\xBB\xBF" "20\n", {{1, "10"}, {2, "\xEF\xBB\xBF" "20"}}},
    {"two bytes of a mark are text", "\xEF\xBB" "10\n", {{1, "\xEF\xBB" "10"}}},
    {"two bytes of a mark alone", "\xEF\xBB", {{1, "\xEF\xBB"}}},
    {"one byte alone", "1", {{1, "1"}}},
};

// The read size decides where the read-ahead buffer runs out, so the same expectations are checked
// with marks, line ends and backslashes falling on either side of a refill.
TEST(ReadSourceLine, LogicalLinesWhateverTheReadSize) {
  for (const ReaderCase& c : kReaderCases) {
    for (size_t chunk : kChunks) {
      SCOPED_TRACE(std::string(c.what) + ", chunk " + std::to_string(chunk));
      // A new Conversion for each run, so that srcline counts from the start again.
      auto conv = std::make_unique<tapeloom::Conversion>();
      MemorySource source(c.input, true, chunk);
      // The reader keeps a pointer to the source, which must therefore live as long as lines are
      // read.
      attach_source(conv->reader, source);
      EXPECT_EQ(read_all(*conv), c.expected);
      // Once at the end, the input stays at its end.
      EXPECT_FALSE(read_source_line(conv->reader, conv->lines, false));
    }
  }
}

TEST(ReadSourceLine, CtrlZEndsTheInputAgainAfterRewind) {
  const std::string input = "10\n#c\n20\x1A" "30\n40\n";
  const std::vector<Logical> expected = {{1, "10"}, {3, "20"}};
  auto conv = std::make_unique<tapeloom::Conversion>();
  // With reads of 2 bytes the Ctrl-Z arrives together with the "3" after it. That byte is still
  // unread in the buffer at the rewind, which has to discard it.
  MemorySource source(input, true, 2);
  attach_source(conv->reader, source);
  EXPECT_EQ(read_all(*conv), expected);
  // Rewinding must also clear the reader's end flag, or next_char would go on reporting the end
  // without reading anything.
  ASSERT_TRUE(rewind_source(conv->reader));
  conv->lines.srcline = 0;
  EXPECT_EQ(read_all(*conv), expected);
}

TEST(ReadSourceLine, ByteOrderMarkSkippedAgainAfterRewind) {
  const std::vector<Logical> expected = {{1, "10"}};
  for (size_t chunk : kChunks) {
    SCOPED_TRACE(chunk);
    auto conv = std::make_unique<tapeloom::Conversion>();
    MemorySource source("\xEF\xBB\xBF" "10\n", true, chunk);
    attach_source(conv->reader, source);
    EXPECT_EQ(read_all(*conv), expected);
    ASSERT_TRUE(rewind_source(conv->reader));
    conv->lines.srcline = 0;
    EXPECT_EQ(read_all(*conv), expected);
  }
}

TEST(ReadSourceLine, RewindOfUnseekableInputFails) {
  auto conv = std::make_unique<tapeloom::Conversion>();
  // The false makes this source one that cannot be rewound, as a pipe would be.
  MemorySource source("10\n", false);
  attach_source(conv->reader, source);
  EXPECT_EQ(read_all(*conv), (std::vector<Logical>{{1, "10"}}));
  EXPECT_FALSE(rewind_source(conv->reader));
}

// An accepted input is compared by its text, a refused one by its message; an empty `error`
// chooses the first.
struct LimitCase {
  const char* what;
  std::string input;
  std::string error;        ///< empty: accepted
  std::string text;         ///< the accepted text
};

// The reader's limit is in source bytes; the 493 characters as stored are
// counted after decoding (translate/characters_test.cc).
constexpr size_t kLimit = kMaxSourceLineBytes;
// The longest text accepted and the shortest refused, 1479 and 1480 bytes.
const std::string kFull(kLimit, 'A');
const std::string kOver(kLimit + 1, 'A');

// The length is tested once all joins are done, so a backslash past the limit does no harm if it
// is removed. With 1478 letters and two backslashes the count is 1480; the empty line takes one
// away, the next line the other, and "C" brings it to 1479, which is accepted. With 300 letters
// joined to 1180 the total is 1480 and is refused, under the number of the second line.
const LimitCase kLimitCases[] = {
    {"a full line accepted", kFull + "\n", "", kFull},
    {"one byte more refused", kOver + "\n", "line 1: line too big for input buffer", ""},
    {"far too long refused", std::string(3 * kLimit, 'A'), "line 1: line too big for input buffer", ""},
    {"line count includes earlier lines", "#c\n\n" + kOver + "\n",
     "line 3: line too big for input buffer", ""},
    {"joined to a full line accepted", std::string(300, 'A') + "\\\n" + std::string(kLimit - 300, 'A') + "\n", "",
     kFull},
    {"joined to one byte more refused, reported at the second line",
     std::string(300, 'A') + "\\\n" + std::string(kLimit - 299, 'A') + "\n",
     "line 2: line too big for input buffer", ""},
    {"a full line and a backslash at the very end accepted", kFull + "\\", "", kFull},
    {"a full line and a backslash joined with an empty line", kFull + "\\\n\n", "", kFull},
    {"a full line and a backslash joined with one more character", kFull + "\\\nB\n",
     "line 2: line too big for input buffer", ""},
    // The reader must see every backslash that the end of the input removes,
    // however far past the limit the last one stands.
    {"a full line ending in two backslashes at the very end", kFull + "\\\\", "", kFull},
    {"a full line ending in three backslashes at the very end", kFull + "\\\\\\", "", kFull},
    {"a full line ending in four backslashes at the very end", kFull + "\\\\\\\\", "", kFull},
    {"a full line and a thousand backslashes at the very end", kFull + std::string(1000, '\\'), "", kFull},
    {"four backslashes after a join, at the very end", kFull + "\\\n\\\\\\\\", "", kFull},
    {"one byte more and two backslashes at the very end refused", kOver + "\\\\",
     "line 1: line too big for input buffer", ""},
    {"three backslashes at the limit, then an empty line and more", kFull + "\\\\\\\n\nB\n",
     "line 3: line too big for input buffer", ""},
    {"double backslash at the limit joins twice",
     std::string(kLimit - 1, 'A') + "\\\\\n\nC\n", "", std::string(kLimit - 1, 'A') + "C"},
};

TEST(ReadSourceLine, LengthLimit) {
  for (const LimitCase& c : kLimitCases) {
    // Large reads let the reader copy runs of ordinary bytes at once, while reads of 1 byte push
    // nearly all of them through next_char singly. The limit and the count of trailing backslashes
    // must come out alike on both paths.
    for (size_t chunk : {size_t{4096}, size_t{1}, size_t{5}}) {
      SCOPED_TRACE(std::string(c.what) + ", chunk " + std::to_string(chunk));
      auto conv = std::make_unique<tapeloom::Conversion>();
      MemorySource source(c.input, true, chunk);
      attach_source(conv->reader, source);
      if (c.error.empty()) {
        // An ASSERT, since without a line read the buffer would hold nothing worth comparing.
        ASSERT_TRUE(read_source_line(conv->reader, conv->lines, false));
        EXPECT_EQ(line_text(*conv), c.text);
        // Backslashes dropped at the end of the input must not leave a further, empty line behind.
        EXPECT_FALSE(read_source_line(conv->reader, conv->lines, false));
      } else {
        try {
          // Lines ahead of the refused one are read and ignored; the exception is what ends this
          // loop when all goes well.
          while (read_source_line(conv->reader, conv->lines, false)) {
          }
          ADD_FAILURE() << "no error";
        } catch (const Error& e) {
          EXPECT_EQ(std::string(e.what()), c.error);
        }
      }
    }
  }
}

// An input with a NUL in it and the line that the refusal must name.
struct NulCase {
  const char* what;
  // The literals need the s suffix: built from a plain char pointer, the string would end at the
  // first NUL.
  std::string input;
  int line;  ///< the physical line the message names
};

const NulCase kNulCases[] = {
    {"inside a program line", "10 \"A\0B\"\n"s, 1},
    {"on a later line", "10\n20 \"A\0\"\n"s, 2},
    {"first byte of a line", "10\n\0" "20\n"s, 2},
    {"first byte of the input", "\0"s, 1},
    {"after empty and comment lines", "\n#c\n10\0\n"s, 3},
    {"first byte of a continuation line", "10\\\n\0\n"s, 2},
    {"inside a comment line", "#a\0b\n10\n"s, 1},
    {"carriage returns around it", "10\r\n\r\0\r\n"s, 2},
};

TEST(ReadSourceLine, NulByteRefusedWithItsLine) {
  for (const NulCase& c : kNulCases) {
    // In a large read the NUL lies within a run of ordinary bytes, and the fast copy has to stop
    // in front of it; in reads of 1 byte it comes through next_char directly.
    for (size_t chunk : {size_t{4096}, size_t{1}}) {
      SCOPED_TRACE(std::string(c.what) + ", chunk " + std::to_string(chunk));
      auto conv = std::make_unique<tapeloom::Conversion>();
      MemorySource source(c.input, true, chunk);
      attach_source(conv->reader, source);
      try {
        // Lines before the NUL may be accepted, so reading goes on until the refusal is thrown.
        while (read_source_line(conv->reader, conv->lines, false)) {
        }
        ADD_FAILURE() << "NUL byte accepted";
      } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "line " + std::to_string(c.line) + ": NUL byte in source");
      }
    }
  }
}

// What is left of a numbered line once its number and the blanks after it are taken.
struct NumberedLine {
  int linenum;
  std::string body;  ///< from the body start after the blank skip
  bool operator==(const NumberedLine&) const = default;
};

// Kept beside NumberedLine for the same lookup as the printer of Logical.
void PrintTo(const NumberedLine& line, std::ostream* os) {
  *os << "{" << line.linenum << ", \"" << line.body << "\"}";
}

// Both results are checked together: an input may yield some lines and then fail.
struct NumberCase {
  const char* what;
  std::string input;
  std::vector<NumberedLine> lines;  ///< the lines taken before any error
  std::string error;                ///< empty: the whole input is accepted
};

const NumberCase kNumberCases[] = {
    {"0 accepted as the first line", "0\n", {{0, ""}}, ""},
    {"leading zeros", "0010 \"A\"\n", {{10, "\"A\""}}, ""},
    {"body straight after the digits", "10\"A\"\n", {{10, "\"A\""}}, ""},
    {"blanks and tabs around the number", " \t 10 \t \"A\"\n", {{10, "\"A\""}}, ""},
    {"only the number", "10\n", {{10, ""}}, ""},
    {"number and trailing blanks", "10  \t\n", {{10, ""}}, ""},
    {"9999 accepted", "9999\n", {{9999, ""}}, ""},
    {"increasing numbers", "1\n2\n9999\n", {{1, ""}, {2, ""}, {9999, ""}}, ""},
    {"10000 out of range", "10000\n", {}, "line 1: line no. out of range"},
    {"many digits out of range", "99999999999999999999999\n", {}, "line 1: line no. out of range"},
    {"2^64 + 10 does not wrap to 10", "18446744073709551626\n", {}, "line 1: line no. out of range"},
    {"leading zeros do not rescue a big number", "00010000\n", {}, "line 1: line no. out of range"},
    {"minus sign", "-10\n", {}, "line 1: missing line number"},
    {"plus sign", "+10\n", {}, "line 1: missing line number"},
    {"no digits", "\"A\"\n", {}, "line 1: missing line number"},
    {"line of blanks", "   \n", {}, "line 1: missing line number"},
    {"'#' after a blank", " #10\n", {}, "line 1: missing line number"},
    {"empty logical line from a backslash", "\\\n\n", {}, "line 2: missing line number"},
    {"equal to the previous one", "10\n10\n", {{10, ""}}, "line 2: line no. not greater than previous one"},
    {"smaller than the previous one", "100\n50\n", {{100, ""}},
     "line 2: line no. not greater than previous one"},
    {"0 after 0", "0\n0\n", {{0, ""}}, "line 2: line no. not greater than previous one"},
    {"out of range after a smaller one", "100\n10000\n", {{100, ""}}, "line 2: line no. out of range"},
    {"not greater is tested before the range", "9999\n10000\n", {{9999, ""}},
     "line 2: line no. out of range"},
    {"messages count passed-over lines", "5\n\n#c\n3\n", {{5, ""}},
     "line 4: line no. not greater than previous one"},
    {"messages name the last continuation line", "5\n\\\n\\\nX\n", {{5, ""}},
     "line 4: missing line number"},
};

TEST(TakeLineNumber, NumbersAndTheirMessages) {
  for (const NumberCase& c : kNumberCases) {
    SCOPED_TRACE(c.what);
    auto conv = std::make_unique<tapeloom::Conversion>();
    MemorySource source(c.input);
    attach_source(conv->reader, source);
    // Declared outside the try block, so that the lines taken before an error can still be
    // compared after it.
    std::vector<NumberedLine> lines;
    std::string error;
    try {
      while (read_source_line(conv->reader, conv->lines, false)) {
        // The inner call runs first: it checks and stores the number and returns the index after
        // the digits, from which the blanks are then skipped. So linenum is already the new one
        // when the line is recorded.
        const size_t body = skip_blanks(conv->lines, take_line_number(conv->lines));
        lines.push_back({conv->lines.linenum, std::string(reinterpret_cast<const char*>(&conv->lines.linebuf[body]))});
      }
    } catch (const Error& e) {
      error = e.what();
    }
    // Checked for refused inputs too, which shows that the lines ahead of the bad one were taken
    // normally.
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(error, c.error);
  }
}

TEST(TakeLineNumber, BodyStartIsJustAfterTheDigits) {
  auto conv = std::make_unique<tapeloom::Conversion>();
  // Index 0 holds the reader's own blank and index 1 the one from the source; the digits fill 2 to
  // 5, so the body starts at 6, on the blank that take_line_number leaves unskipped.
  MemorySource source(" 0042 \"A\"\n");
  attach_source(conv->reader, source);
  ASSERT_TRUE(read_source_line(conv->reader, conv->lines, false));
  // linebuf: ' ' ' ' '0' '0' '4' '2' ' ' '"' ...
  EXPECT_EQ(take_line_number(conv->lines), 6u);
  // The leading zeros add nothing to the value; the number is read as decimal, not octal.
  EXPECT_EQ(conv->lines.linenum, 42);
}

TEST(SkipBlanks, SpaceClassOnly) {
  struct Case {
    std::string text;
    size_t stop;  ///< index in linebuf where the skip ends
  };
  // The first text has six blanks at indices 1 to 6, so the skip stops at the "x" at 7. The bytes
  // 0x08 and 0x0E lie just outside the range from tab to carriage return and mark its two edges.
  const Case cases[] = {
      {"\t\n\v\f\r x", 7},
      {"", 1},           // the NUL at the end of an empty text
      {"   ", 4},
      {"\xA0x", 1},      // a high byte is not a blank
      {"\x08x", 1},      // backspace is not a blank
      {"\x0Ex", 1},
      {"x  ", 1},
  };
  for (const Case& c : cases) {
    // Printed through GoogleTest so that control characters show up as escapes in the trace.
    SCOPED_TRACE(testing::PrintToString(c.text));
    auto conv = std::make_unique<tapeloom::Conversion>();
    // The buffer is filled by hand because the reader would drop the carriage return and end the
    // line at the line feed, and those two blanks could never be tested.
    conv->lines.linebuf[0] = ' ';
    std::copy(c.text.begin(), c.text.end(), conv->lines.linebuf.begin() + 1);
    // This NUL is what stops the skip when the text is empty or all blanks.
    conv->lines.linebuf[1 + c.text.size()] = 0;
    // Starting at index 0 passes the blank there first, so even a text without leading blanks
    // gives 1.
    EXPECT_EQ(skip_blanks(conv->lines, 0), c.stop);
  }
}

}  // namespace
}  // namespace tapeloom
