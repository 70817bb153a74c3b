// What the converter stores for numbers typed with blanks inside them, for
// digits that go on with a name, for BIN with no digits and for numbers too
// small for the form, against the 48K ROM: the line the ROM stores when the
// converter's stored text is typed into its editor (and, where the ROM
// takes the blanks too, the one it stores for the line as written),
// programs run on the machine, and the column -c names where the ROM's
// marker stands.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "check/typed_line.h"
#include "cli/memory_io.h"
#include "driver/convert.h"
#include "machine/editor.h"
#include "machine/session.h"
#include "machine/spectrum.h"
#include "machine/test_roms.h"
#include "tape/line_record.h"
#include "tapeloom.h"
#include "translate/keywords.h"
#include "translate/number.h"
#include "translate/test_util.h"
#include "typed_text.h"

namespace tapeloom {
namespace {

using rom_test::typed_from;
using machine::Editor;
using machine::EntryResult;
using testutil::Bytes;
using testutil::Converted;
using testutil::hex_of;

/// The same text as a source line: the keywords spelt out in capitals, a
/// blank put between a keyword and a letter it would touch. `columns`, when
/// given, receives for each typed byte the source column it stands at.
std::string source_from(std::string_view text, std::vector<size_t>* columns = nullptr) {
  std::string source;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '{') {
      if (is_letter(static_cast<uint8_t>(text[i])) && i > 0 && text[i - 1] == '}') source += ' ';
      if (columns != nullptr) columns->push_back(source.size() + 1);
      source += text[i];
      continue;
    }
    if (!source.empty() && is_letter(static_cast<uint8_t>(source.back()))) source += ' ';
    if (columns != nullptr) columns->push_back(source.size() + 1);
    const size_t close = text.find('}', i);
    for (size_t k = i + 1; k < close; ++k) source += static_cast<char>(text[k] == ' ' ? ' ' : text[k] - 'a' + 'A');
    i = close;
  }
  return source;
}

/// The hidden forms of a stored program, in order, as hexadecimal.
std::vector<std::string> forms_of(const Bytes& program) {
  std::vector<std::string> forms;
  for (const LineRecord& line : split_line_records(program, "")) {
    const auto body = line.record.subspan(kRecordHead);
    for (size_t i = 0; i + 6 <= body.size(); ++i) {
      if (body[i] != kNumberMarker) continue;
      forms.push_back(hex_of(Bytes(body.begin() + static_cast<ptrdiff_t>(i) + 1, body.begin() + static_cast<ptrdiff_t>(i) + 6)));
      i += 5;
    }
  }
  return forms;
}

Converted convert(const std::string& source, bool rom_numbers, bool check = false) {
  Converted result;
  auto conv = testutil::make_conversion(&result.warnings);
  conv->settings.rom_numbers = rom_numbers;
  conv->settings.syntax_check = check;
  MemorySource input(source);
  try {
    tapeloom::convert(*conv, input);
    result.image.assign(conv->program.image().begin(), conv->program.image().end());
  } catch (const Error& e) {
    result.error = e.what();
  }
  return result;
}

/// Converts `source` and runs its tape on `m` (a 48K), expecting the run
/// to end with 0 OK at the end of `last_line`.
void expect_runs_to_ok(machine::Spectrum& m, const std::string& source, bool rom_numbers, int last_line) {
  const Converted program = convert(source, rom_numbers);
  ASSERT_EQ(program.error, "");
  const machine::Outcome outcome = machine::run_program(m, machine::program_tape(program.image), {});
  ASSERT_EQ(outcome.ending, machine::Ending::report);
  EXPECT_EQ(outcome.report, 0) << "at " << outcome.line << ":" << outcome.statement;
  EXPECT_EQ(outcome.line, last_line);
}

class StoredNumbers : public ::testing::Test {
 protected:
  void SetUp() override {
    TAPELOOM_REQUIRE_ROM(machine::test_roms::rom48(), "48K");
    if (!editor_) editor_ = std::make_unique<Editor>(machine::test_roms::rom48());
  }

  /// Types the line the converter stored for `image` (one line record) into
  /// the ROM, without its hidden forms, as a keyboard would.
  static EntryResult type_stored(const Bytes& image) {
    const std::vector<LineRecord> records = split_line_records(image, "");
    EXPECT_EQ(records.size(), 1u);
    check::TypedLine typed;
    check::make_typed_line(records[0].record.subspan(kRecordHead), typed);
    Bytes entry;
    for (const char c : std::to_string(records[0].number)) entry.push_back(static_cast<uint8_t>(c));
    entry.insert(entry.end(), typed.bytes.begin(), typed.bytes.begin() + static_cast<ptrdiff_t>(typed.length));
    editor_->reset();
    return editor_->enter(entry);
  }

  static EntryResult type(const Bytes& typed) {
    editor_->reset();
    return editor_->enter(typed);
  }

  static std::unique_ptr<Editor> editor_;
};

std::unique_ptr<Editor> StoredNumbers::editor_;

/// A number typed with blanks inside is one number: the ROM, given the
/// stored text, stores exactly our line; where it takes the blanks as
/// typed too, it gives each number the same hidden form.
TEST_F(StoredNumbers, BlanksInsideANumber) {
  struct Case {
    const char* line;  ///< "{keyword}" for a keyword's code
    bool exact_too;    ///< the exact reading gives the ROM's forms as well
    bool rom_takes_blanks;
  };
  const Case cases[] = {
      {"10{let}a=4 28", true, false},
      {"10{go to}3 0", true, false},
      {"10{print}1 e 5", true, false},
      {"10{print}6 5 5 3 6;1 2", true, false},
      {"10{print}1 . 5;2 .25", true, false},
      {"10{print}1. 5;. 5;.1 2 5", false, true},
      {"10{print}1e 5;1e- 5;2.5e -3;1E+ 10", false, true},
      // The ROM reads the digits of an exponent with no blank among them.
      {"10{print}1e1 0", true, false},
      {"10{print}{bin}1 0 1;{bin} 1 1 1 1 1 1 1 1", true, true},
      {"10{let}a={bin}1 0 0: {let}b={bin}   1", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string source = source_from(c.line) + "\n";
    for (const bool rom_numbers : {true, false}) {
      if (!rom_numbers && !c.exact_too) continue;
      const Converted ours = convert(source, rom_numbers);
      ASSERT_EQ(ours.error, "");
      const EntryResult stored = type_stored(ours.image);
      ASSERT_TRUE(stored.accepted) << "refused at " << stored.error_offset;
      EXPECT_EQ(hex_of(ours.image), hex_of(stored.program)) << (rom_numbers ? "-e" : "exact");
      // -c judges the line as stored, and the ROM took it.
      EXPECT_EQ(convert(source, rom_numbers, true).error, "");
    }
    const EntryResult as_typed = type(typed_from(c.line));
    EXPECT_EQ(as_typed.accepted, c.rom_takes_blanks);
    if (as_typed.accepted) {
      EXPECT_EQ(forms_of(as_typed.program), forms_of(convert(source, true).image));
    }
  }
}

/// BIN with no digit after it is the ROM's 0, stored behind the code.
TEST_F(StoredNumbers, BinWithNoDigits) {
  const char* lines[] = {"10{print}{bin}", "10{let}a={bin}:{let}b=5", "10{print}{bin};1", "10{print}{bin} "};
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    const EntryResult rom = type(typed_from(line));
    ASSERT_TRUE(rom.accepted);
    for (const bool rom_numbers : {false, true}) {
      const Converted ours = convert(source_from(line) + "\n", rom_numbers);
      ASSERT_EQ(ours.error, "");
      // The ROM keeps a typed blank, which the converter drops.
      Bytes rom_program = rom.program;
      if (std::string_view(line).ends_with(" ")) {
        const auto blank = std::find(rom_program.begin() + 4, rom_program.end(), ' ');
        rom_program.erase(blank);
        rom_program[2] = static_cast<uint8_t>(rom_program[2] - 1);
      }
      EXPECT_EQ(hex_of(ours.image), hex_of(rom_program));
    }
  }
}

/// A number too small for the form is 0 in both readings, as the ROM stores
/// it; an exponent beyond 127 the ROM refuses, and -e with it.
TEST_F(StoredNumbers, TooSmallForTheForm) {
  const EntryResult rom = type(typed_from("10{print}1e-50;1e-39;3e-39"));
  ASSERT_TRUE(rom.accepted);
  for (const bool rom_numbers : {false, true}) {
    const Converted ours = convert("10 PRINT 1e-50;1e-39;3e-39\n", rom_numbers);
    ASSERT_EQ(ours.error, "");
    EXPECT_EQ(hex_of(ours.image), hex_of(rom.program));
  }
  EXPECT_FALSE(type(typed_from("10{print}1e-400")).accepted);
  EXPECT_EQ(convert("10 PRINT 1e-400\n", true).error, "line 1: exponent out of range (number too big)");
  EXPECT_EQ(convert("10 PRINT 1e-400\n", false).error, "");
}

/// The programs of the faults run on the machine as the lines typed
/// without the blanks would: 4 28 is 428, GO TO 3 0 reaches line 30, BIN
/// with no digits leaves the next number to the next statement.
TEST_F(StoredNumbers, ProgramsRunAsTyped) {
  const std::string source =
      "10 LET a=4 28: LET b=BIN: LET c=5: GO TO 3 0\n"
      "20 STOP\n"
      "30 LET d=1 e 5: LET e=BIN 1 0 1: LET f=1e-50\n";
  const double expected[] = {428, 0, 5, 100000, 5, 0};
  for (const bool rom_numbers : {false, true}) {
    SCOPED_TRACE(rom_numbers ? "-e" : "exact");
    machine::Spectrum m(machine::test_roms::rom48());
    ASSERT_NO_FATAL_FAILURE(expect_runs_to_ok(m, source, rom_numbers, 30));
    // One-letter numeric variables in the order made: the letter, 5 bytes.
    uint16_t vars = m.peek16(23627);
    for (size_t i = 0; i < std::size(expected); ++i) {
      ASSERT_EQ(m.peek(vars), 0x61 + i);
      std::array<uint8_t, 5> form;
      for (int k = 0; k < 5; ++k) form[k] = m.peek(static_cast<uint16_t>(vars + 1 + k));
      EXPECT_EQ(form_value(form), expected[i]) << static_cast<char>('a' + i);
      vars = static_cast<uint16_t>(vars + 6);
    }
  }
}

/// The ROM's program with the blanks it keeps where they were typed outside
/// strings and comments (and outside hidden forms) taken out, as the
/// converter drops them, and its DEF FN value slots (a marker after a
/// parameter's letter or '$') holding zeros, as the converter writes them:
/// the ROM makes room for a slot and leaves in it what memory held.
Bytes without_typed_blanks(const Bytes& program) {
  Bytes out;
  for (const LineRecord& line : split_line_records(program, "")) {
    const auto body = line.record.subspan(kRecordHead);
    Bytes kept;
    bool in_string = false;
    bool in_rem = false;
    for (size_t i = 0; i < body.size(); ++i) {
      const uint8_t b = body[i];
      if (b == kNumberMarker && !in_string && !in_rem && i + kHiddenNumberSize <= body.size()) {
        kept.insert(kept.end(), body.begin() + static_cast<ptrdiff_t>(i),
                    body.begin() + static_cast<ptrdiff_t>(i + kHiddenNumberSize));
        if (i > 0 && (is_letter(body[i - 1]) || body[i - 1] == '$')) {
          std::fill(kept.end() - static_cast<ptrdiff_t>(kNumberFormSize), kept.end(), 0);
        }
        i += kHiddenNumberSize - 1;
        continue;
      }
      if (b == '"') in_string = !in_string;
      if (b == kRemCode && !in_string) in_rem = true;
      if (b != ' ' || in_string || in_rem) kept.push_back(b);
    }
    out.push_back(static_cast<uint8_t>(line.number >> 8));
    out.push_back(static_cast<uint8_t>(line.number & 0xFF));
    out.push_back(static_cast<uint8_t>(kept.size() & 0xFF));
    out.push_back(static_cast<uint8_t>(kept.size() >> 8));
    out.insert(out.end(), kept.begin(), kept.end());
  }
  return out;
}

/// Digits that go on with a variable's name, across blanks, are part of it:
/// the ROM stores no hidden number behind them. For every line the ROM
/// takes as typed, the converter stores the very bytes it does (less the
/// blanks), and -c takes it; for every line it refuses, -c refuses it at
/// the column of the ROM's marker.
TEST_F(StoredNumbers, DigitsGoOnWithAName) {
  struct Case {
    const char* line;  ///< "{keyword}" for a keyword's code
    bool rom_takes;
  };
  const Case cases[] = {
      {"10{print}a 1", true},
      {"10{let}a 1=2", true},
      {"10{let}a 1 2=3:{print}a1 2;a 12*2", true},
      {"10{print}a 1e5;a1 e 5;e 1", true},
      {"10{print}x 0x 1F;x0x1F", true},
      {"10{print}a 1{and}2;{not}b 2;{sin}12", true},
      {"10{go to}a 1", true},
      {"10{def fn}f(x)=x 1+x", true},
      {"10{let}a 1 0 0=1:{print}a100", true},
      {"10{if}a 1{then}{print}b 2", true},
      {"10{print}a 1:{print}2", true},
      {"10{print}a(1) 2", false},
      {"10{print}(1) 2", false},
      {"10{print}a$ 1", false},
      {"10{let}a$ 1=\"x\"", false},
      {"10{for}a 1=1{to}2", false},
      {"10{next}a 1", false},
      {"10{dim}a 1(5)", false},
      {"10{print}{fn}f 1()", false},
      {"10{def fn}f 1(x)=x", false},
      {"10{def fn}f(x 1)=x", false},
      {"10{print}a 1.5", false},
      {"10{print}a{bin}1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Bytes typed = typed_from(c.line);
    const EntryResult rom = type(typed);
    EXPECT_EQ(rom.accepted, c.rom_takes) << "ROM marker at " << rom.error_offset;
    if (rom.accepted != c.rom_takes) continue;
    std::vector<size_t> columns;
    const std::string source = source_from(c.line, &columns) + "\n";
    columns.push_back(source.size());  // the marker at the line's end
    for (const bool rom_numbers : {false, true}) {
      SCOPED_TRACE(rom_numbers ? "-e" : "exact");
      const Converted checked = convert(source, rom_numbers, true);
      if (c.rom_takes) {
        const Converted ours = convert(source, rom_numbers);
        ASSERT_EQ(ours.error, "");
        EXPECT_EQ(hex_of(ours.image), hex_of(without_typed_blanks(rom.program)));
        EXPECT_EQ(checked.error, "");
      } else {
        ASSERT_LT(rom.error_offset, columns.size());
        const std::string expected = "column " + std::to_string(columns[rom.error_offset]) + ":";
        EXPECT_NE(checked.error.find(expected), std::string::npos) << checked.error << " (ROM: " << expected << ")";
      }
    }
  }
}

/// Such names work when the program runs: a 40 and b 5 8 are the names a40
/// and b58, whose digits' forms would otherwise be read as part of the line
/// ("(" and ":" among their bytes).
TEST_F(StoredNumbers, NamesWithDigitsRun) {
  const std::string source =
      "10 LET a 40=7: LET b 5 8=3: LET c=a 40+b 58\n"
      "20 IF c<>10 THEN STOP\n";
  for (const bool rom_numbers : {false, true}) {
    SCOPED_TRACE(rom_numbers ? "-e" : "exact");
    machine::Spectrum m(machine::test_roms::rom48());
    expect_runs_to_ok(m, source, rom_numbers, 20);  // c is 10
  }
}

/// Where the ROM's marker stands on a BIN, -c names the column of its B.
TEST_F(StoredNumbers, CheckColumnOnBin) {
  const char* lines[] = {"10{print}1 {bin}", "10{let}{bin}=1", "10{print}1   {bin}   ", "10{print}{bin} 1 {bin}"};
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    const Bytes typed = typed_from(line);
    const EntryResult rom = type(typed);
    ASSERT_FALSE(rom.accepted);
    std::vector<size_t> columns;
    const std::string source = source_from(line, &columns);
    ASSERT_LT(rom.error_offset, columns.size());
    const size_t column = columns[rom.error_offset];
    const Converted ours = convert(source + "\n", false, true);
    const std::string expected = "column " + std::to_string(column) + ":";
    EXPECT_NE(ours.error.find(expected), std::string::npos) << ours.error << " (ROM: " << expected << ")";
  }
}

}  // namespace
}  // namespace tapeloom
