// The keyword vocabulary: the lower-case text of every ZX Spectrum keyword
// and the keyword code (0xA3 to 0xFF) that stands for it in a stored line.
//
// The rows are in the order in which the tokeniser searches for them, which
// is descending code order except that "val$" (0xAE) comes before "val"
// (0xB0): a longer text that holds a shorter keyword the letter rule would
// accept inside it ("go to" holding "to", "def fn" holding "fn", "val$"
// holding "val") must be replaced first.

#ifndef TAPELOOM_TRANSLATE_KEYWORDS_H_
#define TAPELOOM_TRANSLATE_KEYWORDS_H_

#include <array>
#include <cstdint>
#include <string_view>

namespace tapeloom {

/// One keyword: its code, its text and an alternative spelling (or empty).
struct Keyword {
  uint8_t code;
  std::string_view text;
  std::string_view alternative;
};

/// Number of keywords, one for each code 0xA3 to 0xFF.
constexpr size_t kKeywordCount = 93;

/// The keyword codes, in the order of the ROM's keyword table (RND to COPY),
/// after the two that the 128's editor adds below it (SPECTRUM and PLAY).
/// Every place that looks for a keyword in a stored line names it here.
enum KeywordCode : uint8_t {
  kSpectrumCode = 0xA3,      ///< SPECTRUM
  kPlayCode = 0xA4,          ///< PLAY
  kRndCode = 0xA5,           ///< RND
  kInkeyCode = 0xA6,         ///< INKEY$
  kPiCode = 0xA7,            ///< PI
  kFnCode = 0xA8,            ///< FN
  kPointCode = 0xA9,         ///< POINT
  kScreenCode = 0xAA,        ///< SCREEN$
  kAttrCode = 0xAB,          ///< ATTR
  kAtCode = 0xAC,            ///< AT
  kTabCode = 0xAD,           ///< TAB
  kValStrCode = 0xAE,        ///< VAL$
  kCodeCode = 0xAF,          ///< CODE
  kValCode = 0xB0,           ///< VAL
  kLenCode = 0xB1,           ///< LEN
  kSinCode = 0xB2,           ///< SIN
  kCosCode = 0xB3,           ///< COS
  kTanCode = 0xB4,           ///< TAN
  kAsnCode = 0xB5,           ///< ASN
  kAcsCode = 0xB6,           ///< ACS
  kAtnCode = 0xB7,           ///< ATN
  kLnCode = 0xB8,            ///< LN
  kExpCode = 0xB9,           ///< EXP
  kIntCode = 0xBA,           ///< INT
  kSqrCode = 0xBB,           ///< SQR
  kSgnCode = 0xBC,           ///< SGN
  kAbsCode = 0xBD,           ///< ABS
  kPeekCode = 0xBE,          ///< PEEK
  kInCode = 0xBF,            ///< IN
  kUsrCode = 0xC0,           ///< USR
  kStrCode = 0xC1,           ///< STR$
  kChrCode = 0xC2,           ///< CHR$
  kNotCode = 0xC3,           ///< NOT
  kBinCode = 0xC4,           ///< BIN
  kOrCode = 0xC5,            ///< OR
  kAndCode = 0xC6,           ///< AND
  kLessEqualCode = 0xC7,     ///< <=
  kGreaterEqualCode = 0xC8,  ///< >=
  kNotEqualCode = 0xC9,      ///< <>
  kLineCode = 0xCA,          ///< LINE
  kThenCode = 0xCB,          ///< THEN
  kToCode = 0xCC,            ///< TO
  kStepCode = 0xCD,          ///< STEP
  kDefFnCode = 0xCE,         ///< DEF FN
  kCatCode = 0xCF,           ///< CAT
  kFormatCode = 0xD0,        ///< FORMAT
  kMoveCode = 0xD1,          ///< MOVE
  kEraseCode = 0xD2,         ///< ERASE
  kOpenCode = 0xD3,          ///< OPEN #
  kCloseCode = 0xD4,         ///< CLOSE #
  kMergeCode = 0xD5,         ///< MERGE
  kVerifyCode = 0xD6,        ///< VERIFY
  kBeepCode = 0xD7,          ///< BEEP
  kCircleCode = 0xD8,        ///< CIRCLE
  kInkCode = 0xD9,           ///< INK
  kPaperCode = 0xDA,         ///< PAPER
  kFlashCode = 0xDB,         ///< FLASH
  kBrightCode = 0xDC,        ///< BRIGHT
  kInverseCode = 0xDD,       ///< INVERSE
  kOverCode = 0xDE,          ///< OVER
  kOutCode = 0xDF,           ///< OUT
  kLprintCode = 0xE0,        ///< LPRINT
  kLlistCode = 0xE1,         ///< LLIST
  kStopCode = 0xE2,          ///< STOP
  kReadCode = 0xE3,          ///< READ
  kDataCode = 0xE4,          ///< DATA
  kRestoreCode = 0xE5,       ///< RESTORE
  kNewCode = 0xE6,           ///< NEW
  kBorderCode = 0xE7,        ///< BORDER
  kContinueCode = 0xE8,      ///< CONTINUE
  kDimCode = 0xE9,           ///< DIM
  kRemCode = 0xEA,           ///< REM
  kForCode = 0xEB,           ///< FOR
  kGoToCode = 0xEC,          ///< GO TO
  kGoSubCode = 0xED,         ///< GO SUB
  kInputCode = 0xEE,         ///< INPUT
  kLoadCode = 0xEF,          ///< LOAD
  kListCode = 0xF0,          ///< LIST
  kLetCode = 0xF1,           ///< LET
  kPauseCode = 0xF2,         ///< PAUSE
  kNextCode = 0xF3,          ///< NEXT
  kPokeCode = 0xF4,          ///< POKE
  kPrintCode = 0xF5,         ///< PRINT
  kPlotCode = 0xF6,          ///< PLOT
  kRunCode = 0xF7,           ///< RUN
  kSaveCode = 0xF8,          ///< SAVE
  kRandomizeCode = 0xF9,     ///< RANDOMIZE
  kIfCode = 0xFA,            ///< IF
  kClsCode = 0xFB,           ///< CLS
  kDrawCode = 0xFC,          ///< DRAW
  kClearCode = 0xFD,         ///< CLEAR
  kReturnCode = 0xFE,        ///< RETURN
  kCopyCode = 0xFF,          ///< COPY
};

/// The first keyword code: every byte from it up stands for a keyword.
constexpr uint8_t kFirstKeywordCode = kSpectrumCode;

/// Every keyword, in the order of processing.
extern const std::array<Keyword, kKeywordCount> tokens;

/// The row of `code`, or nullptr when `code` is no keyword code.
const Keyword* keyword_for_code(uint8_t code);

/// Whether the letter rule applies to `text`: not for the operators "<>",
/// ">=" and "<=", which may stand between letters.
constexpr bool letter_rule_applies(std::string_view text) {
  return !(text[0] == '<' || (text.size() > 1 && text[1] == '='));
}

/// Whether a letter may follow `text`: nothing can extend a text that ends
/// in '#' or '$', so the letter after such an occurrence is not looked at.
constexpr bool letter_may_follow(std::string_view text) {
  return text.back() == '#' || text.back() == '$';
}

}  // namespace tapeloom

#endif  // TAPELOOM_TRANSLATE_KEYWORDS_H_
