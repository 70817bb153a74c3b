// The -e reading of numbers against the 48K ROM itself: literal texts typed
// into the ROM's editor on the emulated machine (as "10 PRINT a;b;c..."),
// and the line the ROM stored compared byte for byte with the line record
// the converter writes for the same source line with -e. A few texts also go
// through VAL in a program run on the machine.

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "driver/convert.h"
#include "cli/memory_io.h"
#include "machine/editor.h"
#include "machine/session.h"
#include "machine/spectrum.h"
#include "machine/test_roms.h"
#include "tapeloom.h"
#include "translate/test_util.h"

namespace tapeloom {
namespace {

using machine::Editor;
using machine::EntryResult;

constexpr uint8_t kPrint = 0xF5;
/// The converter's message for a number the form cannot hold.
constexpr const char* kTooBig = "line 1: exponent out of range (number too big)";

using testutil::hex_of;

using testutil::Converted;

/// What the converter makes of `source` with -e.
Converted convert_rom_numbers(const std::string& source) { return testutil::convert_source(source, false, true); }

class RomNumbers : public ::testing::Test {
 protected:
  void SetUp() override {
    TAPELOOM_REQUIRE_ROM(machine::test_roms::rom48(), "48K");
    if (!editor_) editor_ = std::make_unique<Editor>(machine::test_roms::rom48());
  }

  /// Types "10 PRINT " + `body` into the ROM and converts the same line with
  /// -e. Empty when both agree byte for byte (or both refuse it), else what
  /// each made of it.
  static std::string difference(const std::string& body) {
    editor_->reset();
    std::vector<uint8_t> typed = {'1', '0', kPrint};
    typed.insert(typed.end(), body.begin(), body.end());
    const EntryResult rom = editor_->enter(typed);
    const Converted ours = convert_rom_numbers("10 PRINT " + body + "\n");
    if (rom.accepted && ours.error.empty() && rom.program == ours.image) return "";
    if (!rom.accepted && ours.error == kTooBig) return "";
    return "ROM: " + (rom.accepted ? hex_of(rom.program) : "refused at " + std::to_string(rom.error_offset)) +
           "\n-e:  " + (ours.error.empty() ? hex_of(ours.image) : ours.error);
  }

  /// Compares every text of `texts`, many to a line; a line that differs is
  /// taken apart so that the failure names each text that differs. Returns
  /// the number of texts compared.
  static size_t compare_all(const std::vector<std::string>& texts) {
    size_t compared = 0;
    for (size_t first = 0; first < texts.size();) {
      std::string body;
      size_t last = first;
      while (last < texts.size() && body.size() + texts[last].size() < 200) {
        body += (body.empty() ? "" : ";") + texts[last++];
      }
      if (last == first) body = texts[last++];
      if (!difference(body).empty()) {
        for (size_t i = first; i < last; ++i) {
          const std::string diff = difference(texts[i]);
          EXPECT_EQ(diff, "") << "literal " << texts[i];
        }
      }
      compared += last - first;
      first = last;
    }
    return compared;
  }

  static std::unique_ptr<Editor> editor_;
};

std::unique_ptr<Editor> RomNumbers::editor_;

/// Each text on a line of its own: the ones the ROM refuses (it refuses the
/// whole line), and those close to its limits.
TEST_F(RomNumbers, LimitsOneToALine) {
  const char* texts[] = {
      "1e38", "1.7e38", "1.7014118e38", "1.70141183e38", "1.701411834e38", "1.8e38", "1e39", "170141183460469231731687303715884105727",
      "170141183460469231731687303715884105728", "999999999999999999999999999999999999999", "1e127", "1e128",
      "1e-127", "1e-128", "0e127", "0e200", "1e-38", "1e-39", "2e-39", "2.9387359e-39", "2.938735877e-39",
      "1.469367938e-39", "1.5e-39", "3e-39", "5.877471754e-39", "1e-45", ".1e-37", "100000e-43",
  };
  for (const char* text : texts) EXPECT_EQ(difference(text), "") << "literal " << text;
}

/// Integers, fractions, dots and exponents written out by hand.
TEST_F(RomNumbers, ChosenTexts) {
  std::vector<std::string> texts = {"0", "1", "00", "007", "0065535", "9", "10", "255", "256", "1000", "32767",
                                    "32768", "99999", "100000", "123456", "4294967295", "4294967296",
                                    "123.456", ".5", ".25", ".1", "0.1", "1.0", "1.", "0.", "5.", "65535.",
                                    "65536.", "65535.0", "65535.5", ".0", ".00000", "0.0", "1.5", "3.14159",
                                    "2.718281828", "99999.99", "1.e4", "5.e-1", "100e-2", "1e0", "1E0",
                                    "1e-0", "1e+0", "1e3", "1E+2", "6.5535e4", "6.5536e4", "65535e0",
                                    "655.35e2", "1e4", "1e5", "2.5e-3", "1.7e10", "0.000123"};
  for (int n = 65525; n <= 65545; ++n) texts.push_back(std::to_string(n));
  for (int n = 0; n <= 20; ++n) texts.push_back(std::to_string(n));
  for (int n = 131060; n <= 131080; ++n) texts.push_back(std::to_string(n));
  for (int e = -38; e <= 38; ++e) {
    const std::string exponent = std::to_string(e);
    const std::string plus = e >= 0 ? "+" + exponent : exponent;
    for (const char* mantissa : {"1", "2.5", "9.99", ".3", "7"}) texts.push_back(std::string(mantissa) + "e" + exponent);
    texts.push_back("1E" + plus);
    texts.push_back("4.5e" + plus);
  }
  texts.push_back("12345678901234567890");
  texts.push_back("98765432109876543210987654321");
  texts.push_back("1.2345678901234567890123");
  texts.push_back(".00000000000000000000000001");
  texts.push_back("0.33333333333333333333333333333");
  texts.push_back("000000000000000000000000000000000000005");
  const size_t compared = compare_all(texts);
  std::printf("[ compared %zu chosen literal texts with the 48K ROM ]\n", compared);
}

/// Random texts of every shape, from a fixed seed.
TEST_F(RomNumbers, GeneratedTexts) {
  std::mt19937 random(14);
  const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const auto digits = [&](int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += static_cast<char>('0' + below(10));
    return s;
  };
  std::vector<std::string> texts;
  for (int i = 0; i < 2000; ++i) {
    std::string text;
    switch (i % 8) {
      case 0:  // integers up to a little over two 16-bit ranges
        text = std::to_string(below(140000));
        break;
      case 1:  // fractions of 1 to 12 digits, with and without an integer part
        text = (below(2) != 0 ? digits(1 + below(5)) : "") + "." + digits(1 + below(12));
        break;
      case 2:  // e-notation from e-38 to e38, signs and both letters
        text = digits(1 + below(3)) + (below(2) != 0 ? "." + digits(1 + below(4)) : "") + (below(2) != 0 ? "e" : "E") +
               (below(3) == 0 ? "+" : below(2) != 0 ? "-" : "") + std::to_string(below(39));
        break;
      case 3:  // long digit strings
        text = digits(20 + below(19));
        break;
      case 4:  // long strings both sides of the point
        text = digits(1 + below(20)) + "." + digits(1 + below(25));
        break;
      case 5:  // around 65535 and 65536, trailing dots included
        text = std::to_string(65500 + below(100)) + (below(3) == 0 ? "." : below(2) != 0 ? "." + digits(1 + below(3)) : "");
        break;
      case 6:  // small fractions written with an exponent
        text = "." + digits(1 + below(8)) + "e-" + std::to_string(below(38));
        break;
      default:  // mantissas with many digits and an exponent
        text = digits(1 + below(12)) + "." + digits(below(12)) + "e" + (below(2) != 0 ? "-" : "") +
               std::to_string(below(30));
        break;
    }
    texts.push_back(text);
  }
  const size_t compared = compare_all(texts);
  std::printf("[ compared %zu generated literal texts with the 48K ROM ]\n", compared);
}

/// BIN is read exactly by the ROM as well, so -e leaves it exact: the ROM's
/// line equals ours for BIN values up to 65535. Above that the ROM refuses
/// the line, where tapeloom stores the value (exactly, as without -e).
TEST_F(RomNumbers, BinIsExactOnBothSides) {
  constexpr uint8_t kBin = 0xC4;
  const char* digits[] = {"0", "1", "101", "0000", "11111111", "100000000", "1111111111111111",
                          "00001111111111111111", "1010101010101010"};
  const std::string head = {'1', '0', static_cast<char>(kPrint), static_cast<char>(kBin)};
  for (const char* text : digits) {
    editor_->reset();
    const std::string line = head + text;
    const EntryResult rom = editor_->enter(std::vector<uint8_t>(line.begin(), line.end()));
    const Converted ours = convert_rom_numbers(std::string("10 PRINT BIN ") + text + "\n");
    ASSERT_TRUE(rom.accepted) << "BIN " << text;
    EXPECT_EQ(hex_of(rom.program), hex_of(ours.image)) << "BIN " << text;
  }
  editor_->reset();
  const std::string too_long = head + std::string(17, '1');
  EXPECT_FALSE(editor_->enter(std::vector<uint8_t>(too_long.begin(), too_long.end())).accepted);
  EXPECT_EQ(convert_rom_numbers("10 PRINT BIN " + std::string(17, '1') + "\n").error, "");
}

/// VAL reads its string with the same reader as the editor: a program of
/// "LET a=VAL "..."" statements, converted with -e and run on the machine,
/// leaves in each variable the form -e gives the text.
TEST_F(RomNumbers, ValReadsAsTheEditor) {
  const std::vector<std::string> texts = {".5", "123.456", "1e-1", "65536", "3.14159", "100e-2", "2.5e-30"};
  std::string source = "10";
  std::string expected_line = "20 PRINT ";
  for (size_t i = 0; i < texts.size(); ++i) {
    source += std::string(i == 0 ? " " : ": ") + "LET " + static_cast<char>('a' + i) + "=VAL \"" + texts[i] + "\"";
    expected_line += (i == 0 ? "" : ";") + texts[i];
  }
  const Converted program = convert_rom_numbers(source + "\n");
  ASSERT_EQ(program.error, "");
  machine::Spectrum m(machine::test_roms::rom48());
  const machine::Outcome outcome = machine::run_program(m, machine::program_tape(program.image), {});
  ASSERT_EQ(outcome.ending, machine::Ending::report);
  ASSERT_EQ(outcome.report, 0);
  // The hidden forms -e writes for the texts, from a line that holds them all.
  const Converted forms = convert_rom_numbers(expected_line + "\n");
  ASSERT_EQ(forms.error, "");
  size_t pos = 4 + 1;  // line head, PRINT
  // One-letter numeric variables: the letter's code (0x61 for a), 5 bytes.
  uint16_t vars = m.peek16(23627);
  for (size_t i = 0; i < texts.size(); ++i) {
    pos += texts[i].size();
    ASSERT_EQ(forms.image[pos], 0x0E);
    const std::vector<uint8_t> form(forms.image.begin() + pos + 1, forms.image.begin() + pos + 6);
    pos += 6 + 1;  // marker, form, ';'
    ASSERT_EQ(m.peek(vars), 0x61 + i) << "variable " << static_cast<char>('a' + i);
    std::vector<uint8_t> value;
    for (int k = 1; k <= 5; ++k) value.push_back(m.peek(static_cast<uint16_t>(vars + k)));
    EXPECT_EQ(hex_of(value), hex_of(form)) << "VAL \"" << texts[i] << "\"";
    vars = static_cast<uint16_t>(vars + 6);
  }
}

}  // namespace
}  // namespace tapeloom
