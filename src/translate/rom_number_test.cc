// The 48K ROM's reading of decimal literals. The bytes below were read back
// from the ROM's own decimal reader run on the emulated machine; the
// differential test in tests/rom/ compares many more texts against the ROM
// itself.

#include "translate/rom_number.h"

#include <gtest/gtest.h>

#include <string>

#include "translate/number.h"
#include "translate/test_util.h"

namespace tapeloom {
namespace {

using testutil::hex_of;

/// The ROM's form of `text` as hexadecimal, or "too big".
std::string rom_form_of(const std::string& text) {
  NumberForm form{};
  size_t length = 0;
  if (!rom_number_form(reinterpret_cast<const uint8_t*>(text.c_str()), length, form)) return "too big";
  return hex_of(testutil::Bytes(form.begin(), form.end()));
}

TEST(RomNumber, FormsTheRomStores) {
  struct Case {
    const char* text;
    const char* bytes;  ///< hexadecimal, or "too big"
  };
  const Case cases[] = {
      // Short integers while every step fits in 16 bits.
      {"0", "00 00 00 00 00"},
      {"65535", "00 00 FF FF 00"},
      {"1.0", "00 00 01 00 00"},
      {"1.", "00 00 01 00 00"},
      {"1e3", "00 00 E8 03 00"},
      {"1E+2", "00 00 64 00 00"},
      {"1e-0", "00 00 01 00 00"},
      {"0.0e5", "00 00 00 00 00"},
      {"65536", "91 00 00 00 00"},
      {"1e5", "91 43 50 00 00"},
      // A quotient is floating even when whole.
      {"100e-2", "81 00 00 00 00"},
      // Truncating division, then rounding products.
      {".5", "7F 7F FF FF FF"},
      {".25", "7E 7F FF FF FF"},
      {".1", "7D 4C CC CC CC"},
      {"1e-1", "7D 4C CC CC CC"},
      {"123.456", "87 76 E9 78 D6"},
      {"12345678901234567890", "C0 2B 54 A9 8E"},
      // Near the limits.
      {"1e38", "FF 16 76 99 51"},
      {"1.7e38", "FF 7F C9 9E 3C"},
      {"1.8e38", "too big"},
      {"1e39", "too big"},
      {"1e128", "too big"},
      {"1e-128", "too big"},
      {"1e-38", "02 59 C7 DC EC"},
      {"3e-39", "01 02 AB 1E 28"},
      {"2.9387359e-39", "01 00 00 00 11"},
      {"2e-39", "01 00 00 00 00"},
      {"1e-39", "00 00 00 00 00"},
      // A sign is no part of the value.
      {"-.5", "7F 7F FF FF FF"},
      {"+1e3", "00 00 E8 03 00"},
  };
  for (const Case& c : cases) {
    const std::string expected = c.bytes[0] == 't' ? c.bytes : testutil::hex_norm(c.bytes);
    EXPECT_EQ(rom_form_of(c.text), expected) << c.text;
  }
}

TEST(RomNumber, TakesTheLengthReadDecimalTakes) {
  const char* texts[] = {"1", "-12.5", "+.5", "1.", "1.2.3", "1e5", "1E-5x", "1e", "1e+", "2e-+3",
                         ".5e", "7a", "123456789012345678901234567890", "1.e4", "5e0009"};
  for (const char* text : texts) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    size_t exact_length = 0;
    read_decimal(bytes, exact_length);
    size_t rom_length = 0;
    NumberForm form{};
    rom_number_form(bytes, rom_length, form);
    EXPECT_EQ(rom_length, exact_length) << text;
  }
}

TEST(RomNumber, AnExponentMarkWithoutDigitsAddsNothing) {
  EXPECT_EQ(rom_form_of("1.5e"), rom_form_of("1.5"));
  EXPECT_EQ(rom_form_of("1.5e-"), rom_form_of("1.5"));
}

}  // namespace
}  // namespace tapeloom
