// The option scanner, over a table of the kinds of options there are.

#include "cli/options.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tapeloom.h"
#include "version.h"

namespace tapeloom::cli {
namespace {

// Hides the header's constant of the same name within this unnamed namespace. Being above 255, it
// cannot equal an id that is a letter.
constexpr int kHelp = 256;

// The rows differ on purpose: `a` brings its own missing-argument message while `o` leaves it to
// be made, `r` has no long name, "help" has no letter, and the help of `o` runs over two lines.
constexpr std::array<Option, 5> kTable = {{
    {'a', 'a', "auto", "line", "auto-start line.", "The `a' option takes a line number arg."},
    {'l', 'l', "labels", "", "labels mode.", ""},
    {'r', 'r', "", "", "raw.", ""},
    {'o', 'o', "output", "file", "output file,\nsecond line.", ""},
    {kHelp, '\0', "help", "", "help.", ""},
}};

/// What a command line scans to: each option as its id and argument, then
/// "| N" with the index of the first operand, or "! message" for an Error.
std::string scan(std::vector<const char*> words) {
  // The scanner starts at word 1, so a program name has to come first. It must be inserted before
  // data() is taken, since the scanner keeps that pointer and an insert may move the array.
  words.insert(words.begin(), "prog");
  OptionScanner scanner(kTable, static_cast<int>(words.size()), words.data());
  std::string got;
  try {
    while (const Option* option = scanner.next()) {
      // An id above 255 does not fit in a char, so it is written as a word.
      got += option->id == kHelp ? std::string("help") : std::string(1, static_cast<char>(option->id));
      // Tells a missing argument from an empty one: a flag prints "l", while -a with an empty word
      // prints "a=".
      if (scanner.arg() != nullptr) got += "=" + std::string(scanner.arg());
      got += " ";
    }
  } catch (const Error& e) {
    // Keeps what was scanned before the fault, so "-lx" shows that l was still returned before x
    // was refused.
    return got + "! " + e.what();
  }
  return got + "| " + std::to_string(scanner.operand());
}

// Each row pins the operand index as well as the options, which shows how many words an argument
// used up: "-a10 file" ends at 2 and "-a 10 file" at 3.
TEST(OptionScanner, TableOfCommandLines) {
  const struct {
    std::vector<const char*> words;
    const char* scanned;
  } cases[] = {
      {{}, "| 1"},
      {{"file", "-l"}, "| 1"},
      {{"-l", "-r", "file"}, "l r | 3"},
      {{"-lr"}, "l r | 2"},
      // An argument is attached, or the next word when nothing is.
      {{"-a10", "file"}, "a=10 | 2"},
      {{"-a", "10", "file"}, "a=10 | 3"},
      {{"-la10"}, "l a=10 | 2"},
      {{"-al"}, "a=l | 2"},
      {{"-a", "-l"}, "a=-l | 3"},
      {{"-a", ""}, "a= | 3"},
      {{"-o-"}, "o=- | 2"},
      // Long names, in both forms.
      {{"--auto", "10", "--labels"}, "a=10 l | 4"},
      {{"--auto=10"}, "a=10 | 2"},
      {{"--auto="}, "a= | 2"},
      {{"--output=a=b", "x"}, "o=a=b | 2"},
      {{"--auto", "--labels"}, "a=--labels | 3"},
      {{"--help", "-x"}, "help ! Option `x' not recognised."},
      // "--" ends the options; "-" is an operand.
      {{"--", "-l"}, "| 2"},
      {{"-l", "--"}, "l | 3"},
      {{"-", "-l"}, "| 1"},
      {{"-l", "-"}, "l | 2"},
      // Faults, with the table's messages where it has them.
      {{"-x"}, "! Option `x' not recognised."},
      {{"-lx"}, "l ! Option `x' not recognised."},
      {{"-:"}, "! Option `:' not recognised."},
      {{"-l-"}, "l ! Option `-' not recognised."},
      {{"-a"}, "! The `a' option takes a line number arg."},
      {{"-la"}, "l ! The `a' option takes a line number arg."},
      {{"--auto"}, "! The `a' option takes a line number arg."},
      {{"-o"}, "! The `o' option takes a file arg."},
      {{"--labels=1"}, "! The `--labels' option takes no arg."},
      {{"--label"}, "! Option `--label' not recognised."},
      {{"--LABELS"}, "! Option `--LABELS' not recognised."},
      {{"--help=x"}, "! The `--help' option takes no arg."},
      {{"---"}, "! Option `---' not recognised."},
  };
  for (const auto& c : cases) {
    std::string words;
    for (const char* w : c.words) words += std::string(" ") + w;
    // Names the command line in a failure, as the cases share one expectation.
    SCOPED_TRACE("words:" + words);
    EXPECT_EQ(scan(c.words), c.scanned);
  }
}

// Both sides are pointers to char, so EXPECT_EQ compares addresses and not text. The argument must
// point into argv itself: at the next word for -o, and two characters into "-aten" for the
// attached one.
TEST(OptionScanner, ArgumentIsTheWordItself) {
  const char* words[] = {"prog", "-o", "name", "-aten"};
  OptionScanner scanner(kTable, 4, words);
  ASSERT_NE(scanner.next(), nullptr);
  EXPECT_EQ(scanner.arg(), words[2]);
  ASSERT_NE(scanner.next(), nullptr);
  EXPECT_EQ(scanner.arg(), words[3] + 2);
}

TEST(WholeNumber, TheWholeWordOrTheRangeMessage) {
  EXPECT_EQ(whole_number("0", 0, 9999, "range"), 0);
  EXPECT_EQ(whole_number("9999", 0, 9999, "range"), 9999);
  EXPECT_EQ(whole_number("+12", 0, 9999, "range"), 12);
  EXPECT_EQ(whole_number("-3", -5, 5, "range"), -3);
  // Leading zeros are plain decimal digits, not a mark for octal.
  EXPECT_EQ(whole_number("007", 0, 9999, "range"), 7);
  // The 20-digit word is 2 to the power 64 plus 5: arithmetic that wrapped at 64 bits would make
  // it 5 and accept it. The loop stops adding digits at 1844674407, which is out of range.
  for (const char* word : {"", "+", "-", "ten", "20abc", " 1", "1 ", "1e3", "0x10", "10000", "-1", "1.0",
                           "18446744073709551621", "99999999999999999999999"}) {
    SCOPED_TRACE(word);
    try {
      whole_number(word, 0, 9999, "range");
      // Reached only when no Error was thrown; without it an accepted word would pass unnoticed.
      ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "range");
    }
  }
}

TEST(Usage, MadeFromTheTable) {
  // The flags l and r share one bracket, and "help" is left out of it because it has no letter.
  EXPECT_EQ(usage_synopsis("prog", kTable, "[file]"),
            "usage: prog [-lr] [-a line] [-o file] [file]\n"
            "       prog --help | --version\n");
  // Folded before 80 columns, under the first option.
  const std::array<Option, 3> wide = {{
      {'a', 'a', "", "a_rather_long_argument_name", "", ""},
      {'b', 'b', "", "another_rather_long_argument", "", ""},
      {'C', 'C', "", "yet_another_long_one", "", ""},
  }};
  // The first line reaches 78 columns, and the last option with its operand would need 32 more. C
  // comes last although its character code is below that of a, since letters are ordered without
  // regard to case first.
  EXPECT_EQ(usage_synopsis("prog", wide, "input"),
            "usage: prog [-a a_rather_long_argument_name] [-b another_rather_long_argument]\n"
            "            [-C yet_another_long_one] input\n"
            "       prog --help | --version\n");
  const std::string text = usage_text("prog", "does things", kTable, "[file]");
  // The search starts at "usage:" to pass over the empty line behind the banner, so the text
  // compared begins with the first option. The widest labels have 12 characters, which puts the
  // descriptions behind 2 + 12 + 2 = 16 columns.
  EXPECT_EQ(text.substr(text.find("\n\n", text.find("usage:")) + 2),
            "  -a, --auto    auto-start line.\n"
            "  -l, --labels  labels mode.\n"
            "  -r            raw.\n"
            "  -o, --output  output file,\n"
            "                second line.\n"
            "      --help    help.\n");
  EXPECT_EQ(text.substr(0, text.find('\n')), "prog " + std::string(TAPELOOM_VERSION) + " - does things");
}

TEST(Usage, DescriptionsMoveLeftToFitEightyColumns) {
  // A long name alone would push the 60-character description past column
  // 80: it gets one blank, and the descriptions stay where they fit.
  const std::array<Option, 2> table = {{
      {'e', 'e', "numbers", "", "a description that takes just the columns it has beside it.", ""},
      {kFirstOwnId, '\0', "long-name-alone", "", "fits.", ""},
  }};
  // Empty operands add nothing to the synopsis, not even a trailing blank.
  const std::string text = usage_text("prog", "does things", table, "");
  // The width starts at 21, the longer label, and shrinks to 17, where the long description just
  // fits. So -e is followed by 6 blanks and the long name by one.
  EXPECT_EQ(text.substr(text.find("\n\n", text.find("usage:")) + 2),
            "  -e, --numbers      a description that takes just the columns it has beside it.\n"
            "      --long-name-alone fits.\n");
}

}  // namespace
}  // namespace tapeloom::cli
