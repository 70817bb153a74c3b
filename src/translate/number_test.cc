// The 5-byte number form, BIN literals and the reading of decimal literals
// (with the rounding of magnitudes just above 2^-129).

#include "translate/number.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "translate/test_util.h"

namespace tapeloom {
namespace {

using testutil::hex_norm;
using testutil::hex_of;

/// The 5 bytes of the form of `x` as hexadecimal, or "fails".
std::string form_of(double x) {
  // Zeroed first, because number_form leaves the array untouched when it fails.
  NumberForm form{};
  if (!number_form(x, form)) return "fails";
  return hex_of(testutil::Bytes(form.begin(), form.end()));
}

// Runs the whole path from a double to the 5 bytes, with cases on both sides of each boundary
// where dbl2spec changes its way of working: whole numbers up to 65535, the top at 2^127, and the
// bottom between 2^-129 and 2^-128. Negative values expect the same bytes as their magnitudes.
TEST(Dbl2spec, ThePartsTable) {
  struct Case {
    const char* what;
    double value;
    const char* bytes;  ///< hexadecimal, or "fails"
  };
  // 2^127 is 0.5 * 2^128, so its exponent 128 is the first one refused. The double just below it
  // has exponent 127 and 32 leading ones; rounding that word up would wrap it to 0, so it stays
  // all ones and gives FF 7F FF FF FF.
  const double two_127 = std::ldexp(1.0, 127);
  // 2^-129 is 0.5 * 2^-128, whose exponent byte would be 0, the mark of the short form. Exactly
  // this value becomes 0, and anything above it that still has exponent -128 becomes exponent byte
  // 1 with an empty mantissa, which is 2^-128.
  const double two_m129 = std::ldexp(1.0, -129);
  // Two rows traced: 0.1 is 0.8 * 2^-3, so the exponent byte is 125 (7D); the first 32 digits are
  // CCCCCCCC, the 33rd is 1 and makes it CCCCCCCD, and clearing the top bit gives 4C CC CC CD.
  // 65536 is whole but too big for the short form, so it is stored as 0.5 * 2^17, exponent byte
  // 145 (91).
  const Case cases[] = {
      {"0", 0.0, "00 00 00 00 00"},
      {"-0", -0.0, "00 00 00 00 00"},
      {"1", 1.0, "00 00 01 00 00"},
      {"10", 10.0, "00 00 0A 00 00"},
      {"256", 256.0, "00 00 00 01 00"},
      {"4660", 4660.0, "00 00 34 12 00"},
      {"65535", 65535.0, "00 00 FF FF 00"},
      {"-65535", -65535.0, "00 00 FF FF 00"},
      {"-1", -1.0, "00 00 01 00 00"},
      {"65536", 65536.0, "91 00 00 00 00"},
      {"-65536", -65536.0, "91 00 00 00 00"},
      {"65535.5", 65535.5, "90 7F FF 80 00"},
      {"-65535.5", -65535.5, "90 7F FF 80 00"},
      {"0.5", 0.5, "80 00 00 00 00"},
      {"0.25", 0.25, "7F 00 00 00 00"},
      {"0.1", 0.1, "7D 4C CC CC CD"},
      {"1.5", 1.5, "81 40 00 00 00"},
      {"-1.5", -1.5, "81 40 00 00 00"},
      {"100000", 100000.0, "91 43 50 00 00"},
      {"123.456", 123.456, "87 76 E9 78 D5"},
      {"1/3", 1.0 / 3.0, "7F 2A AA AA AB"},
      {"4294967295", 4294967295.0, "A0 7F FF FF FF"},
      {"1e38", 1e38, "FF 16 76 99 51"},
      {"1.7e38", 1.7e38, "FF 7F C9 9E 3C"},
      {"2^127", two_127, "fails"},
      {"-2^127", -two_127, "fails"},
      {"largest double below 2^127", std::nextafter(two_127, 0.0), "FF 7F FF FF FF"},
      {"3e-39", 3e-39, "01 02 AB 1E 28"},
      // Between 2^-129 and 2^-128 the form holds 2^-128.
      {"2e-39", 2e-39, "01 00 00 00 00"},
      {"-2e-39", -2e-39, "01 00 00 00 00"},
      {"2^-129", two_m129, "00 00 00 00 00"},
      {"just above 2^-129", std::nextafter(two_m129, 1.0), "01 00 00 00 00"},
      {"just below 2^-128", std::nextafter(2 * two_m129, 0.0), "01 00 00 00 00"},
      {"2^-128", 2 * two_m129, "01 00 00 00 00"},
      // Below 2^-129 the nearest value the form holds is 0.
      {"just below 2^-129", std::nextafter(two_m129, 0.0), "00 00 00 00 00"},
      {"1e-39", 1e-39, "00 00 00 00 00"},
      {"-1e-50", -1e-50, "00 00 00 00 00"},
      {"smallest subnormal", std::numeric_limits<double>::denorm_min(), "00 00 00 00 00"},
      {"largest double", DBL_MAX, "fails"},
      {"1 - 2^-33", 1.0 - std::ldexp(1.0, -33), "80 7F FF FF FF"},
      // Half-way: the 33rd digit alone decides, and it rounds up.
      {"1 + 2^-32", 1.0 + std::ldexp(1.0, -32), "81 00 00 00 01"},
      {"1 + 2^-33", 1.0 + std::ldexp(1.0, -33), "81 00 00 00 00"},
      {"0.75", 0.75, "80 40 00 00 00"},
      {"65535.25", 65535.25, "90 7F FF 40 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The sentinel "fails" is compared as it stands; only the byte lists go through hex_norm.
    EXPECT_EQ(form_of(c.value), std::string(c.bytes) == "fails" ? "fails" : hex_norm(c.bytes));
  }
}

// Checks the two outputs before number_form splits them into bytes. 4660 is 0x1234, so its word is
// 0x34 << 16 | 0x12 << 8 = 0x00341200. 4294967295 is 32 ones with exponent 32: byte 0xA0, and a
// word that loses only its top bit.
TEST(Dbl2spec, ExponentByteAndMantissaWord) {
  struct Case {
    double value;
    int exponent;
    uint32_t mantissa;
  };
  const Case cases[] = {
      {4660.0, 0, 0x00341200u},
      {65535.0, 0, 0x00FFFF00u},
      {0.5, 0x80, 0x00000000u},
      {0.1, 0x7D, 0x4CCCCCCDu},
      {4294967295.0, 0xA0, 0x7FFFFFFFu},
      {2e-39, 1, 0u},
      {std::ldexp(1.0, -129), 0, 0u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Neither starting value is an expected result, so an output that was never written cannot
    // pass.
    int exponent = -1;
    uint32_t mantissa = 1;
    ASSERT_TRUE(dbl2spec(c.value, exponent, mantissa));
    EXPECT_EQ(exponent, c.exponent);
    EXPECT_EQ(mantissa, c.mantissa);
  }
}

// dbl2spec works on local variables and returns before its first assignment when the exponent is
// above 127, so a caller's values survive a refusal. The negative case shows that the limit
// applies to the magnitude.
TEST(Dbl2spec, FailureLeavesTheOutputsUnset) {
  for (double x : {std::ldexp(1.0, 127), DBL_MAX, -DBL_MAX}) {
    int exponent = 12345;
    uint32_t mantissa = 0xDEADBEEF;
    EXPECT_FALSE(dbl2spec(x, exponent, mantissa)) << x;
    EXPECT_EQ(exponent, 12345);
    EXPECT_EQ(mantissa, 0xDEADBEEFu);
  }
}

TEST(Dbl2spec, SignBitIsAlwaysClearAndExponentByteInRange) {
  // A sweep over the magnitudes the floating form holds.
  for (int e = -127; e <= 127; ++e) {
    // Each m lies in [0.5, 1), so `e` is already the normalised exponent and the byte must be e +
    // 128, from 1 to 255 over the sweep. 0.9999999999 is above 1 - 2^-33: its first 33 digits are
    // all ones, the case in which the word is not rounded up and no carry may reach the exponent.
    for (double m : {0.5, 0.6180339887, 0.75, 0.9999999999}) {
      const double x = std::ldexp(m, e);
      // 0.5 * 2^1 is 1, for example, and would give exponent byte 0. Whole numbers above 65535
      // stay in the sweep because they take the floating form.
      if (x == std::trunc(x) && x <= 65535) continue;  // the short form
      SCOPED_TRACE(x);
      // The sign must leave no trace in either output.
      for (double v : {x, -x}) {
        int exponent = -1;
        uint32_t mantissa = 0;
        ASSERT_TRUE(dbl2spec(v, exponent, mantissa));
        EXPECT_EQ(mantissa & 0x80000000u, 0u);
        EXPECT_EQ(exponent, e + 128);
      }
    }
  }
}

TEST(FormValue, ReadsBackWhatNumberFormWrites) {
  // The form keeps 32 binary digits, so a value with fewer comes back exactly.
  for (double x : {0.0, 1.0, 65535.0, 65536.0, 0.5, 1e-38, 1.5e38, 123.456, 2.5e-3}) {
    SCOPED_TRACE(x);
    NumberForm form{};
    ASSERT_TRUE(number_form(x, form));
    const std::optional<double> back = form_value(form);
    // The optional has to hold a value before it is dereferenced below.
    ASSERT_TRUE(back);
    // Rounding m to 32 digits moves it by at most 2^-33, or by less than 2^-32 when an all-ones
    // word is kept. As m is at least 0.5, the tolerance of 2^-31 relative to x covers both. For x
    // = 0 the tolerance is 0, so the result must be exact.
    EXPECT_NEAR(*back, x, x * 0x1p-31);
  }
  // Signed forms, which the converter never writes but the Spectrum reads.
  const NumberForm minus_one{0x00, 0xFF, 0xFF, 0xFF, 0x00};
  // Exponent byte 0x80 means 2^0. The leading one is implied, so the magnitude is 0.5, and bit 7
  // of byte 1 only makes it negative.
  const NumberForm minus_half{0x80, 0x80, 0x00, 0x00, 0x00};
  // Exponent byte 0 selects the short form, where a sign byte of 01 has no meaning and gives no
  // value.
  const NumberForm bad_sign{0x00, 0x01, 0x05, 0x00, 0x00};
  // FF FF is 65535, and the sign byte FF subtracts 65536, which leaves -1. An empty optional
  // compares unequal to a number, so this checks presence and value at once.
  EXPECT_EQ(form_value(minus_one), -1.0);
  EXPECT_EQ(form_value(minus_half), -0.5);
  EXPECT_FALSE(form_value(bad_sign));
}

/// Puts `text` into a fresh conversion's `linebuf` and calls `read` at index 1.
/// Returns the value and sets `end` to the read position (relative to the
/// text) or `error` to the message.
uint32_t read_bin(std::string_view text, uint32_t (*read)(const LineView&, size_t&), size_t& end,
                  std::string& error, int srcline = 1) {
  auto conv = testutil::make_conversion();
  // Set before the view is taken, since the "line N" of an error message is expected to show this
  // number.
  conv->lines.srcline = srcline;
  size_t pos = load_line(conv->lines, text);
  // Callers reuse one string for several reads, so an old message must not outlive a successful
  // one.
  error.clear();
  try {
    const uint32_t value = read(conv->lines.line_view(), pos);
    // The text starts at index 1 of the buffer, so taking 1 off turns the buffer index into an
    // offset in the text.
    end = pos - 1;
    return value;
  } catch (const Error& e) {
    // On a fault `end` keeps its former value and the result is 0, which is also a valid reading;
    // callers tell the two apart by `error`.
    error = e.what();
    return 0;
  }
}

// Covers where reading stops and how values wrap. "12" stops before the 2. A 1 with 32 zeros is
// 2^32 and wraps to 0; 0x123456789 loses its top digit and gives 0x23456789. "0x" at the end of
// the line is a complete literal of value 0 and length 2. Blanks passed over count towards `end`,
// so "  \t101" ends at 6.
TEST(GrokBinary, Values) {
  struct Case {
    std::string text;
    uint32_t value;
    size_t end;  ///< read position after the call, from the start of the text
  };
  const Case cases[] = {
      {"101", 5, 3},
      {"0000", 0, 4},
      {"1", 1, 1},
      {"0", 0, 1},
      {"12", 1, 1},
      {"101:", 5, 3},
      {"  \t101", 5, 6},
      {"0x1F", 31, 4},
      {"0X1f", 31, 4},
      {"1x1F", 31, 4},
      {"1X1F", 31, 4},
      {"0x", 0, 2},
      {"0xfg", 15, 3},
      {"0x0", 0, 3},
      {"0xAbCdEf", 0xABCDEF, 8},
      {"0xFFFFFFFF", 0xFFFFFFFFu, 10},
      {"1" + std::string(32, '0'), 0, 33},
      {std::string(32, '1'), 4294967295u, 32},
      {std::string(33, '1'), 4294967295u, 33},
      {"10" + std::string(31, '0') + "1", 1, 34},
      {"0x123456789", 0x23456789u, 11},
      {"0x100000000", 0, 11},
      // Digits after a leading zero are still binary.
      {"00101", 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    size_t end = 0;
    std::string error;
    const uint32_t value = read_bin(c.text, grok_binary, end, error);
    // Checked along with the value because a thrown fault would also return 0, which several cases
    // expect.
    EXPECT_EQ(error, "");
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(end, c.end);
  }
}

// The first character decides between the messages: without a binary digit there, the x is never
// looked at, so "x1" is a bad BIN number. After the x any byte but a hexadecimal digit or the
// line's end is a fault, a blank included.
TEST(GrokBinary, Messages) {
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"2", "line 7: bad BIN number"},
      {"-1", "line 7: bad BIN number"},
      {"+1", "line 7: bad BIN number"},
      {".5", "line 7: bad BIN number"},
      {"", "line 7: bad BIN number"},
      {"x1", "line 7: bad BIN number"},
      {"0x:", "line 7: bad BIN 0x... number"},
      {"0x 1F", "line 7: bad BIN 0x... number"},
      {"1xG", "line 7: bad BIN 0x... number"},
      {"0X-1", "line 7: bad BIN 0x... number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    size_t end = 0;
    std::string error;
    read_bin(c.text, grok_binary, end, error, 7);
    EXPECT_EQ(error, c.error);
  }
}

// The reader beneath grok_binary, which returns its fault instead of throwing. It skips no blanks,
// so " 1" fails here although grok_binary accepts leading blanks. With a fault the length is 0
// even after an x, because the two bytes of the prefix are added only on success.
TEST(ReadBinary, ReportsWhatItReadOrWhyItFailed) {
  struct Case {
    std::string text;
    uint32_t value;
    size_t length;
    const char* fault;  ///< or null
  };
  const Case cases[] = {
      {"101:", 5, 3, nullptr},
      {"12", 1, 1, nullptr},
      {"0x1F;", 31, 4, nullptr},
      {"1X1f", 31, 4, nullptr},
      {"0x", 0, 2, nullptr},
      {"0x123456789", 0x23456789u, 11, nullptr},
      {"", 0, 0, "bad BIN number"},
      {" 1", 0, 0, "bad BIN number"},
      {"2", 0, 0, "bad BIN number"},
      {".5", 0, 0, "bad BIN number"},
      {"0x:", 0, 0, "bad BIN 0x... number"},
      {"0x 1F", 0, 0, "bad BIN 0x... number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // c_str() supplies the terminating NUL at which the digit loops stop.
    const BinaryRead read = read_binary(reinterpret_cast<const uint8_t*>(c.text.c_str()));
    EXPECT_EQ(read.value, c.value);
    EXPECT_EQ(read.length, c.length);
    // Compared as strings, since comparing the pointers would compare addresses. Null is replaced
    // by "none" first because a std::string cannot be built from a null pointer.
    EXPECT_EQ(read.fault == nullptr ? std::string("none") : std::string(read.fault),
              c.fault == nullptr ? std::string("none") : std::string(c.fault));
  }
}

// grok_hex moves two bytes on without a check and then reads digits, so "7q10" gives 0x10 = 16.
// Its caller must already know that an x stands there.
TEST(GrokHex, StartsOnTheDigitBeforeTheX) {
  size_t end = 0;
  std::string error;
  EXPECT_EQ(read_bin("0x2A;", grok_hex, end, error), 42u);
  EXPECT_EQ(error, "");
  EXPECT_EQ(end, 4u);
  // grok_hex itself does not look at the digit or the x it skips.
  EXPECT_EQ(read_bin("7q10", grok_hex, end, error), 16u);
  EXPECT_EQ(end, 4u);
  read_bin("0xz", grok_hex, end, error, 3);
  EXPECT_EQ(error, "line 3: bad BIN 0x... number");
}

/// read_decimal over a NUL-terminated copy of `text`.
double decimal(std::string_view text, size_t& length) {
  // A string_view need not end in a NUL, and read_decimal has no length to stop at, so it gets a
  // terminated copy.
  std::string copy(text);
  return read_decimal(reinterpret_cast<const uint8_t*>(copy.c_str()), length);
}

// Length and value are checked apart because they can cover different stretches of text: in "2e+"
// the 'e' and its sign belong to the literal, making the length 3, while the value comes from "2"
// alone.
TEST(ReadDecimal, ExtentAndValue) {
  struct Case {
    std::string text;
    size_t length;
    double value;  ///< the magnitude
  };
  // When the value is out of range, its decimal order picks the result. For "0.", 350 zeros and
  // "1e700" there is 1 digit before the point and the first non-zero digit has index 351, so the
  // order is 1 - 351 - 1 + 700 = 349 and the result is the largest double. For 400 zeros and
  // "1e-330" the order is 401 - 400 - 1 - 330 = -330, which gives 0.
  const Case cases[] = {
      {"1", 1, 1.0},
      {"10", 2, 10.0},
      {"1.5", 3, 1.5},
      {"-1.5", 4, 1.5},
      {"+7", 2, 7.0},
      {"1e5", 3, 100000.0},
      {"1E5", 3, 100000.0},
      {"1e+5", 4, 100000.0},
      {"1e-5", 4, 1e-5},
      {"1.5e3x", 5, 1500.0},
      {"2e", 2, 2.0},
      {"2E", 2, 2.0},
      {"2e+", 3, 2.0},
      {"2e-", 3, 2.0},
      {"2e-:", 3, 2.0},
      {"1.", 2, 1.0},
      {".5", 2, 0.5},
      {"-.5", 3, 0.5},
      {"+.5", 3, 0.5},
      {"1.2.3", 3, 1.2},
      {".3", 2, 0.3},
      {"1..2", 2, 1.0},
      {"1 000", 1, 1.0},
      {"000", 3, 0.0},
      {"0x1F", 1, 0.0},
      {"12abc", 2, 12.0},
      {"1e5e5", 3, 100000.0},
      {"1.e2", 4, 100.0},
      {".5e1", 4, 5.0},
      {"1e0", 3, 1.0},
      {"007", 3, 7.0},
      {"1e--5", 3, 1.0},
      {"5-1", 1, 5.0},
      {"1e400", 5, DBL_MAX},
      {"-1e400", 6, DBL_MAX},
      {"1e-400", 6, 0.0},
      {"1e99999999999999999999", 22, DBL_MAX},
      {"1e-99999999999999999999", 23, 0.0},
      {"0e99999999999999999999", 22, 0.0},
      {"1" + std::string(400, '0'), 401, DBL_MAX},
      {"0." + std::string(400, '0') + "1", 403, 0.0},
      {"0." + std::string(400, '0') + "1e400", 407, 0.1},
      {std::string(400, '0') + "1e-400", 406, 0.0},
      {"0." + std::string(52, '0') + "1e53", 58, 1.0},
      // Out of range either way: leading zeros do not make a value big, nor
      // do zeros after the point make it small.
      {std::string(400, '0') + "1e-330", 406, 0.0},
      {"0." + std::string(350, '0') + "1e700", 357, DBL_MAX},
      {"1.7976931348623157e308", 22, DBL_MAX},
      {"1.7976931348623159e308", 22, DBL_MAX},
      // Below the smallest subnormal it is 0; a subnormal stays a subnormal.
      {"1e-320", 6, 1e-320},
      {"3e-324", 6, std::numeric_limits<double>::denorm_min()},
      {"2e-324", 6, 0.0},
      {"1e-330", 6, 0.0},
  };
  for (const Case& c : cases) {
    // Some texts run to over 400 characters, so the trace shows only their start.
    SCOPED_TRACE(c.text.substr(0, 40));
    size_t length = 0;
    const double value = decimal(c.text, length);
    EXPECT_EQ(length, c.length);
    EXPECT_EQ(value, c.value);
    // -0.0 == 0.0 holds, so the comparison above would not notice a negative zero.
    EXPECT_FALSE(std::signbit(value));
  }
}

TEST(ReadDecimal, ManyDigitsAreCorrectlyRounded) {
  // The compiler rounds a floating literal correctly; read_decimal must
  // agree digit for digit, however many digits there are.
  struct Case {
    const char* text;
    double value;
  };
  // 9007199254740993 is 2^53 + 1, midway between two doubles, and goes to the even one; a single 1
  // far behind the point tips it up to 9007199254740994. 2.4703282292062328e-324 is just over half
  // the smallest subnormal and so rounds up to it, not down to 0.
  const Case cases[] = {
      {"0.1000000000000000055511151231257827021181583404541015625",
       0.1000000000000000055511151231257827021181583404541015625},
      {"9007199254740993", 9007199254740993.0},  // half-way: to even, 2^53
      {"9007199254740993.0000000000000000000001", 9007199254740994.0},
      {"9007199254740995", 9007199254740996.0},
      {"123456789012345678901234567890", 123456789012345678901234567890.0},
      {"3.14159265358979323846264338327950288419716939937510582097494459",
       3.14159265358979323846264338327950288419716939937510582097494459},
      {"2.2250738585072011e-308", 2.2250738585072011e-308},
      {"4.9406564584124654e-324", 4.9406564584124654e-324},
      {"2.4703282292062328e-324", 4.9406564584124654e-324},
      {"1.00000000000000011102230246251565404236316680908203125",
       1.00000000000000011102230246251565404236316680908203125},  // half-way: to even, 1
      {"1.00000000000000011102230246251565404236316680908203126",
       1.00000000000000011102230246251565404236316680908203126},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    size_t length = 0;
    EXPECT_EQ(decimal(c.text, length), c.value);
    // Each text is one literal from end to end, so every character must be consumed, however
    // little the last digits weigh.
    EXPECT_EQ(length, std::strlen(c.text));
  }
  // These two check the reference itself: a compiler that did not round half-way literals to even,
  // or that dropped late digits, would make the expected values above meaningless.
  EXPECT_EQ(9007199254740993.0, 9007199254740992.0) << "the compiler's literal is the reference";
  EXPECT_NE(1.00000000000000011102230246251565404236316680908203126, 1.0);
}

}  // namespace
}  // namespace tapeloom
