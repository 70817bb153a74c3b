// The exact listing of a line body: bodies that only it gives back, each
// with the text it writes, converted back by the converter to the very
// bytes; and bodies that no source gives, with the reason.

#include "list/exact_body.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "list/round_trip.h"
#include "list/test_bytes.h"

namespace tapeloom::list {
namespace {

using namespace test_bytes;

class ExactBodyTest : public ::testing::Test {
 protected:
  ExactBody list(const Bytes& body, ExactStyle style = ExactStyle::readable) {
    return list_body_exactly(body, *scratch_, kMaxLineText - 3, style);
  }

  /// The difference the converter finds between `text` as line 10 and
  /// `body`; empty when they are the same.
  std::string difference(const std::string& text, const Bytes& body) {
    return compare_line(reconverter_, "10 " + text + "\n", record(10, body));
  }

  std::unique_ptr<tapeloom::LineBuffers> scratch_ = std::make_unique<tapeloom::LineBuffers>();
  Reconverter reconverter_;
};

TEST_F(ExactBodyTest, BodiesOnlyItGivesBack) {
  const struct {
    const char* what;
    Bytes body;
    std::string text;
  } cases[] = {
      {"keyword codes in the comment, and a 'rem' inside a name before it",
       cat({k("let"), b("PREMIUM="), lit("1", 1), b(":"), k("rem"), k("print"), b("IT")}),
       "LET PR\tEMIUM=1:REM \xF5IT"},
      {"colour codes in a string", cat({k("print"), b("\""), Bytes{0x10, 0x02}, b("red\"")}),
       "PRINT \"\x10\x02red\""},
      {"a tab and byte 1 in a string, as unknown escapes", cat({b("\""), Bytes{0x09, 0x01}, b("\"")}),
       "\"\\\t\\\x01\""},
      {"a quote that opens no string before numbers", cat({k("print"), b("\""), lit("1", 1), b(";\""), lit("2", 2)}),
       "PRINT \\\"1;\\\"2"},
      {"a quote that closes no string before a blank", cat({b("\"a\"b c\"")}), "\\\"a\"b c\""},
      {"keyword codes between quotes, which the old search took a minute over",
       cat({b("\""), k("print"), b("at\""), k("print"), b("at\""), k("print"), b("at")}),
       "\"\xF5" "at\"PRINT a\tt\"\xF5" "at"},
      {"REM as a byte, not starting a comment", cat({k("rem"), lit("1", 1), Bytes{0x09}}), "\\\xEA" "1\\\t"},
      {"a DEF FN head without slots", cat({k("def fn"), b("f(x)=x")}), "\\\xCE" "f(x)=x"},
      {"a DEF FN head with its slots", cat({k("def fn"), b("f(x"), slot(), b(",y$"), slot(), b(")=x")}),
       "DEF FN f(x,y$)=x"},
      {"a digit that starts no literal, and one after a name", cat({b("5a1")}), "\\5a1"},
      {"literals right after names, which no blank parts from them: the names' last characters as byte escapes",
       cat({k("print"), b("a"), lit("1", 1), b(";a1"), lit("2", 2), b(";"), Bytes{0x90}, b("7"), lit("1", 1),
            b(";"), Bytes{0x91}, lit("5", 5)}),
       "PRINT \\{97}1;a\\12;\\a\\71;\\{145}5"},
      {"a literal after a name that can start a digit later: that digit's unknown escape ends the name",
       cat({k("print"), b("a0"), lit("00", 0), b(";b1"), lit("2", 2)}), "PRINT a\\000;b\\12"},
      {"BIN before a binary literal and before a decimal one",
       cat({k("bin"), lit("101", 5), b(":"), k("bin"), lit("101", 101)}), "BIN 101:\\{196}101"},
      {"a BIN literal before a digit it does not read, and before an x it would",
       cat({k("bin"), lit("0", 0), lit("2", 2), b(":"), k("bin"), lit("0", 0), b("x")}), "BIN 02:BIN 0\\{120}"},
      {"literals parted from what would run into them", cat({lit("1", 1), b("e"), lit("2e+", 2), lit("63", 63)}),
       "1\\{101}\\2\\{101}\\{43}\\{14}\\{0}\\{0}\\{2}\\{0}\\{0}63"},
      {"literals that start later than they could, so that nothing parts them from a name",
       cat({b("ke+"), lit("033", 33), b(":n2"), lit("000.5", 0.5), b(":n"), lit("000000000000000000.5", 0.5)}),
       "ke+033:n2000.5:n000000000000000000.5"},
      {"a blank inside the comment", cat({k("rem"), b(" two  blanks")}), "REM  two  blanks"},
      {"a backslash at the end", cat({b("a\\")}), "a\\\\\t"},
      {"a line feed, a NUL and a carriage return, as byte escapes",
       cat({b("a"), Bytes{0x0A}, b("\""), Bytes{0x00, 0x0D}, b("\"")}), "a\\{10}\"\\{0}\\{13}\""},
      {"a hidden number other than its text's: its zeros as byte escapes", cat({k("print"), b("0"), form(23760)}),
       "PRINT \\0\x0E\\{0}\\{0}FORMAT \\\\\\{0}"},
      {"raw keyword codes that would be read as the UTF-8 of the copyright sign",
       cat({b("\""), Bytes{0xC2, 0xA9}, b("\"")}), "\"\xC2\\\xA9\""},
      {"digits after a graphic, which continue its name: cheaper outside the string a quote could open",
       cat({b("\""), Bytes{0x90}, b("33333333333333333333+"), lit("5", 5)}), "\\\"\\a33333333333333333333+5"},
      {"a quote that closes no string, in one before a number",
       cat({k("print"), b("\"a b\";\""), lit("1", 1), b(";\"c d\"")}), "PRINT \"a b\\\";\"1;\"c d\""},
      {"a line feed after REM, which then starts no comment", cat({k("rem"), b("a"), Bytes{0x0A}}),
       "\\\xEA" "a\\{10}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ExactBody listed = list(c.body);
    ASSERT_TRUE(listed.ok) << listed.reason;
    EXPECT_EQ(listed.text, c.text);
    EXPECT_EQ(difference(listed.text, c.body), "");
    // With every keyword as its raw code, a shorter form, too, and with the
    // tokeniser cut off early.
    const ExactBody raw = list(c.body, ExactStyle::raw);
    ASSERT_TRUE(raw.ok) << raw.reason;
    EXPECT_LE(raw.text.size(), listed.text.size());
    EXPECT_EQ(difference(raw.text, c.body), "");
    const ExactBody cut = list(c.body, ExactStyle::raw_cut);
    ASSERT_TRUE(cut.ok) << cut.reason;
    EXPECT_EQ(difference(cut.text, c.body), "");
  }
}

// The converter reads a number across blanks and stores a BIN with no
// digits as BIN and the form of 0. Bodies it writes so, and older ones it no
// longer makes from the plain text: each listed byte for byte in every style.
TEST_F(ExactBodyTest, NumbersReadAcrossBlanksAndBinWithoutDigits) {
  const struct {
    const char* what;
    Bytes body;
    std::string text;
  } cases[] = {
      {"BIN with no digits, as the converter stores it", cat({k("print"), k("bin"), slot()}), "PRINT BIN"},
      {"BIN with no digits before a colon and a point", cat({k("bin"), slot(), b(":"), k("bin"), slot(), b(".")}),
       "BIN :BIN ."},
      {"BIN with no digits before digits that start later", cat({k("bin"), slot(), lit("05", 5)}), "BIN \\05"},
      {"BIN with no digits before a literal that starts there", cat({k("bin"), slot(), lit("5", 5)}),
       "\\{196}\x0E\\{0}\\{0}\\{0}\\{0}\\{0}5"},
      {"BIN with no digits before a point literal", cat({k("bin"), slot(), lit(".5", 0.5)}),
       "\\{196}\x0E\\{0}\\{0}\\{0}\\{0}\\{0}.5"},
      {"a BIN code before a form other than 0", cat({k("bin"), form(5)}), "\\{196}\x0E\\{0}\\{0}\x05\\{0}\\{0}"},
      {"a bare BIN code", Bytes{0xC4}, "\\{196}"},
      {"a bare BIN code between letters", b("a\xC4" "b"), "a\\{196}b"},
      {"a bare BIN code between keywords", cat({k("print"), k("bin"), k("to")}), "PRINT \\{196}TO"},
      {"a bare BIN code between dollars", b("a$\xC4$"), "a$\\{196}$"},
      {"a BIN code before a decimal literal", cat({k("bin"), lit("2", 2), b(":"), k("bin"), lit("12", 12)}),
       "\\{196}2:\\{196}12"},
      {"a literal before one that starts later", cat({lit("1", 1), lit("000", 0)}), "1\\000"},
      {"a literal before one that cannot start later", cat({lit("1", 1), lit("2", 2)}),
       "\\1\\{14}\\{0}\\{0}\\{1}\\{0}\\{0}2"},
      {"an e between literals", cat({lit("1", 1), b("e"), lit("5", 5)}), "1\\{101}5"},
      {"a point before a literal", cat({b(":."), lit("5", 5)}), ":\\{46}5"},
      {"a point after a literal ending in one, before a literal", cat({lit("1.", 1), b("."), lit("2", 2)}),
       "1.\\{46}2"},
      {"a point before digits that start later", cat({b(":.0"), lit("73", 73)}), ":.\\073"},
      {"a sign after BIN's form of 0, before digits that start later", cat({k("bin"), slot(), b("-05"), form(5)}),
       "BIN \\-05"},
      {"a sign after BIN's form of 0, before its literal's digit", cat({k("bin"), slot(), b("-5"), form(5)}),
       "BIN \\-5"},
      {"a literal before a signed one that starts later", cat({lit("2e", 2), lit("-10", 10)}), "2e\\-10"},
      {"a BIN literal before one it would read on into", cat({k("bin"), lit("1", 1), lit("0", 0)}),
       "\\{196}\\1\\{14}\\{0}\\{0}\\{1}\\{0}\\{0}0"},
      {"a BIN literal before an x", cat({k("bin"), lit("0", 0), b("x")}), "BIN 0\\{120}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ExactBody listed = list(c.body);
    ASSERT_TRUE(listed.ok) << listed.reason;
    EXPECT_EQ(listed.text, c.text);
    EXPECT_EQ(difference(listed.text, c.body), "");
    for (const ExactStyle style : {ExactStyle::raw, ExactStyle::raw_cut}) {
      const ExactBody raw = list(c.body, style);
      ASSERT_TRUE(raw.ok) << raw.reason;
      EXPECT_EQ(difference(raw.text, c.body), "") << raw.text;
    }
  }
}

TEST_F(ExactBodyTest, ShortStylesLeaveOutWhatNothingNeeds) {
  // What a full line cannot spare: the blank after REM, which goes with the
  // keyword, is needed only before a letter and a blank of the comment; a
  // graphic's escape keeps the digits after it a name's, which matters only
  // outside a string.
  const struct {
    const char* what;
    Bytes body;
    std::string text;
  } cases[] = {
      {"REM before a mark", cat({k("rem"), b("!a")}), "REM!a"},
      {"REM before a letter", cat({k("rem"), b("a")}), "REM a"},
      {"REM before a blank", cat({k("rem"), b(" a")}), "REM  a"},
      {"REM before an 8-bit byte", cat({k("rem"), Bytes{0xA0}, b("b")}), "REM\xA0" "b"},
      {"a graphic before a digit in a string", cat({b("\""), Bytes{0x90}, b("0\"")}), "\"\x90" "0\""},
      {"a graphic before a digit outside one", cat({b("a"), Bytes{0x90}, b("0")}), "a\\a0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ExactBody listed = list(c.body, ExactStyle::raw);
    ASSERT_TRUE(listed.ok) << listed.reason;
    EXPECT_EQ(listed.text, c.text);
    EXPECT_EQ(difference(listed.text, c.body), "");
  }
}

TEST_F(ExactBodyTest, ALaterRemStartsTheCommentWhereThatIsShorter) {
  // From the first REM on, the comment must hold the hidden number of 1.1
  // as its six bytes; with none, the blanks are byte escapes. Started at
  // the second REM, the line fits in 15 characters. The short styles look
  // for that.
  const Bytes body = cat({k("rem"), lit("1.1", 1.1), b(":"), k("rem"), b("a b c")});
  EXPECT_GT(list(body).text.size(), 15u);
  const ExactBody listed = list_body_exactly(body, *scratch_, 15, ExactStyle::raw);
  ASSERT_TRUE(listed.ok) << listed.reason;
  EXPECT_EQ(listed.text, "\\\xEA" "1.1:REM a b c");
  EXPECT_EQ(difference(listed.text, body), "");
}

TEST_F(ExactBodyTest, TightLinesTakeTheShorterWayOfTheSource) {
  // Where the room is tight, forms that the source could have typed:
  // - the first quote "\{34}", which the tokeniser does not see, so that
  //   it is inside a string at the raw REM and the comment needs no tabs
  //   (typing it "\"" and REM costs more: a tab before REM, a blank after),
  //   also where a later REM code stands outside the tokeniser's string
  //   and the letters after it need no tabs, so that no REM cuts there,
  //   or where the comment starts at a raw REM outside its string and a
  //   quote in it hides the rest;
  // - digits after a name as more of the name, their number's marker and
  //   form typed as they stand: the form of 131666666 holds a quote, which
  //   opens the string that the digits and blank after it want, cheaper
  //   than the name's letter as its byte escape and the rest outside one;
  //   each such literal is weighed on its own, then two neighbours
  //   together, and one whose form holds a quote is typed so after no name
  //   too.
  const auto text_of = [](const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); };
  const struct {
    const char* what;
    Bytes body;
    std::string text;
  } cases[] = {
      {"a quote the tokeniser does not see",
       cat({b("\""), lit("1", 1), b("bt\"sp"), k("rem"), b("c PRINT:PRINT:PRINT:PRINT")}),
       "\\{34}1bt\"sp\xEA" "c PRINT:PRINT:PRINT:PRINT"},
      {"a quote the tokeniser does not see, with a later REM code outside its string that needs no cut",
       cat({b("\""), lit("1", 1), b("bt\"sp"), k("rem"), b("c PRINT PRINT PRINT PRINT \"sp"), k("rem"), b("c")}),
       "\\{34}1bt\"sp\xEA" "c PRINT PRINT PRINT PRINT \"sp\xEA" "c"},
      {"a quote the tokeniser does not see, so that it is outside a string at the raw REM and inside one later",
       cat({b("\""), lit("1", 1), b("ab"), k("rem"), b("c \"sp"), k("rem"), b("c PRINT PRINT PRINT PRINT")}),
       "\\{34}1ab\xEA" "c \"sp\xEA" "c PRINT PRINT PRINT PRINT"},
      {"digits after a name with their form typed",
       cat({b("E"), lit("131666666", 131666666), b("000 000")}),
       text_of(cat({b("E131666666"), form(131666666), b("000 000")}))},
      {"only the one of two such literals whose typed form helps",
       cat({b("E"), lit("131666666", 131666666), b("0 0 0 0\":b"), lit("1", 1)}),
       text_of(cat({b("E131666666"), form(131666666), b("0 0 0 0\":\\{98}1")}))},
      {"two such literals typed together, the quote of the second closing the string of the first",
       cat({b("E"), lit("131666666", 131666666), b("0 0 0 0 0,x"), lit("131666666", 131666666), b(":a="), lit("1", 1),
            b(":b="), lit("1", 1)}),
       text_of(cat({b("E131666666"), form(131666666), b("0 0 0 0 0,x131666666"), form(131666666), b(":a=1:b=1")}))},
      {"a literal in a string that a typed form opened, its own form's quote closing it",
       cat({form(131666666), b("0 0 0 0 0,"), lit("131666666", 131666666), b(":a="), lit("1", 1)}),
       text_of(cat({form(131666666), b("0 0 0 0 0,131666666"), form(131666666), b(":a=1")}))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ExactBody listed = list_body_exactly(c.body, *scratch_, c.text.size(), ExactStyle::raw);
    ASSERT_TRUE(listed.ok) << listed.reason;
    EXPECT_EQ(listed.text, c.text);
    EXPECT_EQ(difference(listed.text, c.body), "");
  }
}

TEST_F(ExactBodyTest, NoRawBytesThatWouldBeReadAsOneUtf8Character) {
  // C2 A9 would be read as the UTF-8 of the copyright sign: outside a
  // comment an escape keeps A9 a byte of its own; in one, where escapes are
  // not decoded, a tab, which the converter drops after decoding. E2 96 88
  // would be the full block: the block graphic 88 is typed as the UTF-8 of
  // its own quadrant, one character as the converter counts.
  const struct {
    Bytes body;
    std::string text;
  } cases[] = {
      {cat({b("a"), Bytes{0xC2, 0xA9}}), "a\xC2\\\xA9"},
      {cat({k("rem"), Bytes{0xC2, 0xA9}}), "REM\xC2\t\xA9"},
      {cat({k("rem"), Bytes{0xE2, 0x96, 0x9D}}), "REM\xE2\x96\t\x9D"},
      {cat({k("rem"), Bytes{0xE2, 0x96, 0x88}}), "REM\xE2\x96\xE2\x96\x96"},
      {cat({b("a"), Bytes{0xE2, 0x96, 0x88}}), "a\xE2\x96\xE2\x96\x96"},
  };
  for (const auto& c : cases) {
    const ExactBody listed = list(c.body, ExactStyle::raw);
    ASSERT_TRUE(listed.ok) << listed.reason;
    EXPECT_EQ(listed.text, c.text);
    EXPECT_EQ(difference(listed.text, c.body), "");
  }
}

TEST_F(ExactBodyTest, BlanksOutsideStringsAreByteEscapes) {
  // Once bodies that no source gave: a blank no quote can place in a
  // string, one in a hidden number no literal gives, and a comment that
  // cannot stay one (the tab would be dropped), listed without it.
  const struct {
    const char* what;
    Bytes body;
  } cases[] = {
      {"a blank before any quote or REM", cat({k("print"), b(" a")})},
      {"a DEF FN slot holding a value with a blank in it", cat({k("def fn"), b("f(x"), form(2.5), b(")=x")})},
      {"a tab in the comment after a blank", cat({k("rem"), b(" a\tb")})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const ExactStyle style : {ExactStyle::readable, ExactStyle::raw, ExactStyle::raw_cut}) {
      const ExactBody listed = list(c.body, style);
      ASSERT_TRUE(listed.ok) << listed.reason;
      EXPECT_NE(listed.text.find("\\{32}"), std::string::npos) << listed.text;
      EXPECT_EQ(difference(listed.text, c.body), "") << listed.text;
    }
  }
}

}  // namespace
}  // namespace tapeloom::list
