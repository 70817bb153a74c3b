/*
 * Compares styled_message's whole result with literal strings, once for each row of a table and
 * then for the plain style and standard input. The expected texts pin which parts of a message
 * move to the front and which stay in it, so a change to the parsing in messages.cc shows here as
 * a changed string.
 */
#include "cli/messages.h"

#include <gtest/gtest.h>

namespace tapeloom {
namespace {

struct Case {
  const char* message;
  // Passed as the fallback kind: the "note: " row passes a warning and still expects "note",
  // because the text's own word wins.
  MessageKind kind;
  const char* gnu;
};

TEST(Messages, GnuFormTakesThePlaceAndTheKindFromTheMessage) {
  const MessageStyle style{true, "game.bas"};
  const Case cases[] = {
      {"line 3: line no. not greater than previous one", MessageKind::error,
       "game.bas:3: error: line no. not greater than previous one"},
      {"line 4: column 12: bad byte escape `\\{}': no number between the braces", MessageKind::error,
       "game.bas:4:12: error: bad byte escape `\\{}': no number between the braces"},
      {"line 2: Spectrum line 20, statement 1, column 8: a variable must follow LET", MessageKind::error,
       "game.bas:2:8: error: Spectrum line 20, statement 1, column 8: a variable must follow LET"},
      {"line 5: column 10: warning: GO TO 100 is past the last line", MessageKind::warning,
       "game.bas:5:10: warning: GO TO 100 is past the last line"},
      {"line 1: column 10: note: GO TO 15 reaches line 20", MessageKind::warning,
       "game.bas:1:10: note: GO TO 15 reaches line 20"},
      {"warning: the program is empty: it does nothing", MessageKind::warning,
       "game.bas: warning: the program is empty: it does nothing"},
      {"program line 20: warning: USR 40000 points outside every CODE block", MessageKind::warning,
       "game.bas: warning: program line 20: USR 40000 points outside every CODE block"},
      {"Couldn't open input file.", MessageKind::error, "game.bas: error: Couldn't open input file."},
      {"line 2: Spectrum line 20, statement 1, column 8: a\nline 3: Spectrum line 30, statement 2, column 1: b",
       MessageKind::error,
       "game.bas:2:8: error: Spectrum line 20, statement 1, column 8: a\n"
       "game.bas:3:1: error: Spectrum line 30, statement 2, column 1: b"},
      {"line x: not a place", MessageKind::error, "game.bas: error: line x: not a place"},
  };
  for (const Case& c : cases) EXPECT_EQ(styled_message(style, c.message, c.kind), c.gnu) << c.message;
}

TEST(Messages, PlainStyleKeepsTheMessageAndStandardInputHasAName) {
  EXPECT_EQ(styled_message(MessageStyle{}, "line 3: column 2: warning: x", MessageKind::warning),
            "line 3: column 2: warning: x");
  // With a line but no column, only one number follows the name.
  EXPECT_EQ(styled_message(MessageStyle{true, "-"}, "line 3: x", MessageKind::error), "<stdin>:3: error: x");
}

}  // namespace
}  // namespace tapeloom
