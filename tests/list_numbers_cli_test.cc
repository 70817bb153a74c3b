// The built tapeloom-list on what a tape typed on a real Spectrum holds:
// hidden numbers as the 48K ROM's editor stores them (listed with -e), or
// as the converter writes them by default, or poked by hand (named, exit
// 3); and DEF FN value slots holding old bytes (named in a comment, exit 0).
// Each listing that comes back goes all the way round through tapeloom.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "list/test_bytes.h"
#include "list_cli.h"
#include "process.h"
#include "translate/rom_number.h"

namespace tapeloom::list {
namespace {

using namespace test_bytes;
using tapeloom::testing::Outcome;

/// A literal's text and the hidden number the 48K ROM's editor stores for it
/// (translate/rom_number.h, compared with the ROM itself in tests/rom/).
Bytes rom_lit(const std::string& text) {
  std::array<uint8_t, 5> f{};
  size_t length = 0;
  EXPECT_TRUE(rom_number_form(reinterpret_cast<const uint8_t*>(text.c_str()), length, f));
  EXPECT_EQ(length, text.size());
  return cat({b(text), {0x0E, f[0], f[1], f[2], f[3], f[4]}});
}


class ListNumbersCli : public ListerTest {
 protected:
  /// The output bytes of tapeloom converting `source` with `args`.
  Bytes convert(const std::string& source, const std::vector<std::string>& args) {
    const std::string out = ListerTest::convert(source, args);
    return Bytes(out.begin(), out.end());
  }
};

TEST_F(ListNumbersCli, EachProgramIsListedInTheReadingItsNumbersFollow) {
  // .5 as the ROM stores it, as the issue gives it: the two readings differ.
  ASSERT_EQ(rom_lit(".5"), cat({b(".5"), {0x0E, 0x7F, 0x7F, 0xFF, 0xFF, 0xFF}}));
  const Bytes print = k("print");
  const Bytes rom_line = record(10, cat({print, rom_lit(".5"), b(";"), rom_lit("1e-1"), b(";"), rom_lit("123.456"),
                                         b(";"), rom_lit("7")}));
  const Bytes exact_line = record(10, cat({print, lit(".5", .5), b(";"), lit("1e-1", 1e-1), b(";"),
                                           lit("123.456", 123.456), b(";"), lit("7", 7)}));
  const Bytes integers = record(20, cat({k("let"), b("a="), lit("65536", 65536), b("+"), k("bin"), lit("101", 5)}));
  const Bytes poked = record(30, cat({print, b(".5"), form(.75)}));
  // The exact .25 is 7F 00 00 00 00, which the ROM's reading of ".25" does
  // not give.
  const Bytes exact_only = record(30, cat({print, lit(".25", .25)}));
  const std::string listed_line = "10 PRINT .5;1e-1;123.456;7\n20 LET a=65536+BIN 101\n";
  const struct {
    const char* what;
    Bytes image;
    int status;
    std::string listing;  ///< from the options line on
    std::string err;      ///< standard error
  } cases[] = {
      {"typed on a 48K", cat({rom_line, integers}), 0,
       "# tapeloom -n N -a 10 -e\n# numbers as the 48K ROM's editor stores them (-e)\n" + listed_line, ""},
      {"written by the converter", cat({exact_line, integers}), 0,
       "# tapeloom -n N -a 10\n# numbers exact, as the converter writes them without -e\n" + listed_line, ""},
      {"literals that both readings give", integers, 0, "# tapeloom -n N -a 10\n20 LET a=65536+BIN 101\n", ""},
      // A number that no literal of either reading gives (poked by hand, or
      // written by the converter into a program typed on a 48K) is listed
      // byte for byte: the digits as unknown escapes, which start no literal,
      // then the form's bytes, its zeros as byte escapes.
      {"typed on a 48K, one number poked", cat({rom_line, integers, poked}), 0,
       "# tapeloom -n N -a 10 -e\n# numbers as the 48K ROM's editor stores them (-e)\n" + listed_line +
           "30 PRINT .\\5\x0E\x80@\\{0}\\{0}\\{0}\n",
       ""},
      {"a number poked alone, listed as without the scan", cat({integers, poked}), 0,
       "# tapeloom -n N -a 10\n20 LET a=65536+BIN 101\n30 PRINT .\\5\x0E\x80@\\{0}\\{0}\\{0}\n", ""},
      {"typed on a 48K, one line written by the converter", cat({rom_line, integers, exact_only}), 0,
       "# tapeloom -n N -a 10 -e\n# numbers as the 48K ROM's editor stores them (-e)\n" + listed_line +
           "30 PRINT .\\2\\5\x0E\x7F\\{0}\\{0}\\{0}\\{0}\n",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes tape = program_tape("N", c.image, 10);
    const Outcome outcome = list({}, tape);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.out, "# program \"N\", auto-start line 10\n" + c.listing);
    EXPECT_EQ(outcome.err, c.err);
    if (c.status == 0) {
      EXPECT_EQ(convert(outcome.out, options_line(outcome.out)), tape) << outcome.out;
    }
  }
}

TEST_F(ListNumbersCli, FilledDefFnSlotsAreNamedAndDoNotFailTheRoundTrip) {
  // x holds 2.5 as FN f(2.5, "") leaves it; a$ what a string argument
  // leaves (its start and length); y a zero slot, as the converter writes.
  const Bytes x_slot = {0x0E, 0x82, 0x20, 0x00, 0x00, 0x00};
  const Bytes s_slot = {0x0E, 0x00, 0x34, 0x12, 0x05, 0x00};
  const auto program = [&](const Bytes& x, const Bytes& s) {
    return cat({record(10, cat({k("def fn"), b("f(x"), x, b(",a$"), s, b(",y"), slot(), b(")=x+"), k("len"),
                                b("a$+y")})),
                record(20, cat({k("print"), k("fn"), b("f("), rom_lit("2.5"), b(",\"hello\","), rom_lit(".5"),
                                b(")")}))});
  };
  const Bytes filled = program(x_slot, s_slot);
  const Bytes zeros = program(slot(), slot());
  const std::string comments =
      "# line 10: the DEF FN value slot of x holds 2.5 (82 20 00 00 00); the converter writes zeros\n"
      "# line 10: the DEF FN value slot of a$ holds no readable number (00 34 12 05 00); the converter writes zeros\n";
  const std::string lines = "10 DEF FN f(x,a$,y)=x+LEN a$+y\n20 PRINT FN f(2.5,\"hello\",.5)\n";

  const Outcome tape = list({}, program_tape("D", filled, 10));
  EXPECT_EQ(tape.status, 0) << tape.err;
  EXPECT_EQ(tape.err, "");
  EXPECT_EQ(tape.out, "# program \"D\", auto-start line 10\n# tapeloom -n D -a 10 -e\n"
                      "# numbers as the 48K ROM's editor stores them (-e)\n" + comments + lines);
  // Back through the converter: every byte but the slots' five.
  EXPECT_EQ(convert(tape.out, options_line(tape.out)), program_tape("D", zeros, 10)) << tape.out;

  // A bare image has no options line: the comments say it all.
  const Outcome raw = list({"-r"}, filled);
  EXPECT_EQ(raw.status, 0) << raw.err;
  EXPECT_EQ(raw.out, "# numbers as the 48K ROM's editor stores them (-e)\n" + comments + lines);
  EXPECT_EQ(convert(raw.out, {"-r", "-e"}), zeros);

  // Zero slots are not named; a head of another shape has no slots to clear.
  const Outcome clean = list({"-r"}, zeros);
  EXPECT_EQ(clean.status, 0) << clean.err;
  EXPECT_EQ(clean.out.find("value slot"), std::string::npos) << clean.out;
}

}  // namespace
}  // namespace tapeloom::list
