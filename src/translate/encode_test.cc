// The line encoder, DEF FN value slots and digits in names included:
// numbered lines converted whole, their stored bodies compared byte for byte.

#include "translate/encode.h"

#include <gtest/gtest.h>

#include <string>

#include "translate/test_util.h"

namespace tapeloom {
namespace {

using testutil::hex_norm;
using testutil::hex_of;

/// The number marker and the short form of `n` (0 to 255), as hexadecimal.
std::string small(int n) {
  char text[32];
  std::snprintf(text, sizeof text, "0E 00 00 %02X 00 00", n);
  return text;
}

/// A DEF FN value slot.
const std::string kSlot = "0E 00 00 00 00 00";

struct Case {
  std::string body;      ///< as typed after "10 "
  std::string expected;  ///< hexadecimal, closing 0D included
};

template <size_t N>
void check_all(const Case (&cases)[N]) {
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.body));
    const testutil::Converted result = testutil::encode_body(c.body);
    EXPECT_EQ(result.error, "");
    EXPECT_TRUE(result.warnings.empty()) << result.warnings.front();
    EXPECT_EQ(hex_of(result.image), hex_norm(c.expected));
  }
}

/// A body converted in both readings of its numbers.
struct Both {
  std::string body;   ///< as typed after "10 "
  std::string exact;  ///< hexadecimal body by default
  std::string rom;    ///< and with rom_numbers, or "" when the same
};

/// Expects each case to convert without error to its `exact` bytes and,
/// with rom_numbers, to its `rom` ones.
template <size_t N>
void check_both(const Both (&cases)[N]) {
  for (const Both& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.body));
    const testutil::Converted exact = testutil::encode_body(c.body);
    const testutil::Converted rom = testutil::encode_body(c.body, true);
    EXPECT_EQ(exact.error, "");
    EXPECT_EQ(rom.error, "");
    EXPECT_EQ(hex_of(exact.image), hex_norm(c.exact));
    EXPECT_EQ(hex_of(rom.image), hex_norm(c.rom.empty() ? c.exact : c.rom));
  }
}

/// The error of converting "10 " + `body`.
std::string error_of(const std::string& body) { return testutil::encode_body(body).error; }

TEST(EncodeLine, ThePartsTable) {
  const Case cases[] = {
      {"PRINT 1", "F5 31 0E 00 00 01 00 00 0D"},
      {"LET a=-1.5", "F1 61 3D 2D 31 2E 35 0E 81 40 00 00 00 0D"},
      {"GOTO10", "EC 31 30 0E 00 00 0A 00 00 0D"},
      // The 2 of a12 continues the name, so no number.
      {"PRINT \"A B\";a12", "F5 22 41 20 42 22 3B 61 31 32 0D"},
      {"REM a 1", "EA 61 20 31 0D"},
      {"BIN 101", "C4 31 30 31 0E 00 00 05 00 00 0D"},
      {"2e", "32 65 0E 00 00 02 00 00 0D"},
  };
  check_all(cases);
}

TEST(EncodeLine, BlanksTabsAndFillers) {
  const Case cases[] = {
      {"", "0D"},
      {"PRINT   1 ,  2", "F5 31 " + small(1) + " 2C 32 " + small(2) + " 0D"},
      {"PRINT \"A B\"", "F5 22 41 20 42 22 0D"},
      {"PRINT \"A\tB\"", "F5 22 41 42 22 0D"},
      {"PRINT\t1", "F5 31 " + small(1) + " 0D"},
      {"REM  a\tb ", "EA 20 61 62 20 0D"},
      {"GO TO 10", "EC 31 30 " + small(10) + " 0D"},
      {"a b c", "61 62 63 0D"},
  };
  check_all(cases);
}

TEST(EncodeLine, StringsAndRemTail) {
  const Case cases[] = {
      // An unclosed string runs to the end: blanks stay, digits get no form.
      {"PRINT \"A 1", "F5 22 41 20 31 0D"},
      // A doubled quote flips the state twice: the string stays open.
      {"PRINT \"A\"\"1\"", "F5 22 41 22 22 31 22 0D"},
      {"PRINT \"1\";1", "F5 22 31 22 3B 31 " + small(1) + " 0D"},
      // A 0xEA byte typed inside a string starts the REM tail there.
      {"PRINT \"\xEA 1\" 2", "F5 22 EA 20 31 22 20 32 0D"},
      {"PRINT 1: REM PRINT 2", "F5 31 " + small(1) + " 3A EA 50 52 49 4E 54 20 32 0D"},
      // No cut (the first "rem" is in premium): the keyword pass tokenised
      // the comment, and all of it is still REM tail.
      {"LET premium=1: REM PRINT it 2",
       "F1 70 72 65 6D 69 75 6D 3D 31 " + small(1) + " 3A EA F5 69 74 20 32 0D"},
      {"REM \"a\" 1", "EA 22 61 22 20 31 0D"},
  };
  check_all(cases);
}

TEST(EncodeLine, NumericLiterals) {
  const Case cases[] = {
      {"5-1", "35 " + small(5) + " 2D 31 " + small(1) + " 0D"},
      {"a-1", "61 2D 31 " + small(1) + " 0D"},
      {"A1", "41 31 0D"},
      {"1e5", "31 65 35 0E 91 43 50 00 00 0D"},
      {"1E5", "31 45 35 0E 91 43 50 00 00 0D"},
      {"2e+", "32 65 2B " + small(2) + " 0D"},
      {"2e-:", "32 65 2D " + small(2) + " 3A 0D"},
      {"1.", "31 2E " + small(1) + " 0D"},
      {".5", "2E 35 0E 80 00 00 00 00 0D"},
      {"-.5", "2D 2E 35 0E 80 00 00 00 00 0D"},
      {"+.5", "2B 2E 35 0E 80 00 00 00 00 0D"},
      {"-5", "2D 35 " + small(5) + " 0D"},
      {"1.2.3", "31 2E 32 0E 81 19 99 99 9A 2E 33 0E 7F 19 99 99 9A 0D"},
      // Blanks inside a number are dropped as everywhere, and the number
      // is the one its stored digits make.
      {"1 000", "31 30 30 30 0E 00 00 E8 03 00 0D"},
      {"0x1F", "30 " + small(0) + " 78 31 46 0D"},
      {"-x", "2D 78 0D"},
      {"-.x", "2D 2E 78 0D"},
      {"..5", "2E 2E 35 0E 80 00 00 00 00 0D"},
      {"PRINT 65535;65536", "F5 36 35 35 33 35 0E 00 00 FF FF 00 3B 36 35 35 33 36 0E 91 00 00 00 00 0D"},
      {"PRINT 0.1", "F5 30 2E 31 0E 7D 4C CC CC CD 0D"},
      // Whole numbers: leading zeros, more than five digits, beyond 65535.
      {"007", "30 30 37 " + small(7) + " 0D"},
      {"0065535", "30 30 36 35 35 33 35 0E 00 00 FF FF 00 0D"},
      {"-65535", "2D 36 35 35 33 35 0E 00 00 FF FF 00 0D"},
      {"99999", "39 39 39 39 39 0E 91 43 4F 80 00 0D"},
      {"65535.0", "36 35 35 33 35 2E 30 0E 00 00 FF FF 00 0D"},
      {"1E1", "31 45 31 " + small(10) + " 0D"},
      {"PRINT 1e-400", "F5 31 65 2D 34 30 30 0E 00 00 00 00 00 0D"},
      // Too small for the form, however it is written: the nearest value, 0.
      {"PRINT 1e-50", "F5 31 65 2D 35 30 0E 00 00 00 00 00 0D"},
      {"PRINT 1e-39", "F5 31 65 2D 33 39 0E 00 00 00 00 00 0D"},
      {"PRINT 1e-330", "F5 31 65 2D 33 33 30 0E 00 00 00 00 00 0D"},
      {"PRINT 1.7e38", "F5 31 2E 37 65 33 38 0E FF 7F C9 9E 3C 0D"},
      {"PRINT 3e-39", "F5 33 65 2D 33 39 0E 01 02 AB 1E 28 0D"},
      // 2e-39 is stored as 2^-128: exponent byte 0 would mark the short form.
      {"PRINT 2e-39", "F5 32 65 2D 33 39 0E 01 00 00 00 00 0D"},
      // A keyword code or a filler byte before the digits is no letter.
      {"GOTO 10", "EC 31 30 " + small(10) + " 0D"},
      {"PRINT PI2", "F5 A7 32 " + small(2) + " 0D"},
      // 26 digits: the value is the correctly rounded double.
      {"PRINT 12345678901234567890123456", "F5 31 32 33 34 35 36 37 38 39 30 31 32 33 34 35 36 37 38 39 30 31 32 33 34 35 36 0E D4 23 64 C9 82 0D"},
  };
  check_all(cases);
}

TEST(EncodeLine, RomNumbersChangeOnlyDecimalForms) {
  const Both cases[] = {
      {".5", "2E 35 0E 80 00 00 00 00 0D", "2E 35 0E 7F 7F FF FF FF 0D"},
      {"PRINT INT (.5*2)", "F5 BA 28 2E 35 0E 80 00 00 00 00 2A 32 " + small(2) + " 29 0D",
       "F5 BA 28 2E 35 0E 7F 7F FF FF FF 2A 32 " + small(2) + " 29 0D"},
      {"-1e-1", "2D 31 65 2D 31 0E 7D 4C CC CC CD 0D", "2D 31 65 2D 31 0E 7D 4C CC CC CC 0D"},
      // Whole, but a quotient: the ROM leaves it floating.
      {"100e-2", "31 30 30 65 2D 32 " + small(1) + " 0D", "31 30 30 65 2D 32 0E 81 00 00 00 00 0D"},
      // Short integers, BIN and its hexadecimal form are the same either way.
      {"PRINT 65535;1.0;2e3", "F5 36 35 35 33 35 0E 00 00 FF FF 00 3B 31 2E 30 " + small(1) + " 3B 32 65 33 0E 00 00 D0 07 00 0D", ""},
      {"BIN 0x123456789", "C4 30 78 31 32 33 34 35 36 37 38 39 0E 9E 0D 15 9E 24 0D", ""},
      {"BIN 101", "C4 31 30 31 " + small(5) + " 0D", ""},
      {"DEF FN f(x)=x*1.5", "CE 66 28 78 " + kSlot + " 29 3D 78 2A 31 2E 35 0E 81 40 00 00 00 0D", ""},
  };
  check_both(cases);
}

TEST(EncodeLine, RomNumbersTooBig) {
  // The ROM's "Number too big" comes at an exponent beyond 127 too, however
  // small the value.
  const char* bodies[] = {"PRINT 1e39", "PRINT 1.8e38", "PRINT 1e-128", "PRINT 0e200", "PRINT 1e-330"};
  for (const char* body : bodies) {
    EXPECT_EQ(testutil::encode_body(body, true).error, "line 1: exponent out of range (number too big)") << body;
  }
  // Below 2^-129 both readings store 0, as the ROM does.
  for (const bool rom : {false, true}) {
    EXPECT_EQ(hex_of(testutil::encode_body("PRINT 1e-39", rom).image), hex_norm("F5 31 65 2D 33 39 0E 00 00 00 00 00 0D"));
    EXPECT_EQ(hex_of(testutil::encode_body("PRINT 1e-50", rom).image), hex_norm("F5 31 65 2D 35 30 0E 00 00 00 00 00 0D"));
  }
}

TEST(EncodeLine, DigitsContinuingAName) {
  // Digits preceded by a letter are name text, all of them.
  const Case cases[] = {
      {"LET a12=1", "F1 61 31 32 3D 31 " + small(1) + " 0D"},
      {"LET b99c=3: LET b99d=4",
       "F1 62 39 39 63 3D 33 " + small(3) + " 3A F1 62 39 39 64 3D 34 " + small(4) + " 0D"},
      {"PRINT x1e5", "F5 78 31 65 35 0D"},
      {"x12y34", "78 31 32 79 33 34 0D"},
      // As the 48K reads a name, blanks (and tabs) do not end it.
      {"PRINT a 12", "F5 61 31 32 0D"},
      {"a1 2", "61 31 32 0D"},
      {"A 1", "41 31 0D"},
      {"LET a \t1 2 3=4", "F1 61 31 32 33 3D 34 " + small(4) + " 0D"},
      {"PRINT a 1e5;b 1 e5", "F5 61 31 65 35 3B 62 31 65 35 0D"},
      // A '$', a bracket, a keyword or a byte escape ends it.
      {"PRINT a$ 1", "F5 61 24 31 " + small(1) + " 0D"},
      {"PRINT a(1) 2", "F5 61 28 31 " + small(1) + " 29 32 " + small(2) + " 0D"},
      {"PRINT a AND 1", "F5 61 C6 31 " + small(1) + " 0D"},
      {"PRINT \\{97}1", "F5 61 31 " + small(1) + " 0D"},
      {"GOTO10", "EC 31 30 " + small(10) + " 0D"},
      // The second digit follows a digit that follows the BIN code.
      {"BIN 12", "C4 31 " + small(1) + " 32 " + small(2) + " 0D"},
      // After an escape's character: a literal unless it is a letter.
      {"\\*5", "7F 35 " + small(5) + " 0D"},
      {"\\a5", "90 35 0D"},
      {"\\a 5", "90 35 0D"},
      {"PRINT \\::12", "F5 8F 31 32 " + small(12) + " 0D"},
  };
  check_all(cases);
}

TEST(EncodeLine, BinLiterals) {
  const Case cases[] = {
      {"BIN 0x1F", "C4 30 78 31 46 " + small(31) + " 0D"},
      {"BIN 1X1f", "C4 31 58 31 66 " + small(31) + " 0D"},
      {"BIN 0x", "C4 30 78 " + small(0) + " 0D"},
      {"BIN101", "C4 31 30 31 " + small(5) + " 0D"},
      {"BIN 0000", "C4 30 30 30 30 " + small(0) + " 0D"},
      {"LET a=BIN 11111111", "F1 61 3D C4 31 31 31 31 31 31 31 31 " + small(255) + " 0D"},
      // A tab is dropped: the digits follow the BIN code as stored.
      {"BIN\t101", "C4 31 30 31 " + small(5) + " 0D"},
      {"BIN " + std::string(32, '1'), "C4 " + hex_of(testutil::bytes_of(std::string(32, '1'))) + " 0E A0 7F FF FF FF 0D"},
      {"BIN 1" + std::string(32, '0'), "C4 31 " + hex_of(testutil::bytes_of(std::string(32, '0'))) + " " + small(0) + " 0D"},
      {"BIN 0x123456789", "C4 30 78 31 32 33 34 35 36 37 38 39 0E 9E 0D 15 9E 24 0D"},
  };
  check_all(cases);
}

TEST(EncodeLine, BlanksInsideANumber) {
  // The blanks go, as everywhere outside strings; what is stored is one
  // number, with the one form of its stored text, in either reading.
  const Both cases[] = {
      {"LET a=4 28", "F1 61 3D 34 32 38 0E 00 00 AC 01 00 0D", ""},
      {"GO TO 3 0", "EC 33 30 " + small(30) + " 0D", ""},
      {"PRINT 1 e 5", "F5 31 65 35 0E 91 43 50 00 00 0D", ""},
      {"PRINT 1e -2", "F5 31 65 2D 32 0E 7A 23 D7 0A 3D 0D", "F5 31 65 2D 32 0E 7A 23 D7 0A 3D 0D"},
      {"PRINT 1 . 5", "F5 31 2E 35 0E 81 40 00 00 00 0D", ""},
      {"PRINT . 5", "F5 2E 35 0E 80 00 00 00 00 0D", "F5 2E 35 0E 7F 7F FF FF FF 0D"},
      {"PRINT - . 5", "F5 2D 2E 35 0E 80 00 00 00 00 0D", "F5 2D 2E 35 0E 7F 7F FF FF FF 0D"},
      {"PRINT 6 5 5 3 6", "F5 36 35 35 33 36 0E 91 00 00 00 00 0D", ""},
      {"PRINT 1\t2", "F5 31 32 " + small(12) + " 0D", ""},
      {"PRINT BIN 1 0 1", "F5 C4 31 30 31 " + small(5) + " 0D", ""},
      {"PRINT BIN 0x 1 F", "F5 C4 30 78 31 46 " + small(31) + " 0D", ""},
      // What follows the literal is read on as before.
      {"PRINT 4 28;5", "F5 34 32 38 0E 00 00 AC 01 00 3B 35 " + small(5) + " 0D", ""},
      {"PRINT 1 -2", "F5 31 " + small(1) + " 2D 32 " + small(2) + " 0D", ""},
      {"PRINT BIN 1 2", "F5 C4 31 " + small(1) + " 32 " + small(2) + " 0D", ""},
  };
  check_both(cases);
}

TEST(EncodeLine, BinWithNoDigitsIsZero) {
  // The ROM reads no digit as 0 and stores that number behind the code.
  const Case cases[] = {
      {"PRINT BIN", "F5 C4 " + kSlot + " 0D"},
      {"LET a=BIN: LET b=5", "F1 61 3D C4 " + kSlot + " 3A F1 62 3D 35 " + small(5) + " 0D"},
      {"PRINT BIN ;1", "F5 C4 " + kSlot + " 3B 31 " + small(1) + " 0D"},
      {"LET BIN=1", "F1 C4 " + kSlot + " 3D 31 " + small(1) + " 0D"},
      {"PRINT BIN \\*", "F5 C4 " + kSlot + " 7F 0D"},
      // Inside a string BIN is no keyword.
      {"PRINT \"BIN\"", "F5 22 42 49 4E 22 0D"},
  };
  check_all(cases);
}

TEST(EncodeLine, Escapes) {
  const Case cases[] = {
      {"PRINT \\a;\\U", "F5 90 3B A4 0D"},
      {"PRINT \"\\::\\a\\\\\\@\\*\"", "F5 22 8F 90 5C 40 7F 22 0D"},
      // A block escape consumes its blanks outside strings too.
      {"PRINT \\  ;1", "F5 80 3B 31 " + small(1) + " 0D"},
      {"PRINT \\ '\\' \\''\\ .\\ :\\'.\\':\\. \\.'\\: \\:'\\..\\.:\\:.",
       "F5 81 82 83 84 85 86 87 88 89 8A 8B 8C 8D 8E 0D"},
      // Escapes are not decoded in the REM tail.
      {"REM \\a\\::", "EA 5C 61 5C 3A 3A 0D"},
      // Inside quotes no keyword was replaced: \a, then the letter t.
      {"PRINT \"\\at \"", "F5 22 90 74 20 22 0D"},
  };
  check_all(cases);
}

TEST(EncodeLine, UnknownEscapesWarnAndGoOn) {
  struct WarnCase {
    std::string body;
    std::string expected;
    std::string warning;
  };
  const WarnCase cases[] = {
      {"PRINT \\v", "F5 76 0D", "line 1: warning: unknown escape `v', inserting literally"},
      // The digit is plain text with no form.
      {"PRINT \\7", "F5 37 0D", "line 1: warning: unknown escape `7', inserting literally"},
      {"\\75", "37 35 " + small(5) + " 0D", "line 1: warning: unknown escape `7', inserting literally"},
      // The escaped quote does not change the in-string state.
      {"PRINT \"\\\"A\" 1", "F5 22 22 41 22 31 " + small(1) + " 0D",
       "line 1: warning: unknown escape `\"', inserting literally"},
      {"PRINT \\\"1", "F5 22 31 " + small(1) + " 0D",
       "line 1: warning: unknown escape `\"', inserting literally"},
      // Outside strings the letters after the backslash were a keyword: the
      // escape meets its code.
      {"PRINT \\at 1", "F5 AC 31 " + small(1) + " 0D",
       "line 1: warning: unknown escape `\xAC', inserting literally"},
      // For BIN the escape meets a filler byte.
      {"PRINT \\bin 1", "F5 01 C4 31 " + small(1) + " 0D",
       "line 1: warning: unknown escape `\x01', inserting literally"},
  };
  for (const WarnCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.body));
    const testutil::Converted result = testutil::encode_body(c.body);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(hex_of(result.image), hex_norm(c.expected));
    ASSERT_EQ(result.warnings.size(), 1u);
    EXPECT_EQ(result.warnings[0], c.warning);
  }
}

TEST(EncodeLine, DefFnValueSlots) {
  // 0E and five zero bytes directly after each parameter name.
  const std::string S = kSlot;
  const Case cases[] = {
      {"DEF FN A(X)=X", "CE 41 28 58 " + S + " 29 3D 58 0D"},
      {"DEF FN a$(x$, n)=x$(n)", "CE 61 24 28 78 24 " + S + " 2C 6E " + S + " 29 3D 78 24 28 6E 29 0D"},
      {"DEF FN a()=1", "CE 61 28 29 3D 31 " + small(1) + " 0D"},
      {"DEF FN p(x,y)=x*y: PRINT FN p(2,3)",
       "CE 70 28 78 " + S + " 2C 79 " + S + " 29 3D 78 2A 79 3A F5 A8 70 28 32 " + small(2) + " 2C 33 " +
           small(3) + " 29 0D"},
      // Blanks and tabs in the head are dropped as everywhere.
      {"DEF FN a ( x , y ) = x", "CE 61 28 78 " + S + " 2C 79 " + S + " 29 3D 78 0D"},
      {"DEF FN a(\tx\t)=x", "CE 61 28 78 " + S + " 29 3D 78 0D"},
      {"DEFFN f(x)=x", "CE 66 28 78 " + S + " 29 3D 78 0D"},
      {"def fn f(x$,y)=1", "CE 66 28 78 24 " + S + " 2C 79 " + S + " 29 3D 31 " + small(1) + " 0D"},
      {"DEF FN a(x)=x: DEF FN b(y$)=y$", "CE 61 28 78 " + S + " 29 3D 78 3A CE 62 28 79 24 " + S + " 29 3D 79 24 0D"},
      // Heads of another shape stop the insertion where they depart.
      {"DEF FN 1(x)=x", "CE 31 " + small(1) + " 28 78 29 3D 78 0D"},
      {"DEF FN aa(x)=x", "CE 61 61 28 78 29 3D 78 0D"},
      {"DEF FN a(1)=1", "CE 61 28 31 " + small(1) + " 29 3D 31 " + small(1) + " 0D"},
      {"DEF FN a(x,1)=1", "CE 61 28 78 " + S + " 2C 31 " + small(1) + " 29 3D 31 " + small(1) + " 0D"},
      {"DEF FN \\a(x)=1", "CE 90 28 78 29 3D 31 " + small(1) + " 0D"},
      {"DEF FN a$$(x)=1", "CE 61 24 24 28 78 29 3D 31 " + small(1) + " 0D"},
      {"DEF FN a x", "CE 61 78 0D"},
      // DEF FN inside a string or a REM comment is left alone.
      {"PRINT \"DEF FN a(x)\"", "F5 22 44 45 46 20 46 4E 20 61 28 78 29 22 0D"},
      {"PRINT \"\xCE" "a(x)\"", "F5 22 CE 61 28 78 29 22 0D"},
      {"REM DEF FN a(x)", "EA 44 45 46 20 46 4E 20 61 28 78 29 0D"},
      {"LET premium=1: REM DEF FN a(x)=x",
       "F1 70 72 65 6D 69 75 6D 3D 31 " + small(1) + " 3A EA CE 61 28 78 29 3D 78 0D"},
      // Only the DEF FN code starts a head; FN calls get nothing.
      {"PRINT FN a(x)", "F5 A8 61 28 78 29 0D"},
  };
  check_all(cases);
}

TEST(EncodeLine, Messages) {
  struct MessageCase {
    std::string body;
    std::string error;
  };
  const MessageCase cases[] = {
      {"PRINT 1e400", "line 1: exponent out of range (number too big)"},
      {"PRINT 1.8e38", "line 1: exponent out of range (number too big)"},
      {"PRINT BIN 2", "line 1: bad BIN number"},
      {"PRINT BIN -1", "line 1: bad BIN number"},
      {"PRINT BIN .5", "line 1: bad BIN number"},
      {"PRINT BIN 0x:", "line 1: bad BIN 0x... number"},
      // What follows the x after a blank decides.
      {"PRINT BIN 0x :", "line 1: bad BIN 0x... number"},
      {"PRINT BIN 2 1", "line 1: bad BIN number"},
      {"PRINT \\ x", "line 1: invalid block graphics escape"},
      {"PRINT \"\\'\"", "line 1: invalid block graphics escape"},
      {"PRINT \\'", "line 1: invalid block graphics escape"},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(error_of(c.body), c.error);
  }
}

TEST(EncodeLine, MessagesNameThePhysicalLine) {
  struct SourceCase {
    std::string source;
    std::string error;
  };
  const SourceCase cases[] = {
      {"# c\n10 PRINT\n20 PRINT 1e400\n", "line 3: exponent out of range (number too big)"},
      {"\n\n10 PRINT BIN 2\n", "line 3: bad BIN number"},
      {"10 PRINT \\\n\\ x\n", "line 2: invalid block graphics escape"},
      {"10 PRINT\n20 BIN 0xq\n", "line 2: bad BIN 0x... number"},
      {"10\n#\n30 " + std::string(300, '1') + "\n", "line 3: exponent out of range (number too big)"},
  };
  for (const SourceCase& c : cases) {
    SCOPED_TRACE(c.source.substr(0, 40));
    const testutil::Converted result = testutil::convert_source(c.source);
    EXPECT_EQ(result.error, c.error);
  }
  const testutil::Converted warned = testutil::convert_source("10 PRINT\n\n30 PRINT \"\\v\"\n");
  EXPECT_EQ(warned.error, "");
  ASSERT_EQ(warned.warnings.size(), 1u);
  EXPECT_EQ(warned.warnings[0], "line 3: warning: unknown escape `v', inserting literally");
  EXPECT_EQ(hex_of(warned.image), hex_norm("00 0A 02 00 F5 0D 00 1E 05 00 F5 22 76 22 0D"));
}

/// 126 times "1:", which encodes to 126 * 8 = 1008 bytes.
std::string body_of_1008() {
  std::string body;
  for (int i = 0; i < 126; ++i) body += "1:";
  return body;
}

TEST(EncodeLine, LineSizeLimit) {
  struct LimitCase {
    std::string what;
    std::string tail;  ///< after the 1008 bytes
    size_t n;          ///< 0: refused
  };
  const LimitCase cases[] = {
      {"1015 body bytes", "1", 1016},
      {"one more byte", "1:", 0},
      {"one more blank", "1 ", 0},
      {"one more tab", "1\t", 0},
      {"1014 body bytes", "::::::", 1015},
      // Exactly 1014 is not more than 1014: a blank is still dropped.
      {"1014 and then a blank", ":::::: ", 1015},
      {"1015 and then a blank", "::::::: ", 0},
      // More than 1014 is tested before a step: a step starting at 1014 may
      // still fill outbuf exactly, but not go past it.
      {"1014, then a literal up to the end of outbuf", "::::::123", 1024},
      {"1014, then a literal past the end of outbuf", "::::::1234", 0},
      {"1013, then a literal that fits", ":::::123", 1023},
      // The DEF FN slot bytes count like any others.
      {"DEF FN slot within the limit", "DEF FN a(x)", 1020},
      {"DEF FN slot, then one byte more", "DEF FN a(x)=", 0},
      {"DEF FN $ slot, then the closing bracket", "DEF FN a(x$)", 0},
      {"DEF FN $ slot at the end", "::DEF FN a(x$", 1022},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string body = body_of_1008() + c.tail;
    ASSERT_LE(body.size(), 493u);
    const testutil::Converted result = testutil::encode_body(body);
    if (c.n == 0) {
      EXPECT_EQ(result.error, "line 1: line too big");
    } else {
      EXPECT_EQ(result.error, "");
      EXPECT_EQ(result.image.size(), c.n);
      if (!result.image.empty()) {
        EXPECT_EQ(result.image.back(), kLineEnd);
      }
    }
  }
}

TEST(EncodeLine, LineTooBigNamesItsLine) {
  const std::string source = "10 PRINT\n# comment\n20 " + body_of_1008() + "1:1\n";
  EXPECT_EQ(testutil::convert_source(source).error, "line 3: line too big");
}

TEST(EncodeLine, DirectCallOnLinebuf) {
  // The encoder reads from the body start, whatever stands before it, and
  // looks at the byte before the body for the "after a letter" rule.
  auto conv = testutil::make_conversion();
  load_line(conv->lines, "7 1");
  EXPECT_EQ(encode_line(conv->lines, 3, conv->warn, false), 8u);
  EXPECT_EQ(hex_of(testutil::Bytes(conv->lines.outbuf.begin(), conv->lines.outbuf.begin() + 8)),
            hex_norm("31 " + small(1) + " 0D"));
  load_line(conv->lines, "");
  EXPECT_EQ(encode_line(conv->lines, 1, conv->warn, false), 1u);
  EXPECT_EQ(conv->lines.outbuf[0], kLineEnd);
}

TEST(EncodeLine, WholeProgram) {
  const std::string source =
      "10 REM demo\n"
      "20 LET a=-1.5: PRINT \"A B\";a12\n"
      "30 DEF FN p(x,y)=x*y\n"
      "40 PRINT \\a;\\::;BIN 101\n";
  const testutil::Converted result = testutil::convert_source(source);
  ASSERT_EQ(result.error, "");
  const std::string expected =
      "00 0A 06 00 EA 64 65 6D 6F 0D "
      "00 14 19 00 F1 61 3D 2D 31 2E 35 0E 81 40 00 00 00 3A F5 22 41 20 42 22 3B 61 31 32 0D "
      "00 1E 18 00 CE 70 28 78 0E 00 00 00 00 00 2C 79 0E 00 00 00 00 00 29 3D 78 2A 79 0D "
      "00 28 10 00 F5 90 3B 8F 3B C4 31 30 31 0E 00 00 05 00 00 0D";
  EXPECT_EQ(hex_of(result.image), hex_norm(expected));
}

}  // namespace
}  // namespace tapeloom
