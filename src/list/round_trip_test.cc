// The round trip as a property: for generated numbered-mode sources that the
// converter accepts, and for the examples, listing the converted image and
// converting the listing gives the very same image, the lister says it is
// exact, and on tape the options of the listing's comment line give the very
// same tape.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "driver/convert.h"
#include "cli/memory_io.h"
#include "driver/options.h"
#include "list/lister.h"
#include "list/round_trip.h"
#include "tape/tape.h"
#include "list/test_bytes.h"
#include "translate/escapes.h"
#include "translate/keywords.h"

namespace tapeloom::list {
namespace {

using Bytes = std::vector<uint8_t>;

/// Random numbered-mode sources over the whole range of bytes the converter
/// reads: keywords in either spelling and any letter case, touching letters
/// or not; names in mixed case, some holding keyword texts ("premium");
/// numeric and BIN literals; strings and REM comments holding quotes,
/// backslashes, control bytes and 8-bit bytes; escapes of every kind inside
/// and outside strings, known and unknown ("\rem", "\"", "\bin", a
/// backslash before a raw byte); raw control and 8-bit bytes outside
/// strings; byte escapes \{n} (colour codes with their parameter in
/// strings above all, any byte elsewhere); UTF-8 characters the Spectrum
/// has (£ © ↑, the quadrant blocks) and ones it has not (é, €, an emoji,
/// which give a warning) in strings, comments and the rest of the line; DEF
/// FN heads whole and broken; blanks, tabs or nothing between tokens; lines
/// near the length limit, and lines joined by a backslash.
/// Only the bytes that end or refuse a line (NUL, line feed, Ctrl-Z) are
/// left out.
class SourceGenerator {
 public:
  explicit SourceGenerator(uint32_t seed) : rng_(seed) {}

  std::string program() {
    std::string source;
    int number = pick(0, 20);
    const int lines = pick(1, 10);
    for (int i = 0; i < lines && number <= 9999; ++i) {
      if (chance(5)) source += "# a comment line\n";
      if (chance(3)) source += "\n";
      const std::string head = std::to_string(number) + (chance(80) ? " " : "\t");
      std::string line = body(head.size());
      // A line ending in a backslash would be joined with the next one.
      if (!line.empty() && line.back() == '\\') line += ' ';
      source += head + line + "\n";
      number += pick(1, 300);
    }
    return source;
  }

 private:
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  bool chance(int percent) { return pick(1, 100) <= percent; }
  template <typename T>
  const T& one_of(const std::vector<T>& items) {
    return items[static_cast<size_t>(pick(0, static_cast<int>(items.size()) - 1))];
  }

  std::string separator() {
    const int r = pick(1, 10);
    return r <= 4 ? "" : r <= 8 ? " " : r == 9 ? "  " : "\t";
  }

  std::string any_case(std::string_view text) {
    std::string out;
    for (const char c : text) out += chance(50) && c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    return out;
  }

  /// One of the first `last` + 1 letters, in either case.
  char letter(int last) {
    const char first = chance(50) ? 'a' : 'A';
    return static_cast<char>(first + pick(0, last));
  }

  /// Any byte a source line can hold: not NUL, line feed or Ctrl-Z.
  char any_byte() {
    int c;
    do c = pick(1, 255);
    while (c == '\n' || c == 0x1A);
    return static_cast<char>(c);
  }

  /// A byte for text: mostly printable, sometimes a control or 8-bit byte.
  char text_byte() {
    if (chance(12)) return any_byte();
    return static_cast<char>(pick(0x20, 0x7E));
  }

  /// A UTF-8 character: mostly one the Spectrum has, sometimes one it has
  /// not (stored as its bytes, with a warning).
  std::string utf8_char() { return chance(80) ? one_of(kSpectrumCharacters) : one_of(kOtherCharacters); }

  /// Text for a comment or a string: a byte, or now and then a UTF-8
  /// character.
  std::string text_char() { return chance(10) ? utf8_char() : std::string(1, text_byte()); }

  /// A byte escape: decimal or hexadecimal, a control code mostly.
  std::string byte_escape() {
    const int n = chance(70) ? pick(0, 31) : pick(0, 255);
    if (chance(20)) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", n);
      return "\\{" + std::string(hex) + "}";
    }
    return "\\{" + std::to_string(n) + "}";
  }

  /// A colour or position code with its parameter bytes, as byte escapes.
  std::string colour_code() {
    const int code = pick(16, 23);
    std::string text = "\\{" + std::to_string(code) + "}\\{" + std::to_string(pick(0, 9)) + "}";
    if (code >= 22) text += "\\{" + std::to_string(pick(0, 31)) + "}";
    return text;
  }

  std::string body(size_t head) {
    std::string line;
    const bool long_line = chance(4);
    const int statements = long_line ? 1000 : pick(0, 4);
    const size_t limit = kMaxLineText - head;
    for (int s = 0; s < statements; ++s) {
      std::string next;
      if (s > 0) {
        next += separator();
        next += ":";
        next += separator();
      }
      if (chance(12)) {
        next += any_case("rem");
        if (chance(80)) next += " ";
        const int length = pick(0, 20);
        for (int i = 0; i < length; ++i) next += text_char();
        s = statements;  // the comment ends the line
      } else {
        next += statement();
      }
      if (line.size() + next.size() > limit) {
        if (!long_line || line.size() + 1 > limit) break;
        continue;  // try a shorter statement to come closer to the limit
      }
      line += next;
      if (chance(3) && line.size() + 2 < limit) line += "\\\n";  // joined with the next physical line
    }
    return line;
  }

  std::string statement() {
    std::string out;
    const int tokens_in = pick(1, 8);
    for (int t = 0; t < tokens_in; ++t) {
      if (t > 0) out += separator();
      out += token();
    }
    return out;
  }

  std::string token() {
    const int r = pick(1, 100);
    if (r <= 24) return keyword();
    if (r <= 40) return name();
    if (r <= 55) return number();
    if (r <= 66) return string();
    if (r <= 79) return one_of(kSigns);
    if (r <= 88) return escape(false);
    if (r <= 89) return std::string(1, any_byte());
    if (r <= 90) return utf8_char();
    if (r <= 91) return byte_escape();
    if (r <= 95) return bin();
    return def_fn();
  }

  std::string keyword() {
    const Keyword& k = tokens[static_cast<size_t>(pick(0, static_cast<int>(tokens.size()) - 1))];
    return any_case(!k.alternative.empty() && chance(50) ? k.alternative : k.text);
  }

  std::string name() {
    std::string n;
    if (chance(10)) n = any_case(one_of(kWordsHoldingKeywords));
    const int letters = n.empty() ? pick(1, 3) : 0;
    for (int i = 0; i < letters; ++i) n += letter(25);
    const int digits = pick(0, 2);
    for (int i = 0; i < digits; ++i) n += static_cast<char>('0' + pick(0, 9));
    if (chance(15)) n += '$';
    return n;
  }

  std::string digits(int low, int high) {
    std::string d;
    const int count = pick(low, high);
    for (int i = 0; i < count; ++i) d += static_cast<char>('0' + pick(0, 9));
    return d;
  }

  std::string number() {
    std::string n = chance(15) ? (chance(50) ? "-" : "+") : "";
    switch (pick(1, 8)) {
      case 1:
        return n + digits(1, 5);
      case 2:
        n += digits(1, 3) + ".";
        return n + digits(1, 4);
      case 3:
        return n + "." + digits(1, 3);
      case 4:
        return n + digits(1, 2) + ".";
      case 5:
        n += digits(1, 2);
        n += chance(50) ? "e" : "E";
        n += chance(50) ? "-" : "+";
        return n + digits(1, 1);
      case 6:
        n += digits(1, 2) + "e";
        return n + std::to_string(pick(0, 36));
      case 7:
        n += digits(1, 2);
        return n + (chance(50) ? "e" : "e+");
      default:
        return std::to_string(pick(0, 70000));
    }
  }

  std::string escape(bool in_string) {
    switch (pick(1, 9)) {
      case 1: return std::string("\\") + letter(20);
      case 2: return "\\" + std::string(block_patterns[static_cast<size_t>(pick(0, 15))]);
      case 3: return "\\*";
      case 4: return "\\\\";
      case 5: return "\\@";
      case 6: return "\\\"";
      case 7: return "\\" + any_case(one_of(std::vector<std::string>{"rem", "bin", "print", "at", "def fn"}));
      case 8: {
        char c;
        do c = any_byte();
        while (c == ' ' || c == '\'' || c == '.' || c == ':' || c == '\r');  // those start a block graphic
        return std::string("\\") + c;
      }
      default: return in_string ? "\\7" : one_of(kUnknownEscapes);
    }
  }

  std::string string() {
    std::string s = "\"";
    const int length = pick(0, 12);
    for (int i = 0; i < length; ++i) {
      if (chance(20)) {
        s += escape(true);
      } else if (chance(5)) {
        s += "\"\"";
      } else if (chance(8)) {
        s += chance(60) ? colour_code() : byte_escape();
      } else if (chance(8)) {
        s += utf8_char();
      } else {
        char c;
        do c = text_byte();
        while (c == '"' || c == '\\');
        s += c;
      }
    }
    if (chance(92)) s += '"';
    return s;
  }

  std::string bin() {
    std::string text = any_case("bin");
    text += separator();
    if (chance(30)) {
      const char* hex = "0123456789abcdefABCDEF";
      text += chance(50) ? "0x" : "1X";
      const int count = pick(1, 4);
      for (int i = 0; i < count; ++i) text += hex[pick(0, 21)];
      return text;
    }
    const int count = pick(1, 12);
    for (int i = 0; i < count; ++i) text += chance(50) ? '0' : '1';
    return text;
  }

  std::string def_fn() {
    std::string head = any_case(chance(50) ? "def fn" : "deffn");
    head += separator();
    head += letter(25);
    if (chance(30)) head += '$';
    head += separator();
    if (chance(90)) head += "(";
    const int params = pick(0, 3);
    for (int i = 0; i < params; ++i) {
      if (i > 0) {
        head += separator();
        head += ",";
        head += separator();
      }
      head += static_cast<char>('a' + pick(0, 25));
      if (chance(30)) head += '$';
      if (chance(5)) head += digits(1, 1);
    }
    head += separator();
    if (chance(90)) head += ")";
    return head + "=" + name();
  }

  inline static const std::vector<std::string> kSigns = {
      "+", "-", "*", "/", "^", "=", "<", ">", "(", ")", ",", ";", "'", "#", "<>", ">=", "<=",
      ".", "$", "@", "!", "?", "&", "%", "[", "]", "{", "}", "|", "~", "`", "_", "< >", "\""};
  inline static const std::vector<std::string> kSpectrumCharacters = {
      "£", "©", "↑", "▝", "▘", "▀", "▗", "▐", "▚", "▜", "▖", "▞", "▌", "▛", "▄", "▟", "▙", "█"};
  inline static const std::vector<std::string> kOtherCharacters = {"é", "€", "😀", "░", "▁"};
  inline static const std::vector<std::string> kUnknownEscapes = {"\\7", "\\0", "\\v", "\\Z", "\\!", "\\#", "\\-"};
  inline static const std::vector<std::string> kWordsHoldingKeywords = {
      "premium", "goto", "printer", "atlas", "tobin", "remark", "xrem", "rem", "binrem", "into", "andor"};

  std::mt19937 rng_;
};

/// The program image of `source`, or nothing when the converter refuses it.
std::optional<Bytes> convert(Reconverter& reconverter, const std::string& source) {
  try {
    return reconverter.convert(source);
  } catch (const Error&) {
    return std::nullopt;
  }
}

/// Converts `source` with the options of the listing's "# tapeloom" line to
/// a whole tape image, as the converter's command line would.
Bytes tape_from_listing(const std::string& listing) {
  Settings settings;
  const size_t at = listing.find("# tapeloom ");
  if (at != std::string::npos) {
    const std::string line = listing.substr(at + 2, listing.find('\n', at) - at - 2);
    const std::vector<std::string> words = test_bytes::shell_words(line);
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    EXPECT_EQ(parse_options(settings, static_cast<int>(argv.size()), argv.data()), OptionsResult::convert);
  }
  auto conv = std::make_unique<Conversion>();
  conv->settings = settings;
  conv->warn = [](const std::string&) {};
  MemorySource input(listing);
  convert(*conv, input);
  MemorySink out;
  write_output(conv->settings, conv->program, out);
  return out.bytes();
}

/// A tape of `image` named `name` with auto-start `line`, as the converter writes it.
Bytes tape_of(const Bytes& image, const std::string& name, uint16_t line) {
  auto conv = std::make_unique<Conversion>();
  std::copy(image.begin(), image.end(), conv->program.filebuf.begin());
  conv->program.fileptr = image.size();
  conv->settings.speccy_filename = name;
  conv->settings.startline = line;
  MemorySink out;
  write_output(conv->settings, conv->program, out);
  return out.bytes();
}

/// Checks the round trip of `image` (which `source` gave), raw and on tape,
/// listed in ASCII or, with `utf8`, as -u lists it.
void expect_round_trip(const Bytes& image, const std::string& source,
                       const std::string& name, uint16_t autostart, bool utf8 = false) {
  SCOPED_TRACE(utf8 ? "with -u" : "without -u");
  const Listing raw = list_raw(image, utf8);
  EXPECT_TRUE(raw.exact) << source << "\n--- listed as ---\n" << raw.text << "--- notes ---\n"
                         << (raw.notes.empty() ? "" : raw.notes.front());
  EXPECT_TRUE(raw.notes.empty()) << source;
  // Converted back with -e where the listing's first comment says so.
  Reconverter back;
  back.set_rom_numbers(raw.text.rfind("# numbers as the 48K ROM's editor stores them (-e)\n", 0) == 0);
  EXPECT_EQ(convert(back, raw.text), std::optional<Bytes>(image)) << source << "\n--- listed as ---\n" << raw.text;
  const Bytes tape = tape_of(image, name, autostart);
  const Listing listed = list_tape(tape, false, utf8);
  EXPECT_TRUE(listed.exact) << source;
  EXPECT_TRUE(listed.notes.empty()) << source;
  EXPECT_NE(listed.text.find("# program \"" + name + "\""), std::string::npos) << listed.text;
  EXPECT_EQ(tape_from_listing(listed.text), tape) << listed.text;
}

TEST(RoundTrip, GeneratedSources) {
  SourceGenerator generator(20261222);
  Reconverter reconverter;
  constexpr int kSources = 3000;
  int accepted = 0;
  for (int i = 0; i < kSources && !::testing::Test::HasFailure(); ++i) {
    const std::string source = generator.program();
    const std::optional<Bytes> image = convert(reconverter, source);
    if (!image) continue;
    ++accepted;
    const std::string name = i % 3 == 0 ? "" : i % 3 == 1 ? "prog " + std::to_string(i % 1000) : "it's #" + std::to_string(i % 100);
    const auto autostart = static_cast<uint16_t>(i % 4 == 0 ? 0x8000 : i % 10000);
    expect_round_trip(*image, source, name, autostart);
    expect_round_trip(*image, source, name, autostart, true);
  }
  // The property says little unless most generated sources get through.
  EXPECT_GT(accepted, kSources / 2);
  std::printf("%d of %d generated sources accepted by the converter and round-tripped\n", accepted, kSources);
}

TEST(RoundTrip, Examples) {
  namespace fs = std::filesystem;
  Reconverter reconverter;
  int examples = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(TAPELOOM_SOURCE_DIR) / "examples")) {
    if (entry.path().extension() != ".bas") continue;
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::optional<Bytes> image = convert(reconverter, source);
    ASSERT_TRUE(image.has_value());
    expect_round_trip(*image, source, entry.path().stem().string().substr(0, 10), 10);
    ++examples;
  }
  EXPECT_GT(examples, 0);
}

/// The fuzz target's seeds that are sources (a first byte of 2, modulo 3):
/// among them what it found, each of which the converter turns into an
/// image that must list exactly.
TEST(RoundTrip, FuzzSeedSources) {
  namespace fs = std::filesystem;
  Reconverter reconverter;
  int seeds = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(TAPELOOM_SOURCE_DIR) / "fuzz" / "list_corpus")) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string seed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (seed.empty() || static_cast<uint8_t>(seed[0]) % 3 != 2) continue;
    SCOPED_TRACE(entry.path().filename().string());
    const std::string source = seed.substr(1);
    const std::optional<Bytes> image = convert(reconverter, source);
    if (!image) continue;
    expect_round_trip(*image, source, "seed", 0);
    ++seeds;
  }
  EXPECT_GT(seeds, 10);
}

/// `text` `times` times over.
std::string repeated(std::string_view text, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += text;
  return out;
}

/// Sources from the converter's own edge cases, the awkward ones for a
/// lister above all.
TEST(RoundTrip, AwkwardSources) {
  const std::string sources[] = {
      "10 GOTO10\n",
      "10 GO  TO 10: GO\tTO 20\n",
      "10 PRINT \"A B\";a12;a 12\n",
      "10 REM a 1\n",
      "10 REM   three blanks\n",
      "10 BIN 101: BIN101: BIN\t101: BIN 12: BIN 0x1F: BIN 1x1f: BIN 0x\n",
      "10 2e: 2e+: 1.2.3: 1 000: 0x1F: 1e-400: 1.7e38: .5: -.5: 5-1: a-1\n",
      "10 LET b99c=3: LET x1e5=1\n",
      "10 DEF FN A(X)=X: DEF FN a$(x$, n)=x$(n): DEF FN a()=1: PRINT \"DEF FN a(x)\"\n",
      "10 OPEN #s,\"s\": CLOSE #s: PRINT CHR$c;STR$c;VAL$a$;INKEY$;SCREEN$ (1,2)\n",
      "10 PRINTAT: PRINT AT 1,2: A<>B: A<=B: A>=B: A< >B: A< =B\n",
      "10 PRINT \\at : PRINT \"\\at\"\n",
      "10 PRINT \\* 5: PRINT \\7: PRINT \\v5\n",
      "10 PRINT \\\"1;\\\"2: PRINT \\\"a b\n",
      "10 LET rem1=1: REM x\n",
      "10 REMARK\n",
      "10 PRINT \"unclosed 1 2\n",
      "10 PRINT \"a\"\"b\"\n",
      "10 GOTOXY: XGOTO: PRINT a\\\n  b\n",
      "10\n20 PRINT\n9999 STOP\n",
      // Lines that only the exact listing gives back.
      "10 LET PREMIUM=1: REM PRINT IT\n",
      "10 PRINT \\bin 1\n",
      "10 PRINT \"\x10\x02red\x11\x07\x0B\": PRINT \"\\\t\\\x01\"\n",
      "10 PRINT \\REM 1: PRINT \\\" 2 a b\n",
      "10 PRINT \"a\\\"b c\": PRINT 1 : PRINT \"\\\" PRINT 2\"\n",
      "10 REM \xF5\x80 \\ \"\n",
      "10 xrem REM PRINT at 1\n",
      "10 \"\xF5" "at\"\xF5" "at\"\xF5" "at\n",
      "10 DEFFN a(x)=x+" + std::string(kMaxLineText - 16, 'y') + "\n",
      // Full lines that come back only from their shortest listing.
      "1REM!\xCE" + repeated("<=", (kMaxLineText - 7) / 2) + "x\n",
      "1 \\\"\\a" + std::string(kMaxLineText - 9, '3') + "+5\n",
      "10" + std::string(kMaxLineText - 2, '\xFF') + "\n",  // no room for a blank after the number
      // A body that begins with a blank: its escape must be no block graphic.
      "1\\{32}REM\xC0\n",
      "1\\{32}\\2\x0E" "2\x0E 2h213\",\xB8\x94\x94\x94\x94",
      // A raw REM code in a string starts the comment, and a REM typed
      // later in it stops the tokeniser before the keyword texts there.
      "1\"\xEA" + std::string(468, 'a') + "\"REM:PRINT:PRINT:PRINT\n",
      // A quote that opens no string, as \{34}, which the tokeniser does
      // not take for a quote, so that the REM after it cuts the line.
      "1\\{34}1" + std::string(420, 'a') + ":REM \":PRINT" + repeated(":PRINT", 9) + "\n",
      // A literal's text and the ROM's form of it typed as bytes, in the
      // comment and in a string, more often than the literals the encoder
      // wrote exactly, which in the ROM's reading are too long to list as
      // bytes: the reading is the one that gives the line back.
      "10 PRINT " + repeated(std::string("0.1") + std::string(78, '0') + ";", 5) + "REM" +
          repeated("0.1\x0E\x7D\x4C\xCC\xCC\xCC", 6) + "\n",
      "10 PRINT " + repeated(std::string("0.1") + std::string(78, '0') + ";", 5) + "\"" +
          repeated("0.1\x0E\x7D\x4C\xCC\xCC\xCC", 6) + "\"\n",
  };
  Reconverter reconverter;
  for (const std::string& source : sources) {
    SCOPED_TRACE(source);
    const std::optional<Bytes> image = convert(reconverter, source);
    ASSERT_TRUE(image.has_value());
    expect_round_trip(*image, source, "awkward", 0);
  }
}

/// Sources converted with -e whose literals only the ROM's reading gives,
/// where a lister reading the body as the ROM would sees none of them.
TEST(RoundTrip, RomNumbersAfterEscapes) {
  const std::string sources[] = {
      "1 \\REM" + repeated(":PRINT 0.1", 40) + "\n",
      "1 PRINT \\\"" + repeated(":PRINT 0.1", 40) + "\n",
      "1 PRINT \\{34}" + repeated(":PRINT 0.1", 40) + "\n",
  };
  Reconverter reconverter;
  reconverter.set_rom_numbers(true);
  for (const std::string& source : sources) {
    SCOPED_TRACE(source);
    const std::optional<Bytes> image = convert(reconverter, source);
    ASSERT_TRUE(image.has_value());
    expect_round_trip(*image, source, "rom", 0);
  }
}

}  // namespace
}  // namespace tapeloom::list
