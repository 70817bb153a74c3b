// The scan before the listing: literals counted by the readings that give
// their hidden numbers (not BIN literals or the five bytes of a form; in
// what reads as a string or the comment only where a reading gives the
// number, as after an escaped quote or REM), the reading chosen from the
// counts, and DEF FN slots cleared and named.

#include "list/program_scan.h"

#include <gtest/gtest.h>

#include "list/test_bytes.h"
#include "translate/rom_number.h"

namespace tapeloom::list {
namespace {

using namespace test_bytes;

/// A literal's text and the form the 48K ROM's editor stores for it.
Bytes rom_lit(const std::string& text) {
  NumberForm f{};
  size_t length = 0;
  rom_number_form(reinterpret_cast<const uint8_t*>(text.c_str()), length, f);
  return cat({b(text), {0x0E, f[0], f[1], f[2], f[3], f[4]}});
}

TEST(ProgramScan, LiteralsAreCountedByTheReadingsThatGiveThem) {
  const Bytes print = k("print");
  const struct {
    const char* what;
    Bytes body;
    LiteralCount want;
    NumberReading reading;
  } cases[] = {
      {"integers, which both give", cat({print, lit("7", 7), b(";"), lit("65536", 65536)}), {2, 0, 0, 0},
       NumberReading::exact},
      {"the converter's .5 and 1e-1", cat({print, lit(".5", .5), b(";"), lit("1e-1", 1e-1)}), {0, 2, 0, 0},
       NumberReading::exact},
      {"the ROM's .5 and 123.456", cat({print, rom_lit(".5"), b(";"), rom_lit("123.456")}), {0, 0, 2, 0},
       NumberReading::rom},
      {"a poked number", cat({print, b(".5"), form(.75)}), {0, 0, 0, 1}, NumberReading::exact},
      {"as many of each: the default", cat({print, rom_lit(".5"), b(";"), lit("1e-1", 1e-1)}), {0, 1, 1, 0},
       NumberReading::exact},
      {"the ROM's in the majority", cat({print, rom_lit(".5"), b(";"), rom_lit(".25"), b(";"), lit("1e-1", 1e-1)}),
       {0, 1, 2, 0}, NumberReading::rom},
      {"a long digit string, as the ROM reads it and exactly",
       cat({print, rom_lit("0.1000000000000000000000000000000000000000000"), b(";"),
            lit("0.1000000000000000000000000000000000000000000", .1)}),
       {0, 1, 1, 0}, NumberReading::exact},
      {"a sign before a literal and one in its exponent",
       cat({print, b("1-"), rom_lit("3.7e-3"), b("+"), rom_lit("-.5")}), {0, 0, 2, 0}, NumberReading::rom},
      {"digits after a name: a later start gives it", cat({print, b("a1"), rom_lit(".5")}), {0, 0, 1, 0},
       NumberReading::rom},
      {"BIN literals, exact either way", cat({k("bin"), lit("101", 5), b("+"), k("bin"), lit("0x1F", 31)}),
       {0, 0, 0, 0}, NumberReading::exact},
      {"a form holding a quote, then a literal",
       cat({print, lit("34", 34), b(";"), rom_lit(".5")}), {1, 0, 1, 0}, NumberReading::rom},
      {"BIN with no digits: its form of 0 is no literal", cat({print, k("bin"), slot()}), {0, 0, 0, 0},
       NumberReading::exact},
      {"a decimal literal after a BIN code, which the BIN reader does not give",
       cat({print, k("bin"), rom_lit("1E30")}), {0, 0, 1, 0}, NumberReading::rom},
      {"a marker in a string", cat({print, b("\".5"), form(.75), b("\"")}), {0, 0, 0, 0}, NumberReading::exact},
      {"a comment", cat({print, rom_lit(".5"), k("rem"), b(".5"), form(.75)}), {0, 0, 1, 0}, NumberReading::rom},
      // A quote or a REM code the source typed as an escape opens no string
      // and starts no comment: the encoder writes the literals after it.
      {"literals after an escaped quote", cat({print, b("\""), rom_lit(".5"), b(";"), rom_lit(".25")}), {0, 0, 2, 0},
       NumberReading::rom},
      {"literals after an escaped REM", cat({k("rem"), b(":"), print, rom_lit(".5"), b(";"), lit("7", 7)}),
       {1, 0, 1, 0}, NumberReading::rom},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramScan scan = scan_program(record(10, c.body), "");
    EXPECT_EQ(scan.literals.both, c.want.both);
    EXPECT_EQ(scan.literals.exact_only, c.want.exact_only);
    EXPECT_EQ(scan.literals.rom_only, c.want.rom_only);
    EXPECT_EQ(scan.literals.neither, c.want.neither);
    EXPECT_EQ(scan.reading, c.reading);
    EXPECT_EQ(scan.cleared, record(10, c.body));
    EXPECT_TRUE(scan.slots.empty());
  }
  // Over the lines of a whole program.
  const ProgramScan two =
      scan_program(cat({record(10, cat({print, rom_lit(".5")})), record(20, cat({print, rom_lit(".1")}))}), "");
  EXPECT_EQ(two.literals.rom_only, 2u);
  EXPECT_THROW(scan_program(Bytes{0x00, 0x0A, 0x09}, ""), Error);
}

TEST(ProgramScan, FilledDefFnSlotsAreClearedAndNamed) {
  // Reads as 2.5: the exponent byte 0x82 means 2 to the power 2, and 0x20 with its implied top bit
  // is 0xA0, or 0.625, and 0.625 times 4 is 2.5.
  const Bytes stale = {0x0E, 0x82, 0x20, 0x00, 0x00, 0x00};
  // As a string argument, this holds the address 0x5D91 and the length 3, low bytes first. The
  // scan's comment still shows it as a number, negative because the top bit of 0x91 is set.
  const Bytes string_slot = {0x0E, 0x2C, 0x91, 0x5D, 0x03, 0x00};
  // The same builder makes the input and the expected image, so the two differ in nothing but the
  // slots of x, a$ and n.
  const auto line = [&](const Bytes& x, const Bytes& s, const Bytes& n) {
    // The later parts are traps: g() has no parameter, so the form behind its 1 must survive; DEF
    // FN in the string is plain letters; and the slot of y stands in a REM, where its stale bytes
    // stay.
    return record(20, cat({k("def fn"), b("f (x"), x, b(", a$"), s, b(",n"), n, b(")=x:"), k("def fn"), b("g()=1"),
                           form(1), b(":"), k("print"), b("\"DEF FN\""), k("rem"), k("def fn"), b("h(y"), stale,
                           b(")")}));
  };
  const ProgramScan scan = scan_program(cat({line(stale, string_slot, slot())}), "");
  EXPECT_EQ(scan.cleared, line(slot(), slot(), slot()));
  // The slot of n is already zeros and y belongs to the comment, so neither is reported.
  ASSERT_EQ(scan.slots.size(), 2u);
  EXPECT_EQ(scan.slots[0].line, 20u);
  EXPECT_EQ(scan.slots[0].param, "x");
  // The blank between the comma and a$ is not part of the name, but the $ is.
  EXPECT_EQ(scan.slots[1].param, "a$");
  EXPECT_EQ(scan_comments(scan),
            "# line 20: the DEF FN value slot of x holds 2.5 (82 20 00 00 00); the converter writes zeros\n"
            "# line 20: the DEF FN value slot of a$ holds -2.935589011e-26 (2C 91 5D 03 00); the converter writes "
            "zeros\n");
  // The slots are not literals; the 1 after g() is.
  EXPECT_EQ(scan.literals.both, 1u);
  EXPECT_EQ(scan.literals.neither, 0u);
}

}  // namespace
}  // namespace tapeloom::list
