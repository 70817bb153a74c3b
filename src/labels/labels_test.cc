// Labels mode, converting whole sources in memory: generated line numbers and
// their limits, label definitions and label-only lines, references and their
// substitution (REM comments, strings, the backslash), the auto-start label
// and the rewind between the two passes.
//
// Where a labels-mode source has a numbered twin, the twin is converted too
// and the two images must be equal byte for byte: the numbered path shares
// every translation stage, so this checks the numbering and the substituted
// text without spelling out encoded bytes.

#include "labels/labels.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "driver/convert.h"
#include "cli/memory_io.h"

namespace tapeloom {
namespace {

using Bytes = std::vector<uint8_t>;

/// The numbering options of a run: -s and -i.
struct Numbering {
  int16_t start = 10;  ///< -s
  int16_t step = 2;    ///< -i
};

/// What converting a source left behind.
struct Outcome {
  std::string error;                  ///< the message, empty on success
  Bytes image;                        ///< the program image built so far
  uint16_t startline = kNoAutostart;  ///< the auto-start line after the run
};

/// Converts `text` with `settings` over a source that rewinds or not.
Outcome convert_with(const std::string& text, const Settings& settings, bool seekable = true) {
  auto conv = std::make_unique<Conversion>();
  conv->settings = settings;
  MemorySource source(text, seekable);
  Outcome outcome;
  try {
    convert(*conv, source);
  } catch (const Error& e) {
    outcome.error = e.what();
  }
  outcome.image.assign(conv->program.image().begin(), conv->program.image().end());
  outcome.startline = conv->settings.startline;
  return outcome;
}

/// Labels-mode settings with the given numbering and auto-start label.
Settings labels_mode(Numbering numbering = {}, const std::string& startlabel = "") {
  Settings settings;
  settings.use_labels = true;
  settings.autostart = numbering.start;
  settings.autoincr = numbering.step;
  settings.startlabel = startlabel;
  return settings;
}

/// Converts `text` in labels mode.
Outcome convert_labels(const std::string& text, Numbering numbering = {}) {
  return convert_with(text, labels_mode(numbering));
}

/// Converts `text` in numbered mode; a failure fails the calling test.
Bytes convert_numbered(const std::string& text) {
  const Outcome outcome = convert_with(text, Settings{});
  EXPECT_EQ(outcome.error, "") << "numbered twin: " << text;
  return outcome.image;
}

/// The line numbers of the records of `image`, in order.
std::vector<int> line_numbers(const Bytes& image) {
  std::vector<int> numbers;
  for (size_t at = 0; at + 4 <= image.size(); at += 4 + (image[at + 2] | image[at + 3] << 8)) {
    numbers.push_back(image[at] << 8 | image[at + 1]);
  }
  return numbers;
}

/// The line record of line `number` with `body` and the closing 0x0D.
Bytes record(int number, const std::string& body) {
  const size_t n = body.size() + 1;
  Bytes bytes = {static_cast<uint8_t>(number >> 8), static_cast<uint8_t>(number & 0xFF),
                 static_cast<uint8_t>(n & 0xFF), static_cast<uint8_t>(n >> 8)};
  for (const char c : body) bytes.push_back(static_cast<uint8_t>(c));
  bytes.push_back(kLineEnd);
  return bytes;
}

/// `text` written `count` times.
std::string repeat(const std::string& text, size_t count) {
  std::string result;
  for (size_t i = 0; i < count; ++i) result += text;
  return result;
}

TEST(LabelsMode, ConvertsLikeItsNumberedTwin) {
  struct Case {
    const char* what;
    std::string labels;
    Numbering numbering;
    std::string numbered;
  };
  const Case cases[] = {
      {"numbered from 10 in steps of 2", "CLS\nPRINT 1\nSTOP\n", {}, "10 CLS\n12 PRINT 1\n14 STOP\n"},
      {"-s 0 -i 1", "CLS\nPRINT 1\nSTOP\n", {0, 1}, "0 CLS\n1 PRINT 1\n2 STOP\n"},
      {"-s 5 -i 1000", "CLS\nPRINT 1\nSTOP\n", {5, 1000}, "5 CLS\n1005 PRINT 1\n2005 STOP\n"},
      {"comments and empty lines take no number; a '#' after a blank is text",
       "# head\n\nCLS\n#\n  # kept\n", {}, "10 CLS\n12 # kept\n"},
      {"lines of blanks are program lines with empty bodies", "CLS\n   \n\t\nSTOP\n", {},
       "10 CLS\n12\n14\n16 STOP\n"},
      {"a label-only line names the next program line", "@top:\nPRINT 1\nGO TO @top\n", {},
       "10 PRINT 1\n12 GO TO 10\n"},
      {"two label-only lines in a row name the same line", "CLS\n@a:\n@b:   \nPRINT @a ; @b\n", {},
       "10 CLS\n12 PRINT 12;12\n"},
      {"a label-only line at the end names the number after the last line",
       "GO TO @end\nCLS\n@end:\n", {}, "10 GO TO 14\n12 CLS\n"},
      {"references before and after the definition", "GO SUB @sub\nSTOP\n@sub: PRINT 1\nRETURN\nGO TO @sub\n",
       {}, "10 GO SUB 14\n12 STOP\n14 PRINT 1\n16 RETURN\n18 GO TO 14\n"},
      {"blanks around a definition", "  @a:\t PRINT 1\nGO TO @a\n", {}, "10 PRINT 1\n12 GO TO 10\n"},
      {"the text after a definition is not digit-tested", "@a:5 PRINT\nGO TO @a\n", {},
       "10 5 PRINT\n12 GO TO 10\n"},
      {"a name is all up to the first ':'", "@x PRINT 1: STOP: CLS\nPRINT \"@x PRINT 1 \"\n", {},
       "10 STOP: CLS\n12 PRINT \"10 \"\n"},
      {"a name of 16 characters", "@abcdefghijklmnop:CLS\nGO TO @abcdefghijklmnop\n", {},
       "10 CLS\n12 GO TO 10\n"},
      {"the empty name", "@:CLS\nGO TO @\nGO TO @: STOP\n", {}, "10 CLS\n12 GO TO 10\n14 GO TO 10: STOP\n"},
      {"loop and Loop are two labels", "@loop:CLS\n@Loop:STOP\nGO TO @loop: GO TO @Loop\n", {},
       "10 CLS\n12 STOP\n14 GO TO 10: GO TO 12\n"},
      {"the first label in table order wins", "@a:CLS\n@a b:STOP\nGO TO @a b\n", {},
       "10 CLS\n12 STOP\n14 GO TO 10 b\n"},
      {"a keyword code ends a reference", "@a:CLS\n@b:STOP\nIF @a<>@b THEN GO TO @a\n", {},
       "10 CLS\n12 STOP\n14 IF 10<>12 THEN GO TO 10\n"},
      {"names whose keyword texts all touch letters", "@printer:CLS\n@start:STOP\nGO TO @printer: GO TO @start\n",
       {}, "10 CLS\n12 STOP\n14 GO TO 10: GO TO 12\n"},
      {"a REM comment keeps its '@' (number shorter than the reference)",
       "@loop:CLS\nGO TO @loop: REM back @loop\n", {}, "10 CLS\n12 GO TO 10: REM back @loop\n"},
      {"a REM comment keeps its '@' (number longer than the reference)",
       "@a:CLS\nGO TO @a: GO TO @a: REM back @a @a\n", {1000, 2},
       "1000 CLS\n1002 GO TO 1000: GO TO 1000: REM back @a @a\n"},
      {"a REM comment keeps its '@' (number as long as the reference)", "@abc:CLS\nGO TO @abc: REM @abc\n",
       {1000, 2}, "1000 CLS\n1002 GO TO 1000: REM @abc\n"},
      {"a REM that makes no cut: the text after it is searched too", "@a:CLS\nLET premium=@a: REM x @a\n", {},
       "10 CLS\n12 LET premium=10: REM x 10\n"},
      {"a reference inside a string", "@b:CLS\nPRINT \"a@b \"\n", {}, "10 CLS\n12 PRINT \"a10 \"\n"},
      {"a backslash keeps a literal '@'", "@b:CLS\nPRINT \"a\\@b\"\n", {}, "10 CLS\n12 PRINT \"a\\@b\"\n"},
      {"an escaped backslash still protects the '@'", "PRINT \"\\\\@b\"\n", {}, "10 PRINT \"\\\\@b\"\n"},
      {"four-digit numbers", "@a:CLS\n@b:\nCLS\nGO TO @b: GO TO @a\n", {9990, 3},
       "9990 CLS\n9993 CLS\n9996 GO TO 9993: GO TO 9990\n"},
      {"CR LF, a continuation and a Ctrl-Z", "@a:CLS\r\nGO TO \\\r\n@a\r\n\x1A@a:ignored\n", {},
       "10 CLS\n12 GO TO 10\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome labels = convert_labels(c.labels, c.numbering);
    EXPECT_EQ(labels.error, "");
    EXPECT_EQ(labels.image, convert_numbered(c.numbered));
  }
}

TEST(LabelsMode, NumberedModeTakesTheAtSignAsText) {
  const Outcome outcome = convert_with("10 PRINT \"@x \"\n", Settings{});
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.image, record(10, "\xF5\"@x \""));
}

TEST(LabelsMode, RefusedSources) {
  struct Case {
    const char* what;
    std::string source;
    std::string message;
  };
  const Case cases[] = {
      {"a digit at the line start", "CLS\n 7 PRINT\n", "line 2: line number used in labels mode"},
      {"a digit after a tab", "\t0\n", "line 1: line number used in labels mode"},
      {"a definition without ':'", "CLS\n\n@abc PRINT\n", "line 3: incomplete token definition"},
      {"a name of 17 characters", "@abcdefghijklmnopq:CLS\n", "line 1: token too long"},
      {"a name defined twice", "@loop:CLS\n# c\n\n@loop:STOP\n", "iine 4: attempt to redefine label"},
      {"the empty name defined twice", "@:\n@:CLS\n", "iine 2: attempt to redefine label"},
      {"an undefined reference", "CLS\nGO TO @nowhere\n", "line 2: undefined label"},
      {"names differ in letter case", "@loop:CLS\nGO TO @LOOP\n", "line 2: undefined label"},
      {"a quote after the name", "@b:CLS\nPRINT \"a@b\"\n", "line 2: undefined label"},
      {"a '+' after the name", "@x:CLS\nGO TO @x+1\n", "line 2: undefined label"},
      {"a ')' after the name", "@x:CLS\nPRINT (@x)\n", "line 2: undefined label"},
      {"a keyword as the name", "@to:CLS\nGO TO @to\n", "line 2: undefined label"},
      {"a keyword and '_' in the name", "@print_it:CLS\nGO SUB @print_it\n", "line 2: undefined label"},
      {"a keyword and a digit in the name", "@step2:CLS\nGO TO @step2\n", "line 2: undefined label"},
      {"a name that is cut off as a REM", "@rem:CLS\nGO TO @rem\n", "line 2: undefined label"},
      {"a definition later in a line is a reference", "CLS: @b:STOP\n", "line 1: undefined label"},
      {"pass-1 messages come before those of pass 2", "GO TO @nowhere\nPRINT 1e400\n@a\n",
       "line 3: incomplete token definition"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome outcome = convert_labels(c.source);
    EXPECT_EQ(outcome.error, c.message);
  }
}

TEST(LabelsMode, NumberingLimits) {
  struct Case {
    Numbering numbering;
    int lines;            ///< program lines
    bool trailing_label;  ///< a label-only line after them
    std::string message;  ///< empty: converts
  };
  const std::string stepped = "Generated line number is >9999 - try using `-s 1 -i 1'";
  const std::string too_many = "Generated line number is >9999 - too many lines!";
  const Case cases[] = {
      {{10, 2}, 4995, false, ""},
      {{10, 2}, 4996, false, stepped},
      {{10, 2}, 4995, true, stepped},
      {{5000, 1}, 5000, false, ""},
      {{5000, 1}, 5001, false, stepped},
      {{0, 2}, 5000, false, ""},
      {{0, 2}, 5001, false, stepped},
      {{9999, 1}, 1, false, ""},
      {{9999, 1000}, 1, true, stepped},
      {{1, 1}, 10000, false, too_many},
      {{0, 1}, 10001, false, too_many},
      {{0, 1}, 10000, true, too_many},
      // Ten thousand lines are numbered; the image fills up first.
      {{0, 1}, 10000, false, "program too big!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "-s " << c.numbering.start << " -i " << c.numbering.step << ", "
                                    << c.lines << " lines" << (c.trailing_label ? " and a label" : ""));
    const std::string source = repeat("CLS\n", static_cast<size_t>(c.lines)) + (c.trailing_label ? "@end:\n" : "");
    const Outcome outcome = convert_labels(source, c.numbering);
    EXPECT_EQ(outcome.error, c.message);
    if (c.message.empty()) {
      const std::vector<int> numbers = line_numbers(outcome.image);
      ASSERT_EQ(numbers.size(), static_cast<size_t>(c.lines));
      EXPECT_EQ(numbers.front(), c.numbering.start);
      EXPECT_EQ(numbers.back(), c.numbering.start + (c.lines - 1) * c.numbering.step);
    }
  }
}

TEST(LabelsMode, LabelTableHolds499) {
  struct Case {
    int definitions;
    std::string last_name;  ///< the name of the last definition
    std::string message;    ///< empty: converts
  };
  const Case cases[] = {
      {499, "last", ""},
      {500, "last", "line 500: too many labels"},
      // The count is tested before the repetition.
      {500, "l0", "line 500: too many labels"},
      {499, "l0", "iine 499: attempt to redefine label"},
  };
  for (const bool label_only : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.definitions << " definitions, the last " << c.last_name
                                      << (label_only ? ", label-only lines" : ""));
      const std::string body = label_only ? "\n" : "CLS\n";
      std::string source;
      for (int i = 0; i + 1 < c.definitions; ++i) source += "@l" + std::to_string(i) + ":" + body;
      source += "@" + c.last_name + ":" + body + "GO TO @" + c.last_name + "\n";
      const Outcome outcome = convert_labels(source);
      EXPECT_EQ(outcome.error, c.message);
      if (c.message.empty()) {
        // The reference names the last labelled line, itself the last line
        // but one (or, label-only, the last line).
        const int target = label_only ? 10 : 10 + 2 * (c.definitions - 1);
        const Bytes last = convert_numbered(std::to_string(target + (label_only ? 0 : 2)) + " GO TO " +
                                            std::to_string(target) + "\n");
        ASSERT_GE(outcome.image.size(), last.size());
        EXPECT_EQ(Bytes(outcome.image.end() - static_cast<ptrdiff_t>(last.size()), outcome.image.end()), last);
      }
    }
  }
}

TEST(LabelsMode, AutoStartLabel) {
  struct Case {
    const char* what;
    bool use_labels;
    uint16_t startline;  ///< given with -a before the run
    std::string startlabel;
    std::string source;
    std::string message;  ///< empty: converts
    uint16_t expected;    ///< the auto-start line after a successful run
  };
  const Case cases[] = {
      {"a defined label", true, kNoAutostart, "start", "CLS\n@start:PRINT\nGO TO @start\n", "", 12},
      {"a label overrides a number", true, 5, "start", "CLS\n@start:PRINT\n", "", 12},
      {"a label-only line at the end", true, kNoAutostart, "start", "CLS\n@start:\n", "", 12},
      {"a name that another begins", true, kNoAutostart, "start", "@st:CLS\n@start:STOP\n", "", 12},
      {"a name that begins another", true, kNoAutostart, "st", "@start:CLS\n@st:STOP\n", "", 12},
      {"a name with blanks", true, kNoAutostart, "x PRINT 1", "CLS\n@x PRINT 1: STOP\n", "", 12},
      {"a number alone", true, 5, "", "CLS\n@start:PRINT\n", "", 5},
      {"an undefined label", true, kNoAutostart, "start", "CLS\n@begin:STOP\n", "Auto-start label is undefined", 0},
      {"names differ in letter case", true, kNoAutostart, "Start", "@start:CLS\n",
       "Auto-start label is undefined", 0},
      {"only the start of a name", true, kNoAutostart, "star", "@start:CLS\n", "Auto-start label is undefined", 0},
      {"an error in the source comes first", true, kNoAutostart, "nowhere", "CLS\nGO TO @x\n",
       "line 2: undefined label", 0},
      {"numbered mode", false, kNoAutostart, "start", "10 CLS\n20 STOP\n",
       "Auto-start label specified, but not using labels!", 0},
      {"numbered mode: the whole source is read first", false, kNoAutostart, "start", "10 CLS\n20 STOP\n5 CLS\n",
       "line 3: line no. not greater than previous one", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings settings = labels_mode({}, c.startlabel);
    settings.use_labels = c.use_labels;
    settings.startline = c.startline;
    const Outcome outcome = convert_with(c.source, settings);
    EXPECT_EQ(outcome.error, c.message);
    if (c.message.empty()) {
      EXPECT_EQ(outcome.startline, c.expected);
    }
    if (!c.use_labels && c.message == "Auto-start label specified, but not using labels!") {
      EXPECT_EQ(line_numbers(outcome.image), (std::vector<int>{10, 20})) << "every line was converted first";
    }
  }
}

TEST(LabelsMode, InputThatCannotBeRewound) {
  struct Case {
    const char* what;
    std::string source;
    std::string message;
  };
  const std::string need_seek = "Need seekable input for label support";
  const Case cases[] = {
      {"a good source", "@a:CLS\nGO TO @a\n", need_seek},
      {"a source of comments only", "# c\n", need_seek},
      {"a pass-1 error on the last line", "CLS\nGO TO @a\n7 CLS\n", "line 3: line number used in labels mode"},
      {"a redefinition", "@a:CLS\n@a:\n", "iine 2: attempt to redefine label"},
      {"the numbering limit", repeat("CLS\n", 4996), "Generated line number is >9999 - try using `-s 1 -i 1'"},
      // Pass 2 never starts, so its messages never come.
      {"an undefined label", "GO TO @nowhere\n", need_seek},
      {"a bad number", "PRINT 1e400\n", need_seek},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome outcome = convert_with(c.source, labels_mode(), false);
    EXPECT_EQ(outcome.error, c.message);
    EXPECT_TRUE(outcome.image.empty()) << "pass 1 appends nothing";
  }
  const Outcome numbered = convert_with("10 CLS\n", Settings{}, false);
  EXPECT_EQ(numbered.error, "") << "numbered mode reads the input once";
  EXPECT_EQ(numbered.image, record(10, "\xFB"));
}

// A reference can be shorter than its number: '@' before ':' names the empty
// label and becomes four digits. Inside a string the digits are stored as
// they stand, so the encoded body grows with the text and the encoder's own
// limit decides. The grown text passes 512 bytes; were `linebuf` too small
// for it, the index checks of the sanitizer build would stop the run.
TEST(LabelsMode, SubstitutionGrowsALineUpToTheEncoderLimit) {
  struct Case {
    const char* what;
    std::string line;  ///< the second source line
    std::string body;  ///< its expected body; empty: refused
  };
  const std::string refs = repeat("@:", 150);
  const std::string numbers = repeat("9000:", 150);
  // 179 characters of comment bring the line to the 493-character limit.
  const std::string comment = repeat("@: \\@ back ", 16) + "@: ";
  const Case cases[] = {
      {"a body of 1015 bytes", "PRINT \"" + repeat("@:", 202) + "ab\"", "\xF5\"" + repeat("9000:", 202) + "ab\""},
      {"a body of 1016 bytes", "PRINT \"" + repeat("@:", 202) + "abc\"", ""},
      {"a REM comment behind 150 references", "PRINT \"" + refs + "\": REM " + comment,
       "\xF5\"" + numbers + "\":\xEA" + comment},
      {"493 characters of references", "PRINT \"" + repeat("@:", 242) + " \"", ""},
      {"one-letter names on 4-digit lines", "PRINT \"" + repeat("@a @b @c @d ", 39) + "\"",
       "\xF5\"" + repeat("9001 9002 9003 9004 ", 39) + "\""},
  };
  ASSERT_EQ(("PRINT \"" + refs + "\": REM " + comment).size(), kMaxLineText);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_LE(c.line.size(), kMaxLineText);
    const std::string source = "@:\n" + c.line + "\n@a:CLS\n@b:CLS\n@c:CLS\n@d:CLS\n";
    const Outcome outcome = convert_labels(source, {9000, 1});
    if (c.body.empty()) {
      EXPECT_EQ(outcome.error, "line 2: line too big");
      continue;
    }
    EXPECT_EQ(outcome.error, "");
    const Bytes first = record(9000, c.body);
    ASSERT_GE(outcome.image.size(), first.size());
    EXPECT_EQ(Bytes(outcome.image.begin(), outcome.image.begin() + static_cast<ptrdiff_t>(first.size())), first);
    EXPECT_EQ(line_numbers(outcome.image), (std::vector<int>{9000, 9001, 9002, 9003, 9004}));
  }
}

}  // namespace
}  // namespace tapeloom
