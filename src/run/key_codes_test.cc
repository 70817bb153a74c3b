#include "run/key_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/run_options.h"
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

// The timing escapes set the timing of the keys after them; \w only that
// of the next key.
TEST(KeyCodes, TimedKeys) {
  const std::vector<machine::TypedKey> keys = timed_keys(key_codes(decode_keys("a\\w30\\w5b\\h9\\u7\\rc\\dd")));
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_EQ(keys[0].code, 'a');
  EXPECT_EQ(keys[0].timing.hold, machine::kHoldFrames);
  EXPECT_EQ(keys[0].timing.wait, 0);
  EXPECT_EQ(keys[1].code, 'b');
  EXPECT_EQ(keys[1].timing.wait, 35);
  EXPECT_EQ(keys[2].code, 'c');
  EXPECT_EQ(keys[2].timing.wait, 0);
  EXPECT_EQ(keys[2].timing.hold, 9);
  EXPECT_EQ(keys[2].timing.up, 7);
  EXPECT_TRUE(keys[2].timing.until_read);
  EXPECT_EQ(keys[3].code, 'd');
  EXPECT_EQ(keys[3].timing.hold, machine::kHoldFrames);
  EXPECT_EQ(keys[3].timing.up, machine::kReleaseFrames);
  EXPECT_FALSE(keys[3].timing.until_read);
  // A byte that is the command byte itself stays a key (which none types).
  const std::vector<machine::TypedKey> odd = timed_keys(key_codes(decode_keys(std::string(1, kKeyCommand))));
  ASSERT_EQ(odd.size(), 1u);
  EXPECT_EQ(odd[0].code, kKeyCommand);
  for (const char* bad : {"\\w", "\\w0", "\\h10001", "\\ux"}) {
    try {
      decode_keys(bad);
      ADD_FAILURE() << bad;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "A frame count in the keys (\\w, \\h, \\u) must be in the range 1 to 10000.");
    }
  }
}

}  // namespace
}  // namespace tapeloom::run
