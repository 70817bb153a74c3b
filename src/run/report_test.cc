/*
 * Checks the report lines, codes and messages at the edges of the index range, and that indexes
 * beyond them throw.
 */
#include "run/report.h"

#include <gtest/gtest.h>

#include "tapeloom.h"

namespace tapeloom::run {
namespace {

// Indexes 9 and 10 straddle the change from digits to letters, 27 is the last report, and 0xFFFE
// is the directly typed command's line, -2 as an unsigned 16-bit number.
TEST(Report, LinesAsThe48kPrintsThem) {
  struct Case { int index, line, statement; const char* text; };
  const Case cases[] = {
      {0, 80, 1, "0 OK, 80:1"},
      {1, 10, 2, "1 NEXT without FOR, 10:2"},
      {9, 9999, 1, "9 STOP statement, 9999:1"},
      {10, 0, 1, "A Invalid argument, 0:1"},
      {12, 80, 1, "C Nonsense in BASIC, 80:1"},
      {13, 5, 3, "D BREAK - CONT repeats, 5:3"},
      {27, 0xFFFE, 1, "R Tape loading error, 0:1"},
  };
  for (const Case& c : cases) EXPECT_EQ(report_line(c.index, c.line, c.statement), c.text);
}

TEST(Report, CodesRunFromDigitsToR) {
  EXPECT_EQ(report_code(0), '0');
  EXPECT_EQ(report_code(9), '9');
  EXPECT_EQ(report_code(10), 'A');
  EXPECT_EQ(report_code(27), 'R');
  EXPECT_EQ(report_message(17), "STOP in INPUT");  // H
  EXPECT_EQ(report_message(20), "Invalid colour");  // K
}

// -1 and 28 are the nearest values outside the range; report_line throws through report_code.
TEST(Report, IndexOutsideTheTableIsRefused) {
  EXPECT_THROW(report_code(-1), Error);
  EXPECT_THROW(report_message(28), Error);
  EXPECT_THROW(report_line(28, 10, 1), Error);
}

}  // namespace
}  // namespace tapeloom::run
