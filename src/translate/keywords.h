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

/// The codes of the keywords that the loader checks look for
/// (tape/loader_check.h).
constexpr uint8_t kScreenCode = 0xAA;  ///< SCREEN$
constexpr uint8_t kCodeCode = 0xAF;    ///< CODE
constexpr uint8_t kUsrCode = 0xC0;     ///< USR
constexpr uint8_t kThenCode = 0xCB;    ///< THEN: a statement follows
constexpr uint8_t kDataCode = 0xE4;    ///< DATA
constexpr uint8_t kLoadCode = 0xEF;    ///< LOAD
constexpr uint8_t kClearCode = 0xFD;   ///< CLEAR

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
