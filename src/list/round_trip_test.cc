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
#include "driver/memory_io.h"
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

/// Random numbered-mode sources made of the converter's own vocabulary:
/// keywords in either spelling and any letter case, names, numeric and BIN
/// literals, strings with escapes, operators, escapes outside strings, DEF FN
/// heads and REM comments, with blanks and tabs in between or none.
///
/// Three things are left out on purpose, since the converter stores them in
/// ways that no listing can always give back, and the lister says so: an
/// escaped quote (inside a string the tokeniser takes it for the string's
/// end, the encoder does not), a "rem" in a line before its REM statement
/// (the comment is then tokenised, keywords and all), and a letter straight
/// after an escape outside strings (\bin leaves a filler byte in the line,
/// \rem starts a comment that the encoder does not see). An unclosed string
/// ends its line, so that strings stay where the generator put them.
class SourceGenerator {
 public:
  explicit SourceGenerator(uint32_t seed) : rng_(seed) {}

  std::string program() {
    std::string source;
    int number = pick(0, 20);
    const int lines = pick(1, 10);
    for (int i = 0; i < lines && number <= 9999; ++i) {
      if (chance(10)) source += "# a comment line\n";
      if (chance(5)) source += "\n";
      // Something must part the line number from a body that starts with a digit.
      source += std::to_string(number) + (chance(80) ? " " : "\t");
      source += body() + "\n";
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

  std::string body() {
    std::string line;
    const int statements = pick(0, 4);
    open_string_ = false;
    for (int s = 0; s < statements && !open_string_; ++s) {
      if (s > 0) {
        line += separator();
        line += ":" + separator();
      }
      if (s == statements - 1 && chance(20) && !holds_rem(line)) {
        line += any_case("rem");
        if (chance(80)) line += " " + comment();
        break;
      }
      statement(line);
    }
    // A line ending in a backslash would be joined with the next one.
    if (!line.empty() && line.back() == '\\') line += ' ';
    return line;
  }

  /// Whether `line` holds "rem" outside strings, in any letter case, or
  /// ends inside a string (which a REM would not leave).
  static bool holds_rem(const std::string& line) {
    std::string shadow;
    bool quoted = false;
    for (const char c : line) {
      if (c == '"') quoted = !quoted;
      shadow += quoted ? ' ' : static_cast<char>(to_lower(static_cast<uint8_t>(c)));
    }
    return quoted || shadow.find("rem") != std::string::npos;
  }

  void statement(std::string& line) {
    const int tokens_in = pick(1, 8);
    bool after_escape = false;
    for (int t = 0; t < tokens_in && !open_string_; ++t) {
      const std::string next = token();
      std::string gap = t == 0 ? "" : separator();
      if (after_escape && gap.empty() && is_letter(static_cast<uint8_t>(next[0]))) gap = " ";
      line += gap + next;
      after_escape = next[0] == '\\';
    }
  }

  std::string token() {
    const int r = pick(1, 100);
    if (r <= 25) return keyword();
    if (r <= 45) return name();
    if (r <= 63) return number();
    if (r <= 73) return string();
    if (r <= 88) return one_of(kSigns);
    if (r <= 93) return escape(false);
    if (r <= 97) return bin();
    return def_fn();
  }

  std::string keyword() {
    const Keyword& k = tokens[static_cast<size_t>(pick(0, static_cast<int>(tokens.size()) - 1))];
    if (k.code == kRemCode) return "LET";
    return any_case(!k.alternative.empty() && chance(50) ? k.alternative : k.text);
  }

  std::string name() {
    std::string n;
    do {
      n.clear();
      const int letters = pick(1, 3);
      for (int i = 0; i < letters; ++i) {
        const char first = chance(50) ? 'a' : 'A';
        n += static_cast<char>(first + pick(0, 25));
      }
      const int digits = pick(0, 2);
      for (int i = 0; i < digits; ++i) n += static_cast<char>('0' + pick(0, 9));
      if (chance(15)) n += '$';
    } while (holds_rem(n));
    return n;
  }

  std::string digits(int low, int high) {
    std::string d;
    const int count = pick(low, high);
    for (int i = 0; i < count; ++i) d += static_cast<char>('0' + pick(0, 9));
    return d;
  }

  std::string number() {
    // One call of the generator per statement, so that every compiler
    // draws the same numbers in the same order.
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
    switch (pick(1, 6)) {
      case 1: {
        const char first = chance(50) ? 'a' : 'A';
        return std::string("\\") + static_cast<char>(first + pick(0, 20));
      }
      case 2: return "\\" + std::string(block_patterns[static_cast<size_t>(pick(0, 15))]);
      case 3: return "\\*";
      case 4: return "\\\\";
      case 5: return "\\@";
      default: return in_string ? "\\7" : one_of(kUnknownEscapes);
    }
  }

  std::string string() {
    std::string s = "\"";
    const int length = pick(0, 12);
    for (int i = 0; i < length; ++i) {
      if (chance(20)) {
        s += escape(true);
        continue;
      }
      char c;
      do c = static_cast<char>(pick(0x20, 0x7E));
      while (c == '"' || c == '\\');
      s += c;
    }
    // An unclosed string runs to the end of the line, so it ends the line.
    if (chance(92)) {
      s += '"';
    } else {
      open_string_ = true;
    }
    return s;
  }

  std::string comment() {
    std::string c;
    const int length = pick(0, 20);
    for (int i = 0; i < length; ++i) c += static_cast<char>(pick(0x20, 0x7E));
    return c;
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
    std::string head = any_case(chance(50) ? "def fn" : "deffn") + " ";
    head += static_cast<char>('a' + pick(0, 25));
    if (chance(30)) head += '$';
    head += separator();
    head += "(";
    const int params = pick(0, 3);
    for (int i = 0; i < params; ++i) {
      if (i > 0) {
        head += separator();
        head += "," + separator();
      }
      head += static_cast<char>('a' + pick(0, 25));
      if (chance(30)) head += '$';
    }
    head += separator();
    return head + ")=" + name();
  }

  inline static const std::vector<std::string> kSigns = {
      "+", "-", "*", "/", "^", "=", "<", ">", "(", ")", ",", ";", "'", "#", "<>", ">=", "<=",
      ".", "$", "@", "!", "?", "&", "%", "[", "]", "{", "}", "|", "~", "`", "_", "< >"};
  inline static const std::vector<std::string> kUnknownEscapes = {"\\7", "\\0", "\\v", "\\Z", "\\!", "\\#", "\\-"};

  std::mt19937 rng_;
  bool open_string_ = false;  ///< the line so far ends inside a string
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
  auto run = std::make_unique<Run>();
  run->settings = settings;
  run->warn = [](const std::string&) {};
  MemorySource input(listing);
  convert(*run, input);
  MemorySink out;
  write_output(*run, out);
  return out.bytes();
}

/// A tape of `image` named `name` with auto-start `line`, as the converter writes it.
Bytes tape_of(const Bytes& image, const std::string& name, uint16_t line) {
  auto run = std::make_unique<Run>();
  std::copy(image.begin(), image.end(), run->filebuf.begin());
  run->fileptr = image.size();
  run->settings.speccy_filename = name;
  run->settings.startline = line;
  MemorySink out;
  write_output(*run, out);
  return out.bytes();
}

/// Checks the round trip of `image` (which `source` gave), raw and on tape.
void expect_round_trip(Reconverter& reconverter, const Bytes& image, const std::string& source,
                       const std::string& name, uint16_t autostart) {
  const Listing raw = list_raw(image);
  EXPECT_TRUE(raw.exact) << source << "\n--- listed as ---\n" << raw.text << "--- notes ---\n"
                         << (raw.notes.empty() ? "" : raw.notes.front());
  EXPECT_TRUE(raw.notes.empty()) << source;
  EXPECT_EQ(convert(reconverter, raw.text), std::optional<Bytes>(image)) << source << "\n--- listed as ---\n"
                                                                         << raw.text;
  const Bytes tape = tape_of(image, name, autostart);
  const Listing listed = list_tape(tape);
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
    expect_round_trip(reconverter, *image, source, name, autostart);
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
    expect_round_trip(reconverter, *image, source, entry.path().stem().string().substr(0, 10), 10);
    ++examples;
  }
  EXPECT_GT(examples, 0);
}

/// Sources from the converter's own edge cases, the awkward ones for a
/// lister above all.
TEST(RoundTrip, AwkwardSources) {
  const char* sources[] = {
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
  };
  Reconverter reconverter;
  for (const char* source : sources) {
    SCOPED_TRACE(source);
    const std::optional<Bytes> image = convert(reconverter, source);
    ASSERT_TRUE(image.has_value());
    expect_round_trip(reconverter, *image, source, "awkward", 0);
  }
}

/// What the converter accepts but stores beyond any listing's reach: the
/// lister lists it all the same and names the line.
TEST(RoundTrip, SourcesNoListingCanGiveBack) {
  const struct {
    const char* source;
    std::string note;
  } cases[] = {
      {"10 LET PREMIUM=1: REM PRINT IT\n", "line 10: keyword code 245 (PRINT) in the REM comment"},
      {"10 REM \x10\n", "line 10: control code 16 in the REM comment"},
  };
  Reconverter reconverter;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    const std::optional<Bytes> image = convert(reconverter, c.source);
    ASSERT_TRUE(image.has_value());
    const Listing listing = list_raw(*image);
    EXPECT_FALSE(listing.exact);
    ASSERT_FALSE(listing.notes.empty());
    EXPECT_EQ(listing.notes.front().rfind(c.note, 0), 0u) << listing.notes.front();
    EXPECT_NE(convert(reconverter, listing.text), std::optional<Bytes>(*image));
  }
}

}  // namespace
}  // namespace tapeloom::list
