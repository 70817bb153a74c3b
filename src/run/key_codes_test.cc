#include "run/key_codes.h"

#include <gtest/gtest.h>

#include "tapeloom.h"

namespace tapeloom::run {
namespace {

TEST(KeyCodes, UtfEightCharactersBecomeSpectrumCodes) {
  EXPECT_EQ(key_codes("a \xC2\xA3" "5\n"), "a `5\n");  // the pound sign
  EXPECT_EQ(key_codes("\xE2\x86\x91\xC2\xA9"), "^\x7F");  // up arrow, copyright sign
  // The quadrant blocks: upper left, whole cell, lower right and upper left.
  EXPECT_EQ(key_codes("\xE2\x96\x98\xE2\x96\x88\xE2\x96\x9A"), "\x82\x8F\x86");
  // ASCII, and bytes that are no UTF-8 (a Latin-1 pound sign), stay.
  EXPECT_EQ(key_codes("`^\\\xA3"), "`^\\\xA3");
}

TEST(KeyCodes, CharactersTheSpectrumLacksAreRefused) {
  for (const auto& [text, message] : {std::pair{"e\xC3\xA9", "no key types the character U+00E9"},
                                      {"\xE2\x82\xAC", "no key types the character U+20AC"},
                                      {"\xE2\x96\x91", "no key types the character U+2591"},
                                      {"\xF0\x9F\x98\x80", "no key types the character U+1F600"}}) {
    try {
      key_codes(text);
      ADD_FAILURE() << "no error for " << message;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), message);
    }
  }
}

}  // namespace
}  // namespace tapeloom::run
