#include "translate/tokenise.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>

#include "translate/keywords.h"

namespace tapeloom {
namespace {

/// Builds the shadow copy of the body; returns its length.
size_t make_shadow_copy(LineBuffers& lines, size_t body) {
  const uint8_t* text = &lines.linebuf[body];
  uint8_t* shadow = lines.lcasebuf.data();
  bool in_quote = false;
  size_t i = 0;
  for (; text[i] != 0; ++i) {
    const uint8_t c = text[i];
    if (c == '"') in_quote = !in_quote;
    shadow[i] = in_quote && c != '"' ? ' ' : to_lower(c);
  }
  shadow[i] = 0;
  return i;
}

/// Whether offset `i` of the shadow copy of length `length` holds a letter;
/// offsets before the start and from the end on hold none.
bool letter_at(const LineBuffers& lines, size_t length, ptrdiff_t i) {
  return i >= 0 && static_cast<size_t>(i) < length && is_letter(lines.lcasebuf[i]);
}

/// The REM step: cuts the comment off at the first "rem" that touches no
/// letter; returns the length of the shadow copy that is left.
size_t cut_rem(LineBuffers& lines, size_t body, size_t length) {
  const std::string_view shadow(reinterpret_cast<const char*>(lines.lcasebuf.data()), length);
  const size_t i = shadow.find("rem");
  if (i == std::string_view::npos) return length;
  const auto at = static_cast<ptrdiff_t>(i);
  if (letter_at(lines, length, at - 1) || letter_at(lines, length, at + 3)) return length;
  uint8_t* text = &lines.linebuf[body];
  uint8_t* lc = lines.lcasebuf.data();
  lines.remptr = body + i;
  text[i] = lc[i] = 0;
  text[i + 1] = lc[i + 1] = kFiller;
  text[i + 2] = lc[i + 2] = kFiller;
  if (i + 3 < length && lc[i + 3] == ' ') text[i + 3] = lc[i + 3] = kFiller;
  return i;
}

/// Writes the code of `keyword` over the occurrence at offset `i`.
void replace_occurrence(LineBuffers& lines, size_t body, size_t i, size_t n, uint8_t code) {
  uint8_t* text = &lines.linebuf[body];
  uint8_t* lc = lines.lcasebuf.data();
  text[i] = lc[i] = code;
  for (size_t k = 1; k < n; ++k) text[i + k] = lc[i + k] = kFiller;
  size_t k = n;
  while (text[i + k] == ' ') text[i + k++] = kFiller;
  if (code == kBinCode) {
    // The BIN code moves onto the last consumed position, so that it stands
    // directly before the literal's first character. The shadow copy keeps
    // the code where the keyword was typed too, for keyword_start.
    text[i] = kFiller;
    text[i + k - 1] = lc[i + k - 1] = kBinCode;
  }
}

/// Number of buckets of a PairIndex.
constexpr size_t kPairBuckets = 1024;

/// The bucket of the pair of bytes `a`, `b`: the low five bits of each, so
/// that the pairs of lower-case letters get buckets of their own.
constexpr uint16_t pair_bucket(uint8_t a, uint8_t b) {
  return static_cast<uint16_t>(((a & 31u) << 5) | (b & 31u));
}

/// Number of texts searched at most: every keyword and every alternative.
constexpr size_t kMaxTexts = 2 * kKeywordCount;

/// A set of texts, by their place in the order of processing.
struct TextSet {
  std::array<uint64_t, (kMaxTexts + 63) / 64> words{};

  /// Adds text `t`.
  void add(size_t t) { words[t / 64] |= uint64_t{1} << (t % 64); }
  /// Adds every text of `other`.
  void add(const TextSet& other) {
    for (size_t w = 0; w < words.size(); ++w) words[w] |= other.words[w];
  }
};

/// One text of the keyword pass, with what the pass needs to know about it.
struct SearchText {
  std::string_view text;  ///< the keyword text or its alternative
  uint8_t code;           ///< the keyword code it stands for
  uint16_t bucket;        ///< the bucket of its first two characters
  bool check_letters;     ///< whether the letter rule applies
  bool check_after;       ///< whether the letter after it is looked at
};

/// The texts in the order of processing (each row's keyword text, then its
/// alternative if it has one), and for each bucket the texts that begin with
/// a pair of that bucket.
struct SearchTexts {
  std::array<SearchText, kMaxTexts> texts{};
  size_t count = 0;
  /// For each bucket, its entry in `sets`; 0, the empty set, for most.
  std::array<uint8_t, kPairBuckets> set_of_bucket{};
  /// The sets of texts that begin with the pairs of one bucket.
  std::array<TextSet, kMaxTexts + 1> sets{};
  size_t set_count = 1;

  SearchTexts() {
    for (const Keyword& keyword : tokens) {
      add(keyword.text, keyword.code);
      if (!keyword.alternative.empty()) add(keyword.alternative, keyword.code);
    }
  }
  /// Appends `text` standing for `code`; every keyword text has at least
  /// two characters, so each has a pair.
  void add(std::string_view text, uint8_t code) {
    const size_t t = count++;
    const uint16_t bucket = pair_bucket(static_cast<uint8_t>(text[0]), static_cast<uint8_t>(text[1]));
    texts[t] = {text, code, bucket, letter_rule_applies(text), !letter_may_follow(text)};
    if (set_of_bucket[bucket] == 0) set_of_bucket[bucket] = static_cast<uint8_t>(set_count++);
    sets[set_of_bucket[bucket]].add(t);
  }
};

/// The texts of the keyword pass, put together on first use.
const SearchTexts& search_texts() {
  static const SearchTexts texts;
  return texts;
}

/// Where in the shadow copy each pair of adjacent bytes stands: for every
/// bucket the offsets at which a pair of that bucket begins, in rising order,
/// and the texts that may occur, those whose first two characters fall into a
/// bucket that is not empty. A text that may not occur needs no search, and
/// a search visits only the offsets of the text's bucket instead of every
/// offset. The index describes the shadow copy as it was before the keyword
/// pass; the bytes the pass writes (keyword codes and filler bytes) occur in
/// no text, so an offset they overwrote simply fails the comparison, and no
/// new occurrence can arise that the index would miss.
class PairIndex {
 public:
  /// Indexes the first `length` bytes of the shadow copy.
  PairIndex(const LineBuffers& lines, size_t length, const SearchTexts& texts)
      : lc_(lines.lcasebuf.data()), length_(length), candidates_() {
    std::memset(first_.data(), 0xFF, sizeof first_);  // every bucket empty
    for (size_t i = length; i-- > 1;) {
      const uint16_t bucket = pair_bucket(lc_[i - 1], lc_[i]);
      next_[i - 1] = first_[bucket];
      first_[bucket] = static_cast<uint16_t>(i - 1);
      candidates_.add(texts.sets[texts.set_of_bucket[bucket]]);
    }
  }

  /// The texts that may occur.
  const TextSet& candidates() const { return candidates_; }

  /// Calls `found` with every offset at which `text` occurs, from left to
  /// right, as repeated plain substring searches find them: each search
  /// starting `text.size()` characters after the previous occurrence, and
  /// comparing with the shadow copy as it stands, `found` having changed it.
  template <typename Found>
  void for_each_occurrence(const SearchText& text, Found found) const {
    const std::string_view word = text.text;
    size_t from = 0;
    for (uint16_t i = first_[text.bucket]; i != kEnd; i = next_[i]) {
      if (i < from) continue;
      if (i + word.size() > length_) break;
      if (!std::equal(word.begin(), word.end(), lc_ + i)) continue;
      from = i + word.size();
      found(i);
    }
  }

 private:
  static constexpr uint16_t kEnd = 0xFFFF;
  const uint8_t* lc_;
  size_t length_;
  TextSet candidates_;
  std::array<uint16_t, kPairBuckets> first_;  ///< first offset of each bucket
  std::array<uint16_t, kLineBufSize> next_;   ///< next offset of the same bucket
};

/// Replaces every accepted occurrence of `text` from left to right.
void replace_all(LineBuffers& lines, size_t body, size_t length, const PairIndex& pairs, const SearchText& text) {
  const size_t n = text.text.size();
  pairs.for_each_occurrence(text, [&](size_t i) {
    const auto at = static_cast<ptrdiff_t>(i);
    if (text.check_letters &&
        (letter_at(lines, length, at - 1) || (text.check_after && letter_at(lines, length, at + static_cast<ptrdiff_t>(n))))) {
      return;
    }
    replace_occurrence(lines, body, i, n, text.code);
  });
}

}  // namespace

void tokenise_keywords(LineBuffers& lines, size_t body) {
  lines.remptr = LineBuffers::kNoRem;
  size_t length = make_shadow_copy(lines, body);
  length = cut_rem(lines, body, length);
  // The texts that may occur are searched for in the order of the table;
  // the others would be searched for in vain.
  const SearchTexts& texts = search_texts();
  const PairIndex pairs(lines, length, texts);
  const TextSet& candidates = pairs.candidates();
  for (size_t w = 0; w < candidates.words.size(); ++w) {
    for (uint64_t bits = candidates.words[w]; bits != 0; bits &= bits - 1) {
      const size_t t = w * 64 + static_cast<size_t>(std::countr_zero(bits));
      replace_all(lines, body, length, pairs, texts.texts[t]);
    }
  }
}

size_t keyword_start(const LineBuffers& lines, size_t body, size_t pos) {
  const uint8_t* lc = lines.lcasebuf.data();
  if (pos < body || lc[pos - body] != kBinCode) return pos;
  size_t k = pos - body;
  while (k > 0 && (lc[k - 1] == kFiller || lc[k - 1] == ' ')) --k;
  return k > 0 && lc[k - 1] == kBinCode ? body + k - 1 : pos;
}

void restore_rem(LineBuffers& lines) {
  if (lines.remptr != LineBuffers::kNoRem) lines.linebuf[lines.remptr] = kRemCode;
}

}  // namespace tapeloom
