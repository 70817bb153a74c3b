// The syntax check against the ROMs themselves: the 48K ROM, and the 128's
// ROM 0 with its own statement parser. On the 48K each line is typed into
// the ROM's editor as a keyboard would have put it there (the line number, a
// blank, the body with keyword codes as single bytes and numbers as digits,
// no hidden forms) and ENTER handled by the ROM; on the 128 the same bytes
// go into the edit line as its tokeniser leaves them and ROM 0 checks them.
// The check must give the same verdict, and for a refused line the same
// position, as the ROM's error pointer. The lines: every line of the
// examples, a table of forms of every command and function (the 128's own
// first), valid and not, mutations of the table's lines generated with a
// fixed seed, lines from a grammar and lines at the limits. Nothing here
// states an expected verdict: the ROM gives it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "check/syntax.h"
#include "check/typed_line.h"
#include "machine/editor.h"
#include "machine/editor128.h"
#include "machine/test_roms.h"
#include "tape/line_record.h"
#include "translate/keywords.h"
#include "translate/test_util.h"
#include "typed_text.h"

namespace tapeloom {
namespace {

using rom_test::typed_from;
using Bytes = std::vector<uint8_t>;
using check::Basic;
namespace test_roms = machine::test_roms;

/// How many lines were compared and how they came out.
struct Tally {
  int compared = 0;      ///< lines entered into the ROM
  int agreed = 0;        ///< same verdict and, when refused, same position
  int refused = 0;       ///< of the agreed, refused by both
  int beyond_end = 0;    ///< of the agreed, refused with the ROM's pointer past
                         ///< the line's end (a colour code's operands), where
                         ///< only the verdict is compared
  int evaluated = 0;     ///< of the agreed, taken by the 128 for an expression
                         ///< to evaluate (nothing stored, no pointer)
  int skipped = 0;       ///< lines holding a 0x0D or 0x0E, which no keyboard types
  std::vector<std::string> disagreements;

  void print(const char* what, Basic basic) const {
    std::printf("%s: %d lines compared with the %s, %d agree (%d refused by both, %d of them past the end, "
                "%d evaluated), %d skipped\n",
                what, compared, basic == Basic::spectrum48 ? "48K ROM" : "128's ROM 0", agreed, refused, beyond_end,
                evaluated, skipped);
  }
};

/// Readable bytes for a failure message.
std::string show(const Bytes& typed) {
  std::string text;
  for (const uint8_t b : typed) {
    if (b >= 0x20 && b < 0x7F) {
      text += static_cast<char>(b);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "{%02X}", b);
      text += hex;
    }
  }
  return text;
}

/// The test's name for each BASIC.
std::string basic_name(const ::testing::TestParamInfo<Basic>& info) {
  return info.param == Basic::spectrum48 ? "Spectrum48" : "Spectrum128";
}

class RomCheck : public ::testing::TestWithParam<Basic> {
 protected:
  void SetUp() override {
    if (GetParam() == Basic::spectrum48) {
      TAPELOOM_REQUIRE_ROM(test_roms::rom48(), "48K");
      if (!editor_) editor_ = std::make_unique<machine::Editor>(test_roms::rom48());
    } else {
      TAPELOOM_REQUIRE_ROM(test_roms::rom128_0(), "128 ROM 0");
      TAPELOOM_REQUIRE_ROM(test_roms::rom128_1(), "128 ROM 1");
      if (!editor128_) editor128_ = std::make_unique<machine::Editor128>(test_roms::rom128_0(), test_roms::rom128_1());
    }
  }

  /// Types `typed` (a body as typed, no 0x0D) as line `number` into the ROM
  /// and checks it with our check; counts the outcome in `tally`.
  static void compare(int number, const Bytes& typed, Tally& tally) {
    if (std::find_if(typed.begin(), typed.end(), [](uint8_t b) { return b == kLineEnd || b == kNumberMarker; }) !=
        typed.end()) {
      ++tally.skipped;
      return;
    }
    const Basic basic = GetParam();
    Bytes line = typed;
    line.push_back(kLineEnd);
    check::TypedLine view;
    check::make_typed_line(line, view);
    const check::Verdict ours = check::check_syntax(view.bytes.data(), basic);

    Bytes entry;
    for (const char c : std::to_string(number)) entry.push_back(static_cast<uint8_t>(c));
    entry.push_back(' ');
    const size_t prefix = entry.size();
    entry.insert(entry.end(), typed.begin(), typed.end());
    machine::EntryResult rom;
    bool evaluated = false;
    if (basic == Basic::spectrum48) {
      editor_->reset();
      rom = editor_->enter(entry);
    } else {
      rom = editor128_->enter(entry);
      evaluated = editor128_->evaluated();
    }

    ++tally.compared;
    bool same = rom.accepted == ours.accepted;
    bool beyond = false;
    if (same && !rom.accepted && !evaluated) {
      // Past the 0x80 behind the line lies whatever memory holds: there only
      // the verdict can be compared.
      beyond = rom.error_offset > prefix + typed.size();
      same = beyond ? ours.offset >= typed.size() : rom.error_offset == prefix + ours.offset;
    }
    if (same) {
      ++tally.agreed;
      if (!rom.accepted) ++tally.refused;
      if (beyond) ++tally.beyond_end;
      if (evaluated) ++tally.evaluated;
      return;
    }
    std::string what = std::to_string(number) + " " + show(typed) + ": ROM ";
    what += rom.accepted ? "accepts"
            : evaluated  ? "evaluates it"
                         : "refuses at " + std::to_string(static_cast<long>(rom.error_offset - prefix));
    what += ", check ";
    what += ours.accepted ? "accepts" : "refuses at " + std::to_string(ours.offset) + " (" + check::fault_text(ours) + ")";
    tally.disagreements.push_back(what);
  }

  static void expect_agreement(const Tally& tally, const char* what) {
    tally.print(what, GetParam());
    EXPECT_GT(tally.compared, 0);
    EXPECT_EQ(tally.agreed, tally.compared);
    for (size_t i = 0; i < tally.disagreements.size() && i < 40; ++i) ADD_FAILURE() << tally.disagreements[i];
  }

  static std::unique_ptr<machine::Editor> editor_;
  static std::unique_ptr<machine::Editor128> editor128_;
};

std::unique_ptr<machine::Editor> RomCheck::editor_;
std::unique_ptr<machine::Editor128> RomCheck::editor128_;

/// The 128's own commands and those its ROM 0 reads with a parser of its
/// own, valid and not: PLAY of one to eight strings and more, SPECTRUM, the
/// RAM disk's CAT!, SAVE!, LOAD!, VERIFY!, MERGE! and ERASE!, FORMAT, MOVE.
const char* const kTable128[] = {
    "{play}\"a\"", "{play}\"a\",\"b\"", "{play}\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\",\"h\"",
    "{play}\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\",\"h\",\"i\"", "{play}", "{play}1", "{play}\"a\",1",
    "{play}\"a\";\"b\"", "{play}a$,b$(2 {to} 3)+{chr$}65", "{play}\"a\",", "{play}\"a\":{play}\"b\"",
    "{play}{str$}1", "{play}(\"a\")", "{play}\"a\" \"b\"",
    "{spectrum}", "{spectrum}1", "{spectrum}:{cls}", "{spectrum}\"a\"",
    "{cat}!", "{cat}", "{cat}1", "{cat}!1", "{cat}#2", "{cat}\"a\"", "{cat}!:{cls}",
    "{save}!\"x\"", "{save}!\"x\"{code}16384,6912", "{save}!\"x\"{line}10", "{save}!\"x\"{data}a()",
    "{save}!\"x\"{screen$}", "{save}!1", "{save}!", "{save}!\"x\"{code}",
    "{load}!\"x\"", "{load}!\"x\"{code}", "{load}!\"x\"{code}16384", "{load}!\"x\"{data}b$()",
    "{load}!\"\"", "{verify}!\"x\"", "{verify}!\"x\"{code}", "{merge}!\"x\"", "{merge}!\"x\"{code}",
    "{erase}!\"x\"", "{erase}\"x\"", "{erase}!1", "{erase}!", "{erase}", "{erase}\"m\";1;\"x\"",
    "{format}\"p\";9600", "{format}\"x\";1", "{format}\"p\"", "{format}1", "{format}\"p\",1", "{format}{line}1",
    "{move}\"a\",\"b\"", "{move}\"a\"", "{move}1,2", "{move}\"a\",\"b\",\"c\"", "{move}!\"a\",\"b\"",
    "{new}", "{new}1", "{copy}", "{copy}1", "{copy}{exp}", "{return}", "{return}1", "{go sub}10", "{go sub}",
    "{clear}", "{clear}1", "{clear}\"a\"", "{run}", "{run}1", "{run}\"a\"",
    "{print}#4;1", "{lprint}1", "{list}#4", "{llist}1", "{input}#4;a", "{open #}4,\"p\"",
    "{print}1{#A4}", "{let}a{#A3}=1", "{if}1{then}{play}\"a\"", "{if}1{then}{spectrum}",
};

/// Forms of every command and every function: each command with its usual
/// operands and with operands it does not take, each function with and
/// without brackets and with the wrong type of argument.
const char* const kTable[] = {
    // DEF FN and FN
    "{def fn}a(x,y)=x*y+1", "{def fn}s$(a$,n)=a$(n {to} )", "{def fn}z()=1", "{def fn}a(x)=\"s\"",
    "{def fn}ab(x)=1", "{def fn}a(1)=1", "{def fn}a(x,)=x", "{def fn}a$(x$)=x$+\"!\"", "{def fn}a x=1",
    "{print}{fn}a(1,2)", "{print}{fn}s$(\"ab\",2)", "{print}{fn}z()", "{print}{fn}a", "{print}{fn}1(2)",
    // Microdrive commands as the plain 48K reads them
    "{cat}", "{cat}1", "{format}\"a\"", "{format}1", "{move}\"a\",\"b\"", "{move}\"a\"{to}\"b\"", "{erase}\"a\"",
    "{open #}4,\"p\"", "{open #}4", "{close #}4", "{close #}",
    // Tape
    "{save}\"x\"", "{save}\"x\"{line}10", "{save}\"x\"{data}q$()", "{save}\"x\"{data}q", "{save}\"x\"{screen$}",
    "{save}\"x\"{code}16384,6912", "{save}\"x\"{code}", "{save}\"x\"{code}1", "{save}1", "{load}\"\"",
    "{load}\"x\"{data}a()", "{load}\"\"{data}b$()", "{load}\"x\"{code}16384,6912", "{load}\"x\"{code}16384",
    "{load}\"x\"{code}", "{load}\"x\"{line}10", "{verify}\"x\"{code}", "{verify}\"x\"{screen$}", "{merge}\"x\"",
    "{merge}\"x\"{code}", "{merge}\"x\"{data}a()", "{load}\"x\"{data}ab()", "{load}\"x\"{data}a(1)",
    // Sound, colour, graphics
    "{beep}.5,-2", "{beep}1", "{beep}\"a\",1", "{ink}2:{paper}7:{flash}0:{bright}1:{inverse}0:{over}1", "{ink}",
    "{ink}\"a\"", "{border}1", "{border}", "{border}1,2", "{plot}0,0", "{plot}{inverse}1;{over}1,0,0",
    "{plot}{inverse}1,0,0", "{plot}{ink}2 0,0", "{plot}1", "{draw}10,20", "{draw}10,20,{pi}/2", "{draw}{ink}4;10,20",
    "{draw}10", "{draw}10,20,30,40", "{circle}128,88,40", "{circle}{ink}2;{over}1;128,88,40", "{circle}1,2",
    "{cls}", "{cls}1", "{out}254,7", "{out}254", "{poke}23609,{peek}23609+1", "{poke}1", "{copy}", "{copy}1",
    // Printing and input
    "{print}", "{print}'''", "{print}1;2,3'4", "{print}a b", "{print}{at}1,2;\"x\";{tab}3;{chr$}65",
    "{print}{at}1;\"x\"", "{print}{tab};1", "{print}{paper}1;#2;1e-3", "{print}#3;\"x\"", "{print}{ink}2\"x\"",
    "{print};;,,", "{print}(1;2)", "{print}\"a\" \"b\"", "{lprint}\"a\";{tab}5;b,c'", "{llist}", "{llist}10",
    "{list}", "{list}10", "{list}#3;10", "{list}#2", "{list}#2,", "{list}\"a\"", "{input}x",
    "{input}\"name\";n$;{at}1,2;x,(y);{line}l$;#1;\"a\";b", "{input}{ink}2;\"x\";x", "{input}{line}a",
    "{input}{line}a$", "{input}(\"a\";b)", "{input}(\"a\"", "{input}1;a", "{input}a(1),b$(2 {to} 3)",
    "{input};", "{input}{tab}3;x", "{input}{line}\"a\"",
    // Flow
    "{stop}", "{stop}1", "{new}", "{continue}", "{return}", "{go to}10*2", "{go to}", "{go to}\"a\"", "{go sub}100",
    "{run}", "{run}10", "{run}\"a\"", "{randomize}", "{randomize}{usr}0", "{clear}", "{clear}32767", "{restore}",
    "{restore}10", "{pause}0", "{pause}", "{if}a{then}{print}1", "{if}a{then}100", "{if}a{then}",
    "{if}a=1{and}b<>2{or}c$>=\"x\"{then}{print}\"yes\":{go to}10", "{if}\"a\"{then}{cls}", "{if}a {print}1",
    "{if}a{then}:{cls}", "{for}i=1{to}10", "{for}i=1{to}10{step}-1", "{for}i=1 10", "{for}ab=1{to}2",
    "{for}a$=1{to}2", "{for}i=\"a\"{to}2", "{for}i=1{to}2{step}", "{next}i", "{next}", "{next}ab", "{next}a$",
    "{next}a(1)",
    // Variables, arrays, data
    "{let}a=1", "{let}=5", "{let}a$=\"x\"", "{let}a$=1", "{let}a=\"x\"", "{let}abc1=2+{val}\"3\"",
    "{let}a b c=1", "{let}a(1,2)=3", "{let}a$(2)=\"x\"", "{let}a$(2 {to} 3)=\"xy\"", "{let}a$(1)(2)=\"x\"",
    "{let}ab(1)=2", "{let}1=2", "{let}a", "{let}a=", "{dim}a(10,2):{dim}b$(5,10)", "{dim}a", "{dim}a$",
    "{dim}ab(3)", "{dim}a()", "{dim}a$(1 {to} 2)", "{dim}a(\"x\")", "{read}a,b$,c(2),d$(1 {to} 2)", "{read}1",
    "{read}a,", "{data}1,\"x\",a+2,{pi}", "{data}", "{data}1,", "{data}1;2", "{rem}anything \" at all",
    "{print}1:{rem}x:{cls}", "::{cls}",
    // Names with digits after blanks, which the ROM reads as part of them
    "{print}a 1", "{let}a 1 2=3", "{print}a 1e5+a1 e 5", "{print}x 0x 1F", "{go to}a 1", "{print}a 1{and}2",
    "{def fn}f(x)=x 1", "{for}a 1=1{to}2", "{next}a 1", "{dim}a 1(5)", "{print}{fn}f 1()", "{def fn}f 1(x)=x",
    "{def fn}f(x 1)=x", "{print}a$ 1", "{let}a$ 1=\"x\"", "{print}a 1.5", "{print}a(1) 2", "{print}a{bin}1",
    // Expressions and every function
    "{print}{sin}x+{cos}x*{tan}x/{asn}x^{acs}x-{atn}x", "{print}{ln}2+{exp}1+{int}2.5+{sqr}4+{sgn}-1+{abs}-1",
    "{print}{peek}1+{in}254+{usr}\"a\"+{usr}0+{code}\"x\"+{len}\"ab\"",
    "{print}{str$}1+{chr$}65+{val$}\"\"\"x\"\"\"+{inkey$}", "{print}{not}1+{rnd}+{pi}+{point}(1,2)+{attr}(3,4)",
    "{print}{screen$}(1,2)+{inkey$}#0", "{print}{sin}(1)", "{print}{sin}\"a\"", "{print}{len}1", "{print}{code}1",
    "{print}{val}1", "{print}{str$}\"a\"", "{print}{chr$}\"a\"", "{print}{val$}1", "{print}{not}\"a\"",
    "{print}{peek}\"a\"", "{print}{attr}(1)", "{print}{attr}1,2", "{print}{screen$}(1,2", "{print}{point}(1,\"a\")",
    "{print}{inkey$}#\"a\"", "{print}{sin}", "{print}-", "{print}{bin}", "{print}{bin}102", "{print}{bin}1011+.5+1e3",
    "{print}12.5e-2", "{print}1e", "{print}1e+", "{print}.", "{print}1.2.3", "{print}1..2", "{print}1e200",
    "{print}0e63", "{print}0e64", "{print}0e127", "{print}0e128", "{print}1e-200", "{print}1e-63",
    "{print}1.7e38", "{print}1.8e38", "{print}9e37*10",
    "{print}a$(2 {to} 3)+b$({to} 2)+c$(3 {to} )+d$()", "{print}a$(1,2)", "{print}a$(1,)", "{print}a$(1,2 {to} 3)",
    "{print}a$({to})", "{print}a$(1 {to} 2 {to} 3)", "{print}\"abc\"(2)", "{print}\"abc\"(2 {to} )(1)",
    "{print}x(1,2)+y$(1,2)(3)", "{print}a(1,)", "{print}a()", "{print}ab(1)", "{print}ab(\"x\"", "{print}a(1)(\"x\"",
    "{print}1(2)", "{print}(1)(2)", "{print}{fn}b$(\"x\")(1)", "{print}{val}a$(1)",
    "{print}1{<=}2,1{>=}2,1{<>}2,1<2,1>2,1=2", "{print}\"a\"<\"b\",\"a\"+\"b\",\"a\"=\"b\"", "{print}\"a\"-\"b\"",
    "{print}\"a\"*2", "{print}\"a\"{and}1", "{print}1{and}\"a\"", "{print}\"a\"{or}1", "{print}1{or}\"a\"",
    "{print}1{or}\"a\"{and}1", "{print}\"a\"=\"b\"{and}1", "{print}{not}\"a\"=\"b\"", "{print}{len}\"a\"+\"b\"",
    "{print}1{and}\"a\"+\"b\"", "{print}\"a\"{and}1=1", "{print}-\"a\"=\"b\"", "{print}1+\"a\"=\"b\"", "{print}{code}\"a\"+\"b\"=1", "{print}\"a\"<\"b\"{or}1",
    "{print}-(-1)+(+2)", "{print}((1+2)*(3-4))/5", "{print}(1", "{print}1)", "{print}1+", "{print}+", "{print}**2",
    "{print}\"a\"\"b\"", "{print}\"unclosed", "{print}\"{#10}{#02}red\"", "{print}{#90};{#91}",
    "{let}{#A4}=1", "{print}{#A3}", "{print}a{#10}{#02}+1", "{print}1{#16}", "{cls}{#10}", "{#16}{cls}", "{#16}",
    "{print}{#17}{#01}{#02}1", "{go to}1{#13}",
};

/// The units a mutation works on: a run of letters and digits (a name, a
/// number), or any other single byte (a keyword, a bracket, a quote).
std::vector<Bytes> units_of(const Bytes& typed) {
  std::vector<Bytes> units;
  for (size_t i = 0; i < typed.size();) {
    size_t j = i + 1;
    if (is_letter(typed[i]) || is_digit(typed[i])) {
      while (j < typed.size() && (is_letter(typed[j]) || is_digit(typed[j]))) ++j;
    }
    units.emplace_back(typed.begin() + static_cast<ptrdiff_t>(i), typed.begin() + static_cast<ptrdiff_t>(j));
    i = j;
  }
  return units;
}

/// One mutation of `units`: a unit removed, doubled, or swapped with the
/// next one.
void mutate(std::vector<Bytes>& units, std::mt19937& random) {
  if (units.empty()) return;
  const size_t i = random() % units.size();
  switch (random() % 3) {
    case 0: units.erase(units.begin() + static_cast<ptrdiff_t>(i)); break;
    case 1: units.insert(units.begin() + static_cast<ptrdiff_t>(i), units[i]); break;
    default:
      if (i + 1 < units.size()) std::swap(units[i], units[i + 1]);
      break;
  }
}

/// The units one after another.
Bytes joined(const std::vector<Bytes>& units) {
  Bytes typed;
  for (const Bytes& u : units) typed.insert(typed.end(), u.begin(), u.end());
  return typed;
}

/// The two tables, the 128's first.
std::vector<const char*> table() {
  std::vector<const char*> lines(std::begin(kTable128), std::end(kTable128));
  lines.insert(lines.end(), std::begin(kTable), std::end(kTable));
  return lines;
}

TEST_P(RomCheck, CommandAndFunctionTable) {
  Tally tally;
  for (const char* text : table()) compare(10, typed_from(text), tally);
  expect_agreement(tally, "table of commands and functions");
}

TEST_P(RomCheck, MutationsOfTheTable) {
  // One, two or three of: a unit removed, doubled, or swapped with the next.
  std::mt19937 random(20261222);
  Tally tally;
  for (const char* text : table()) {
    const std::vector<Bytes> original = units_of(typed_from(text));
    for (int k = 0; k < 8; ++k) {
      std::vector<Bytes> units = original;
      const int changes = 1 + static_cast<int>(random() % 3);
      for (int c = 0; c < changes; ++c) mutate(units, random);
      compare(10, joined(units), tally);
    }
  }
  expect_agreement(tally, "mutations");
}

/// Random lines that are mostly valid: statements of every kind with
/// expressions of both types built to a small depth, half of them then given
/// one mutation. A fixed seed, so every run types the same lines.
class LineGrammar {
 public:
  explicit LineGrammar(uint32_t seed) : random_(seed) {}

  std::string line() {
    std::string text = statement(0);
    for (int k = pick(3); k > 0; --k) text += ":" + statement(0);
    return text;
  }

 private:
  int pick(int n) { return static_cast<int>(random_() % static_cast<uint32_t>(n)); }
  template <size_t N>
  std::string one_of(const char* const (&choices)[N]) {
    return choices[pick(static_cast<int>(N))];
  }

  std::string number(int depth) {
    static const char* const kAtoms[] = {"1", "23", ".5", "1e3", "2.5e-2", "{bin}101", "{pi}", "{rnd}",
                                         "a", "ab1", "x(1)", "y(1,2)"};
    static const char* const kPrefix[] = {"{sin}", "{cos}", "{int}", "{abs}", "{sgn}",
                                          "{sqr}", "{peek}", "{usr}", "-",     "{not}"};
    static const char* const kOps[] = {"+", "-", "*", "/", "^", "=", "<", ">", "{and}", "{or}", "{<=}", "{>=}", "{<>}"};
    static const char* const kCompare[] = {"=", "<", ">", "{<=}", "{>=}", "{<>}"};
    const int r = pick(100);
    if (depth > 3 || r < 25) return one_of(kAtoms);
    if (r < 40) return one_of(kPrefix) + number(depth + 1);
    if (r < 50) return "(" + number(depth + 1) + ")";
    if (r < 60) return std::string(r < 55 ? "{len}" : "{code}") + string(depth + 1);
    if (r < 65) return "{fn}f(" + number(depth + 1) + ")";
    if (r < 70) return std::string(r < 68 ? "{attr}(" : "{point}(") + number(depth + 1) + "," + number(depth + 1) + ")";
    if (r < 78) return string(depth + 1) + one_of(kCompare) + string(depth + 1);
    return number(depth + 1) + one_of(kOps) + number(depth + 1);
  }

  std::string string(int depth) {
    static const char* const kAtoms[] = {"\"s\"", "\"a\"\"b\"", "a$", "b$(2)", "c$(1,2)", "{inkey$}", "\"\""};
    static const char* const kSlices[] = {"1", "1{to}2", "{to}2", "2{to}", ""};
    const int r = pick(100);
    if (depth > 3 || r < 30) return one_of(kAtoms);
    if (r < 45) return std::string(r < 40 ? "{str$}" : "{chr$}") + number(depth + 1);
    if (r < 50) return "{val$}" + string(depth + 1);
    if (r < 60) return string(depth + 1) + "+" + string(depth + 1);
    if (r < 70) return "(" + string(depth + 1) + ")";
    if (r < 80) return string(depth + 1) + "(" + one_of(kSlices) + ")";
    if (r < 85) return "{screen$}(" + number(depth + 1) + "," + number(depth + 1) + ")";
    if (r < 90) return string(depth + 1) + "{and}" + number(depth + 1);
    return "{fn}s$(" + string(depth + 1) + ")";
  }

  std::string items() {
    static const char* const kColours[] = {"{ink}", "{paper}", "{flash}", "{bright}", "{inverse}", "{over}"};
    static const char* const kSeparators[] = {";", ",", "'", ""};
    std::string text;
    for (int k = pick(5); k > 0; --k) {
      const int r = pick(100);
      if (r < 30) text += number(0);
      else if (r < 55) text += string(0);
      else if (r < 65) text += "{at}" + number(0) + "," + number(0);
      else if (r < 72) text += "{tab}" + number(0);
      else if (r < 80) text += one_of(kColours) + number(0);
      else if (r < 85) text += "#" + number(0);
      text += one_of(kSeparators);
    }
    return text;
  }

  /// PLAY's strings: mostly one to eight, now and then more.
  std::string plays() {
    std::string text = string(0);
    for (int k = pick(10); k > 0; --k) text += "," + string(0);
    return text;
  }

  std::string statement(int depth) {
    static const char* const kVariables[] = {"a", "ab", "x$", "a(1)", "b$(2)", "c$(1{to}2)", "d$(1)(2)"};
    static const char* const kOneNumber[] = {"{ink}", "{paper}", "{border}", "{pause}", "{randomize}", "{run}",
                                             "{clear}", "{restore}", "{go to}", "{go sub}"};
    static const char* const kBare[] = {"{cls}", "{stop}", "{return}", "{copy}", "{new}", "{continue}", "{next}i"};
    static const char* const kSaveTails[] = {"", "{line}1", "{code}1,2", "{screen$}", "{data}a()", "{code}"};
    static const char* const kInputs[] = {"a", "\"p\";a$", "{line}a$", "(a);b", "{at}1,2;a"};
    static const char* const k128Bare[] = {"{spectrum}", "{cat}!", "{cat}", "{merge}!\"x\"", "{verify}!\"x\"{code}"};
    switch (pick(21)) {
      case 0: return "{print}" + items();
      case 1: return "{let}a=" + number(0);
      case 2: return "{let}b$=" + string(0);
      case 3: return "{let}" + one_of(kVariables) + "=" + (pick(2) ? number(0) : string(0));
      case 4: return "{if}" + number(0) + "{then}" + (depth < 2 ? statement(depth + 1) : std::string("{cls}"));
      case 5: return "{for}i=" + number(0) + "{to}" + number(0) + (pick(2) ? "{step}" + number(0) : std::string());
      case 6: return "{input}" + one_of(kInputs);
      case 7: return "{dim}" + std::string(pick(2) ? "a(5)" : "b$(2,3)");
      case 8: return "{read}" + one_of(kVariables) + (pick(2) ? "," + one_of(kVariables) : std::string());
      case 9: return "{data}" + number(0) + "," + string(0);
      case 10: return pick(2) ? "{def fn}f(x)=" + number(0) : "{def fn}s$(a$)=" + string(0);
      case 11: return "{plot}" + std::string(pick(2) ? "{ink}1;" : "") + number(0) + "," + number(0);
      case 12: return "{draw}" + number(0) + "," + number(0) + (pick(2) ? "," + number(0) : std::string());
      case 13: return "{circle}" + number(0) + "," + number(0) + "," + number(0);
      case 14: return one_of(kOneNumber) + number(0);
      case 15: return std::string(pick(2) ? "{save}" : "{load}") + string(0) + one_of(kSaveTails);
      // The 128's own commands, and the RAM disk's '!'.
      case 16: return "{play}" + plays();
      case 17: return std::string(pick(2) ? "{save}!" : "{load}!") + string(0) + one_of(kSaveTails);
      case 18: return one_of(k128Bare);
      case 19: return std::string(pick(2) ? "{erase}!" : "{format}") + string(0) + (pick(2) ? ";" + number(0) : "");
      default: return one_of(kBare);
    }
  }

  std::mt19937 random_;
};

TEST_P(RomCheck, LinesFromAGrammar) {
  LineGrammar grammar(1982);
  std::mt19937 random(4823);
  Tally tally;
  for (int n = 0; n < 2000; ++n) {
    std::vector<Bytes> units = units_of(typed_from(grammar.line()));
    if (random() % 2 == 0) mutate(units, random);
    compare(10, joined(units), tally);
  }
  expect_agreement(tally, "lines from a grammar");
  // Mostly valid lines: a good share must be accepted for the test to mean
  // something.
  EXPECT_GT(tally.compared - tally.refused, tally.compared / 4);
}

/// Long lines at the ROM's limits: 127 statements, 255 subscripts, deep
/// brackets, long strings and names.
TEST_P(RomCheck, Limits) {
  const auto repeat = [](std::string_view text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
  };
  const std::string lines[] = {
      "{cls}" + repeat(":{cls}", 126),
      "{cls}" + repeat(":{cls}", 127),
      "{cls}" + repeat(":", 127),
      repeat("{if}1{then}", 126) + "{cls}",
      repeat("{if}1{then}", 127) + "{cls}",
      "{print}a(1" + repeat(",1", 254) + ")",
      "{print}a(1" + repeat(",1", 255) + ")",
      "{print}a$(1" + repeat(",1", 255) + ")",
      "{print}" + repeat("(", 200) + "1" + repeat(")", 200),
      "{print}" + repeat("-", 300) + "1",
      "{print}\"" + repeat("a", 300) + "\"(1)",
      "{print}ab" + repeat("c", 300) + "(1",
      "{let}a=1" + repeat("+1", 150),
  };
  Tally tally;
  for (const std::string& text : lines) compare(10, typed_from(text), tally);
  expect_agreement(tally, "limits");
}

/// The examples' lines, converted by the program and typed without their
/// hidden forms.
TEST_P(RomCheck, EveryLineOfTheExamples) {
  Tally tally;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(TAPELOOM_SOURCE_DIR "/examples")) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".bas" && ext != ".lbas") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const testutil::Converted converted = testutil::convert_source(text, ext == ".lbas");
    ASSERT_EQ(converted.error, "") << entry.path();
    ++files;
    for (const LineRecord& line : split_line_records(converted.image, "")) {
      check::TypedLine view;
      check::make_typed_line(line.record.subspan(kRecordHead), view);
      compare(static_cast<int>(line.number),
              Bytes(view.bytes.begin(), view.bytes.begin() + static_cast<ptrdiff_t>(view.length)), tally);
    }
  }
  EXPECT_GE(files, 5);
  expect_agreement(tally, "examples");
}

/// The lines the issue names, converted from their source text: each one
/// refused by the ROM and by the check.
TEST_P(RomCheck, TheIssuesExamples) {
  const char* const kLines[] = {"20 LET =5",          "10 PRINT \"hello",  "10 IF a THEN 100", "10 FOR i=1 10",
                                "10 DEF FNa(x)=x*x", "10 GO  TO 10",      "80 PRINT \\a;\\b",  "10 LET play=1"};
  Tally tally;
  for (const char* line : kLines) {
    const testutil::Converted converted = testutil::convert_source(std::string(line) + "\n");
    ASSERT_EQ(converted.error, "") << line;
    const std::vector<LineRecord> records = split_line_records(converted.image, "");
    ASSERT_EQ(records.size(), 1u) << line;
    check::TypedLine view;
    check::make_typed_line(records[0].record.subspan(kRecordHead), view);
    compare(static_cast<int>(records[0].number),
            Bytes(view.bytes.begin(), view.bytes.begin() + static_cast<ptrdiff_t>(view.length)), tally);
  }
  expect_agreement(tally, "the issue's examples");
  EXPECT_EQ(tally.refused, 8);
}

INSTANTIATE_TEST_SUITE_P(Roms, RomCheck, ::testing::Values(Basic::spectrum48, Basic::spectrum128), basic_name);

}  // namespace
}  // namespace tapeloom
