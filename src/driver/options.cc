#include "driver/options.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <utility>
#include <vector>

#include "cli/options.h"
#include "tape/tap_format.h"

namespace tapeloom {
namespace {

using cli::kHelp;
using cli::kVersion;
using cli::Option;

/// The id of --gnu-messages, which has no letter.
constexpr int kGnuMessages = cli::kFirstOwnId;

/// Every option of the converter, in the order of the usage text.
constexpr std::array<Option, 19> kOptions = {{
    {'3', '3', "plus3", "", "output a +3DOS file of the program (no tape).", ""},
    {'a', 'a', "autostart", "line", "set auto-start line of basic file (default none).",
     "The `a' option takes a line number arg."},
    {'b', 'b', "block", "file@addr", "add a CODE block from a file, loading at addr (repeatable).",
     "The `b' option takes a file@address arg."},
    {'c', 'c', "check", "", "check each line's syntax as the Spectrum's editor does.", ""},
    {'e', 'e', "rom-numbers", "", "store numbers as the 48K ROM's editor does (default exact).", ""},
    cli::kUsageOption,
    {'i', 'i', "increment", "incr", "in labels mode, set line number incr. (default 2).",
     "The `i' option takes a line incr. arg."},
    {'l', 'l', "labels", "", "use labels rather than line numbers.", ""},
    {'m', 'm', "machine", "48|128", "the Spectrum -c checks for: 48 (default) or 128.",
     "The `m' option takes a machine arg, 48 or 128."},
    {'n', 'n', "name", "speccy_filename", "set Spectrum filename (to be given in tape header).",
     "The `n' option takes a Spectrum filename arg."},
    {'o', 'o', "output", "output_file", "specify output file (default `out.tap').",
     "The `o' option takes a filename arg."},
    {'r', 'r', "raw", "", "output raw headerless file (default is .tap file).", ""},
    {'S', 'S', "screen", "screen_file", "add a SCREEN$ block: a 6912-byte file or PNG (repeatable).",
     "The `S' option takes a screen filename arg."},
    {'s', 's', "start", "line", "in labels mode, set starting line number (default 10).",
     "The `s' option takes a line number arg."},
    {'t', 't', "tzx", "", "output a TZX tape image (also for an output_file *.tzx).", ""},
    {'w', 'w', "run-checks", "", "warn of what a run would stop at, found without running.", ""},
    {kGnuMessages, '\0', "gnu-messages", "", "write messages as FILE:LINE:COLUMN: error: text.", ""},
    cli::kHelpOption,
    cli::kVersionOption,
}};

/// The letters an options line may set: none names a path; -3 alone
/// changes the kind of output, where the command line chose no other.
constexpr std::string_view kFromSource = "nalsie3m";

/// The value of a digit of base `base` (10 or 16), or -1.
int digit_value(uint8_t c, int base) {
  const int value = hex_value(c);
  return value < base ? value : -1;
}

/// Puts the option `id` with argument `arg` into `settings`; an option that
/// ends the reading gives what it asks for.
std::optional<OptionsResult> apply_option(Settings& settings, int id, const char* arg) {
  switch (id) {
    case 'a':
      if (arg[0] == '@') {
        if (std::string_view(arg + 1).size() > kMaxLabelName) throw Error("Auto-start label too long");
        settings.startlabel = arg + 1;
      } else {
        settings.startline = static_cast<uint16_t>(
            cli::whole_number(arg, 0, kMaxLineNumber, "Auto-start line must be in the range 0 to 9999."));
      }
      break;
    case 'b':
      settings.blocks.push_back(parse_code_block(arg));
      break;
    case 'c':
      settings.syntax_check = true;
      break;
    case 'e':
      settings.rom_numbers = true;
      break;
    case 'h':
      return OptionsResult::usage;
    case 'i':
      settings.autoincr = static_cast<int16_t>(
          cli::whole_number(arg, 1, 1000, "Label line incr. must be in the range 1 to 1000."));
      break;
    case 'l':
      settings.use_labels = true;
      break;
    case 'm':
      if (std::string_view(arg) != "48" && std::string_view(arg) != "128") {
        throw Error("The machine must be 48 or 128.");
      }
      settings.machine_128 = std::string_view(arg) == "128";
      break;
    case 'n':
      settings.speccy_filename = arg;  // read and cut by the tape writer (tape/tape.h)
      break;
    case 'o':
      settings.outfile = arg;
      break;
    case 'r':
      settings.output_tap = false;
      break;
    case 'S': {
      BlockRequest screen;
      screen.screen = true;
      screen.file = arg;
      screen.address = kScreenAddress;
      settings.blocks.push_back(screen);
      break;
    }
    case 's':
      settings.autostart = static_cast<int16_t>(
          cli::whole_number(arg, 0, kMaxLineNumber, "Label start line must be in the range 0 to 9999."));
      break;
    case 't':
      settings.output_tzx = true;
      break;
    case '3':
      settings.output_plus3 = true;
      break;
    case 'w':
      settings.run_warnings = true;
      break;
    case kGnuMessages:
      settings.gnu_messages = true;
      break;
    case kHelp:
      return OptionsResult::help;
    case kVersion:
      return OptionsResult::version;
  }
  return std::nullopt;
}

/// The words of `text` as a shell splits them: blanks and tabs part them,
/// single quotes keep everything up to the next one, double quotes keep
/// everything but a backslash before '"', '\\', '$' or '`', and a backslash
/// outside quotes keeps the next character. Nothing when a quote is left
/// open or a backslash ends the text.
std::optional<std::vector<std::string>> shell_words(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\t') {
      if (in_word) words.push_back(std::exchange(word, {}));
      in_word = false;
      continue;
    }
    in_word = true;
    if (c == '\'') {
      const size_t end = text.find('\'', i + 1);
      if (end == std::string_view::npos) return std::nullopt;
      word += text.substr(i + 1, end - i - 1);
      i = end;
    } else if (c == '"') {
      for (++i;; ++i) {
        if (i >= text.size()) return std::nullopt;
        if (text[i] == '"') break;
        if (text[i] == '\\' && i + 1 < text.size() && std::string_view("\"\\$`").find(text[i + 1]) != std::string_view::npos) ++i;
        word += text[i];
      }
    } else if (c == '\\') {
      if (++i >= text.size()) return std::nullopt;
      word += text[i];
    } else {
      word += c;
    }
  }
  if (in_word) words.push_back(word);
  return words;
}

/// The words of an options line as an argument vector, "tapeloom" first;
/// nothing when `line` is not "# tapeloom" and words.
std::optional<std::vector<std::string>> options_line_words(std::string_view line) {
  constexpr std::string_view kHead = "# tapeloom";
  if (line.substr(0, kHead.size()) != kHead) return std::nullopt;
  if (line.size() > kHead.size() && line[kHead.size()] != ' ' && line[kHead.size()] != '\t') return std::nullopt;
  return shell_words(line.substr(2));
}

/// Whether the file name `name` ends in ".tzx", in any case.
bool ends_with_tzx(std::string_view name) {
  constexpr std::string_view kSuffix = ".tzx";
  if (name.size() < kSuffix.size()) return false;
  return std::equal(kSuffix.begin(), kSuffix.end(), name.end() - kSuffix.size(),
                    [](char want, char c) { return want == std::tolower(static_cast<unsigned char>(c)); });
}

}  // namespace

BlockRequest parse_code_block(const std::string& word) {
  const std::string quoted = "-b " + word + ": ";
  const size_t at = word.rfind('@');
  if (at == std::string::npos || at == 0 || at + 1 == word.size()) {
    throw Error(quoted + "expected file@address, for example game.bin@32768");
  }
  std::string_view digits = std::string_view(word).substr(at + 1);
  int base = 10;
  // The prefix counts only when something follows it. A bare "0x" stays decimal, and its 'x' is
  // then refused as a digit.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits.remove_prefix(2);
  }
  unsigned long address = 0;
  for (const char c : digits) {
    const int value = digit_value(static_cast<uint8_t>(c), base);
    if (value < 0) throw Error(quoted + "the address must be decimal digits, or hexadecimal digits after 0x");
    // The loop goes on after the value has stopped growing, so a bad character late in a long word
    // still gets the message about digits rather than the one about the range.
    if (address <= 0xFFFFF) address = address * base + value;  // saturates far above 65535
  }
  if (address > 0xFFFF) throw Error(quoted + "the address must be in the range 0 to 65535");
  BlockRequest block;
  block.file = word.substr(0, at);
  block.address = static_cast<uint16_t>(address);
  return block;
}

OptionsResult parse_options(Settings& settings, int argc, const char* const argv[], GivenOptions* given) {
  cli::OptionScanner scan(kOptions, argc, argv);
  settings.startlabel.clear();
  settings.blocks.clear();
  while (const Option* option = scan.next()) {
    if (given != nullptr && option->letter != '\0') given->set(static_cast<unsigned char>(option->letter));
    if (const auto asked = apply_option(settings, option->id, scan.arg())) return *asked;
  }
  if (scan.operand() < argc - 1) return OptionsResult::usage;
  if (!settings.output_tap && !settings.blocks.empty()) {
    throw Error("The `b' and `S' options add tape blocks, which a raw file (-r) cannot hold.");
  }
  if (!settings.output_tap && settings.output_tzx) {
    throw Error("The `t' option writes a TZX tape image, which a raw file (-r) is not.");
  }
  if (settings.output_plus3) {
    if (!settings.output_tap) throw Error("The `3' option writes a +3DOS file, which a raw file (-r) is not.");
    if (settings.output_tzx) throw Error("The `3' option writes a +3DOS file, which a TZX tape image (-t) is not.");
    if (!settings.blocks.empty()) {
      throw Error("The `b' and `S' options add tape blocks, which a +3DOS file (-3) cannot hold.");
    }
  }
  if (settings.output_tap && !settings.output_plus3 && ends_with_tzx(settings.outfile)) settings.output_tzx = true;
  if (scan.operand() == argc - 1) settings.infile = argv[scan.operand()];
  return OptionsResult::convert;
}

bool is_options_line(std::string_view line) {
  const auto words = options_line_words(line);
  if (!words) return false;
  std::vector<const char*> argv;
  for (const std::string& word : *words) argv.push_back(word.c_str());
  cli::OptionScanner scan(kOptions, static_cast<int>(argv.size()), argv.data());
  try {
    while (scan.next() != nullptr) {
    }
  } catch (const Error&) {
    return false;  // an option the converter does not have, or no argument
  }
  return scan.operand() == static_cast<int>(argv.size());
}

void apply_options_line(Settings& settings, std::string_view line, int srcline, const GivenOptions& given) {
  const auto words = options_line_words(line);
  if (!words) return;
  std::vector<const char*> argv;
  for (const std::string& word : *words) argv.push_back(word.c_str());
  cli::OptionScanner scan(kOptions, static_cast<int>(argv.size()), argv.data());
  try {
    while (const Option* option = scan.next()) {
      const auto letter = static_cast<unsigned char>(option->letter);
      if (letter == 0 || kFromSource.find(option->letter) == std::string_view::npos || given.test(letter)) continue;
      // A raw image (-r), a TZX image (-t or an output named *.tzx) and
      // added blocks (-b, -S) are the command line's choice of output.
      if (letter == '3' && (!settings.output_tap || settings.output_tzx || !settings.blocks.empty())) continue;
      apply_option(settings, option->id, scan.arg());
    }
  } catch (const Error& error) {
    throw Error("line " + std::to_string(srcline) + ": " + error.what());
  }
}

std::string usage_text() {
  return cli::usage_text("tapeloom", "converts ZX Spectrum BASIC text to a .TAP tape image", kOptions,
                         "[input_file]");
}

std::string version_text() { return cli::version_text("tapeloom"); }

}  // namespace tapeloom
