// The tape name read as source text: codes for the Spectrum's characters,
// the cut at 10 bytes, and how much of the text the kept bytes stand for.

#include "translate/tape_name.h"

#include <gtest/gtest.h>

#include <string>

namespace tapeloom {
namespace {

TEST(ReadTapeName, CodesCutAndTakenText) {
  struct Case {
    std::string text;
    std::string bytes;
    size_t taken;
    bool cut;
  };
  const Case cases[] = {
      {"", "", 0, false},
      {"GAME", "GAME", 4, false},
      {"\u00A35", "\x60" "5", 3, false},
      {"\u2191\u00A9\u259F", "\x5E\x7F\x8D", 8, false},
      {"ABCDEFGHIJK", "ABCDEFGHIJ", 10, true},
      // 8-bit bytes that are no UTF-8 stand for themselves.
      {"\xA3\xFF", "\xA3\xFF", 2, false},
      // A kept two-byte character that does not fit stays out whole.
      {"123456789\u00E9", "123456789", 9, true},
      {"12345678\u00E9", "12345678\xC3\xA9", 10, false},
      // Eleven pound signs: ten codes, from 20 of the 22 bytes.
      {"\u00A3\u00A3\u00A3\u00A3\u00A3\u00A3\u00A3\u00A3\u00A3\u00A3\u00A3", std::string(10, '\x60'), 20, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TapeName name = read_tape_name(c.text);
    EXPECT_EQ(name.bytes, c.bytes);
    EXPECT_EQ(name.taken, c.taken);
    EXPECT_EQ(name.cut, c.cut);
  }
}

}  // namespace
}  // namespace tapeloom
