// The keyword tokeniser, with the rule for texts ending in '#' or '$':
// the bytes of the body after tokenise_keywords and restore_rem.

#include "translate/tokenise.h"

#include <gtest/gtest.h>

#include <string>

#include "translate/keywords.h"
#include "translate/test_util.h"

namespace tapeloom {
namespace {

using testutil::Bytes;
using testutil::hex_norm;
using testutil::hex_of;

/// Tokenises `text` as a body at index 1 of `linebuf`; returns the body's
/// bytes (its length never changes) and, through `remptr`, where a REM
/// comment was cut off (or LineBuffers::kNoRem). With `restore`, restore_rem runs.
Bytes tokenised(std::string_view text, size_t* remptr = nullptr, bool restore = true,
                std::string* shadow = nullptr) {
  auto conv = testutil::make_conversion();
  const size_t body = load_line(conv->lines, text);
  tokenise_keywords(conv->lines, body);
  if (remptr != nullptr) *remptr = conv->lines.remptr;
  if (shadow != nullptr) {
    shadow->assign(reinterpret_cast<const char*>(conv->lines.lcasebuf.data()));
  }
  if (restore) restore_rem(conv->lines);
  EXPECT_EQ(conv->lines.linebuf[0], ' ');
  EXPECT_EQ(conv->lines.linebuf[body + text.size()], 0) << "the line's own NUL moved";
  return Bytes(conv->lines.linebuf.begin() + body, conv->lines.linebuf.begin() + body + text.size());
}

/// The text's own bytes as hexadecimal, for cases that stay unchanged.
std::string same(std::string_view text) { return hex_of(testutil::bytes_of(text)); }

struct Case {
  std::string_view text;
  std::string expected;  ///< hexadecimal
};

template <size_t N>
void check_all(const Case (&cases)[N]) {
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(hex_of(tokenised(c.text)), hex_norm(c.expected));
  }
}

TEST(TokeniseKeywords, ThePartsByteExamples) {
  const Case cases[] = {
      {"BIN 101", "01 01 01 C4 31 30 31"},
      {"BIN101", "01 01 C4 31 30 31"},
      {"GOTO 10", "EC 01 01 01 01 31 30"},
      // The Overview's road of one line.
      {"PRINT 1", "F5 01 01 01 01 01 31"},
      // BIN moves onto the last of several blanks; a tab is not consumed.
      {"BIN   101", "01 01 01 01 01 C4 31 30 31"},
      {"BIN\t101", "01 01 C4 09 31 30 31"},
      {"PRINT\tAT 1", "F5 01 01 01 01 09 AC 01 01 31"},
      {"BIN", "01 01 C4"},
      {"BINARY", same("BINARY")},
  };
  check_all(cases);
}

TEST(TokeniseKeywords, AnyLetterCase) {
  const Case cases[] = {
      {"GO TO", "EC 01 01 01 01"}, {"Go To", "EC 01 01 01 01"}, {"GOTO", "EC 01 01 01"},
      {"goto", "EC 01 01 01"},     {"pRiNt", "F5 01 01 01 01"}, {"Chr$", "C2 01 01 01"},
  };
  check_all(cases);
}

TEST(TokeniseKeywords, KeywordOrder) {
  const Case cases[] = {
      {"VAL$", "AE 01 01 01"},
      {"VAL", "B0 01 01"},
      {"VAL$ VAL", "AE 01 01 01 01 B0 01 01"},
      {"RANDOMIZE", "F9 01 01 01 01 01 01 01 01"},
      {"RANDOMISE", "F9 01 01 01 01 01 01 01 01"},
      {"GO SUB", "ED 01 01 01 01 01"},
      {"GOSUB", "ED 01 01 01 01"},
      {"CLOSE #", "D4 01 01 01 01 01 01"},
      {"CLOSE#", "D4 01 01 01 01 01"},
      {"OPEN #", "D3 01 01 01 01 01"},
      {"OPEN#", "D3 01 01 01 01"},
      {"DEF FN", "CE 01 01 01 01 01"},
      {"DEFFN", "CE 01 01 01 01"},
      {"LLIST", "E1 01 01 01 01"},
      {"LPRINT", "E0 01 01 01 01 01"},
      {"INKEY$", "A6 01 01 01 01 01"},
      {"ATTR", "AB 01 01 01"},
      {"FORMAT", "D0 01 01 01 01 01"},
      {"SPECTRUM", "A3 01 01 01 01 01 01 01"},
      {"PLAY", "A4 01 01 01"},
      {"INT", "BA 01 01"},
      {"INPUT", "EE 01 01 01 01"},
      {"LINE", "CA 01 01 01"},
      {"DATA", "E4 01 01 01"},
      {"CAT", "CF 01 01"},
      {"BORDER", "E7 01 01 01 01 01"},
      {"RESTORE", "E5 01 01 01 01 01 01"},
      {"STOP", "E2 01 01 01"},
      {"VERIFY", "D6 01 01 01 01 01"},
      {"SCREEN$", "AA 01 01 01 01 01 01"},
      {"COPY", "FF 01 01 01"},
      {"IN 254", "BF 01 01 32 35 34"},
      {"FN", "A8 01"},
      {"TO", "CC 01"},
      {"AT", "AC 01"},
      {"OR", "C5 01"},
      {"IF", "FA 01"},
      {"PI", "A7 01"},
      {"LN", "B8 01"},
  };
  check_all(cases);
}

TEST(TokeniseKeywords, LetterRule) {
  const Case cases[] = {
      {"GOTOXY", same("GOTOXY")},
      {"GOTO10", "EC 01 01 01 31 30"},
      {"XGOTO", same("XGOTO")},
      {"PRINTAT", same("PRINTAT")},
      {"PRINT AT", "F5 01 01 01 01 01 AC 01"},
      {"PRINTx", same("PRINTx")},
      {"REMARK", same("REMARK")},
      // GO  TO with two blanks or a tab: GO stays letters, TO alone is a keyword.
      {"GO  TO", "47 4F 20 20 CC 01"},
      {"GO\tTO", "47 4F 09 CC 01"},
      // Digits, '$', '_', '#' and signs are no letters.
      {"1PRINT2", "31 F5 01 01 01 01 32"},
      {"a$PRINT_", "61 24 F5 01 01 01 01 5F"},
      {"#PRINT#", "23 F5 01 01 01 01 23"},
      // Keyword codes and fillers already written are no letters either.
      {"CHR$PI", "C2 01 01 01 A7 01"},
      {"STEPTO", same("STEPTO")},
  };
  check_all(cases);
}

TEST(TokeniseKeywords, OperatorsBetweenLetters) {
  const Case cases[] = {
      {"A<>B", "41 C9 01 42"},
      {"A<=B", "41 C7 01 42"},
      {"A>=B", "41 C8 01 42"},
      {"A< >B", same("A< >B")},
      {"A< =B", same("A< =B")},
      {"A<>B AND C", "41 C9 01 42 20 C6 01 01 01 43"},
      // An operator code consumes the blanks after it like any keyword.
      {"A<> B", "41 C9 01 01 42"},
  };
  check_all(cases);
}

TEST(TokeniseKeywords, StreamKeywords) {
  const Case cases[] = {
      {"CLOSE #4", "D4 01 01 01 01 01 01 34"},
      {"CLOSE#4", "D4 01 01 01 01 01 34"},
      {"CLOSE  #4", same("CLOSE  #4")},
      {"OPEN #4,\"s\"", "D3 01 01 01 01 01 34 2C 22 73 22"},
  };
  check_all(cases);
}

TEST(TokeniseKeywords, DefFn) {
  const Case cases[] = {
      {"DEF FN A(X)=X", "CE 01 01 01 01 01 01 41 28 58 29 3D 58"},
      {"DEFFN A(X)=X", "CE 01 01 01 01 01 41 28 58 29 3D 58"},
      // A letter follows both DEF FN and FN: no keyword code at all.
      {"DEF FNA(X)=X", same("DEF FNA(X)=X")},
      {"PRINT FN A(1)", "F5 01 01 01 01 01 A8 01 01 41 28 31 29"},
  };
  check_all(cases);
}

TEST(TokeniseKeywords, HashAndDollarTextsBeforeALetter) {
  // The letter after a text ending in '#' or '$' is not tested;
  // the letter before it still is.
  const Case cases[] = {
      {"OPEN #s,\"s\"", "D3 01 01 01 01 01 73 2C 22 73 22"},
      {"OPEN#s", "D3 01 01 01 01 73"},
      {"CLOSE #s", "D4 01 01 01 01 01 01 73"},
      {"CLOSE#s", "D4 01 01 01 01 01 73"},
      {"CHR$c", "C2 01 01 01 63"},
      {"STR$c", "C1 01 01 01 63"},
      {"VAL$c", "AE 01 01 01 63"},
      {"SCREEN$x", "AA 01 01 01 01 01 01 78"},
      {"INKEY$x", "A6 01 01 01 01 01 78"},
      {"xCHR$c", same("xCHR$c")},
      {"xCHR$", same("xCHR$")},
      {"aOPEN #s", same("aOPEN #s")},
      // Texts ending in a letter keep the full rule.
      {"CHRc", same("CHRc")},
      {"PRINT CHR$c;STR$c", "F5 01 01 01 01 01 C2 01 01 01 63 3B C1 01 01 01 63"},
  };
  check_all(cases);
}

TEST(TokeniseKeywords, StringsAreNotTokenised) {
  const Case cases[] = {
      {"PRINT \"GO TO\"", "F5 01 01 01 01 01 22 47 4F 20 54 4F 22"},
      {"PRINT \"A\";AT 1", "F5 01 01 01 01 01 22 41 22 3B AC 01 01 31"},
      // A doubled quote closes and reopens the string: both sides stay text.
      {"PRINT \"TO\"\"TO\"", "F5 01 01 01 01 01 22 54 4F 22 22 54 4F 22"},
      // Nothing after an unclosed quote is tokenised.
      {"PRINT \"GO TO 10", "F5 01 01 01 01 01 22 47 4F 20 54 4F 20 31 30"},
      {"PRINT 1;\"A: PRINT", "F5 01 01 01 01 01 31 3B 22 41 3A 20 50 52 49 4E 54"},
      // A keyword right after the closing quote.
      {"PRINT \"A\"TO", "F5 01 01 01 01 01 22 41 22 CC 01"},
  };
  check_all(cases);
}

TEST(TokeniseKeywords, ShadowCopyIsLowerCasedWithStringsBlanked) {
  struct ShadowCase {
    std::string_view text;
    std::string_view shadow;
  };
  const ShadowCase cases[] = {
      {"X$=\"Hi\"", "x$=\"  \""},
      {"X$=\"Hi \"\"q\"\" there\"", "x$=\"   \"\" \"\"      \""},
      {"Y=\"ab", "y=\"  "},
      {"\xC4Q\x80", "\xC4q\x80"},
  };
  for (const ShadowCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
    std::string shadow;
    tokenised(c.text, nullptr, true, &shadow);
    EXPECT_EQ(shadow, c.shadow);
  }
}

TEST(TokeniseKeywords, RemCut) {
  struct RemCase {
    std::string_view text;
    size_t rem_offset;      ///< offset of the REM's "r", or npos for no cut
    std::string before;     ///< bytes before restore_rem
    std::string after;      ///< bytes after restore_rem
  };
  const size_t none = std::string::npos;
  const RemCase cases[] = {
      {"REM hello", 0, "00 01 01 01 68 65 6C 6C 6F", "EA 01 01 01 68 65 6C 6C 6F"},
      // Only one blank is consumed; the others belong to the comment.
      {"REM   hello", 0, "00 01 01 01 20 20 68 65 6C 6C 6F", "EA 01 01 01 20 20 68 65 6C 6C 6F"},
      {"REM", 0, "00 01 01", "EA 01 01"},
      {"REM:PRINT", 0, "00 01 01 3A 50 52 49 4E 54", "EA 01 01 3A 50 52 49 4E 54"},
      // The comment is neither tokenised nor lower-cased.
      {"PRINT 1: REM PRINT THIS", 9,
       "F5 01 01 01 01 01 31 3A 20 00 01 01 01 50 52 49 4E 54 20 54 48 49 53",
       "F5 01 01 01 01 01 31 3A 20 EA 01 01 01 50 52 49 4E 54 20 54 48 49 53"},
      {"rem \"x", 0, "00 01 01 01 22 78", "EA 01 01 01 22 78"},
      // A tab after REM is not consumed.
      {"REM\tx", 0, "00 01 01 09 78", "EA 01 01 09 78"},
      // The first "rem" touches a letter: no cut; the keyword pass finds the
      // REM statement, consumes its blank and tokenises the rest.
      {"LET PREMIUM=1: REM PRINT IT", none,
       "F1 01 01 01 50 52 45 4D 49 55 4D 3D 31 3A 20 EA 01 01 01 F5 01 01 01 01 01 49 54",
       "F1 01 01 01 50 52 45 4D 49 55 4D 3D 31 3A 20 EA 01 01 01 F5 01 01 01 01 01 49 54"},
      {"REMARK", none, same("REMARK"), same("REMARK")},
      // A "rem" inside a string is blanked in the shadow copy.
      {"PRINT \"REM\": REM x", 13,
       "F5 01 01 01 01 01 22 52 45 4D 22 3A 20 00 01 01 01 78",
       "F5 01 01 01 01 01 22 52 45 4D 22 3A 20 EA 01 01 01 78"},
  };
  for (const RemCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
    size_t remptr = 0;
    EXPECT_EQ(hex_of(tokenised(c.text, &remptr, false)), hex_norm(c.before));
    if (c.rem_offset == none) {
      EXPECT_EQ(remptr, tapeloom::LineBuffers::kNoRem);
    } else {
      EXPECT_EQ(remptr, 1 + c.rem_offset);
    }
    EXPECT_EQ(hex_of(tokenised(c.text, &remptr, true)), hex_norm(c.after));
  }
}

TEST(TokeniseKeywords, RemptrIsResetForEveryLine) {
  auto conv = testutil::make_conversion();
  tokenise_keywords(conv->lines, load_line(conv->lines, "REM x"));
  EXPECT_EQ(conv->lines.remptr, 1u);
  restore_rem(conv->lines);
  tokenise_keywords(conv->lines, load_line(conv->lines, "PRINT"));
  EXPECT_EQ(conv->lines.remptr, tapeloom::LineBuffers::kNoRem);
  restore_rem(conv->lines);  // must write nothing
  EXPECT_EQ(conv->lines.linebuf[1], 0xF5);
  EXPECT_EQ(conv->lines.linebuf[0], ' ');
}

TEST(TokeniseKeywords, BodyNotAtIndexOne) {
  // The body start may stand behind a line number; offsets stay those of the
  // body, and a digit or blank before it is no letter.
  auto conv = testutil::make_conversion();
  load_line(conv->lines, "10PRINT 1: REM x");
  tokenise_keywords(conv->lines, 3);
  EXPECT_EQ(conv->lines.remptr, 3u + 9);
  restore_rem(conv->lines);
  const Bytes body(conv->lines.linebuf.begin() + 3, conv->lines.linebuf.begin() + 17);
  EXPECT_EQ(hex_of(body), hex_norm("F5 01 01 01 01 01 31 3A 20 EA 01 01 01 78"));
  EXPECT_EQ(conv->lines.linebuf[1], '1');
  EXPECT_EQ(conv->lines.linebuf[2], '0');
}

TEST(TokeniseKeywords, EveryKeywordAloneBecomesItsCode) {
  for (const Keyword& k : tokens) {
    for (std::string_view text : {k.text, k.alternative}) {
      if (text.empty()) continue;
      SCOPED_TRACE(std::string(text));
      const Bytes bytes = tokenised(text);
      ASSERT_EQ(bytes.size(), text.size());
      if (k.code == kBinCode) {
        EXPECT_EQ(hex_of(bytes), "01 01 C4");
        continue;
      }
      if (k.code == kRemCode) {
        EXPECT_EQ(hex_of(bytes), "EA 01 01");
        continue;
      }
      EXPECT_EQ(bytes[0], k.code);
      for (size_t i = 1; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], kFiller) << i;
    }
  }
}

}  // namespace
}  // namespace tapeloom
