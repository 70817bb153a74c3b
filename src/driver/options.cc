/*
 * Turns the command line into Settings, or into a request for the usage, help or version text.
 * parse_options loops over the words: it first compares the current word with the whole long
 * options, then asks OptionScanner::getopt for one letter and applies it after checking its range.
 * The long options must come first, since getopt would refuse the second '-' of "--help" as an
 * unknown letter. The scanner's indexes are the state that links one step to the next. A fault
 * ends the loop by throwing, so the first faulty option decides the message.
 */
#include "driver/options.h"

#include <cstdio>
#include <cstring>

#include "tape/tap_format.h"
#include "version.h"

namespace tapeloom {
namespace {

// A colon marks a letter that takes the next word as its argument. A letter added here also needs
// a case in parse_options, and one with a colon needs its text in missing_argument_message.
constexpr const char* kOptionString = "a:b:cehi:ln:o:rS:s:";

/// Reads a number as the options take it: white space, an optional sign,
/// then digits up to the first other character; no digits reads as 0. The
/// value saturates far outside every range, so a long number stays refused.
long read_number(const char* word) {
  const auto* p = reinterpret_cast<const uint8_t*>(word);
  while (is_space(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  long value = 0;
  for (; is_digit(*p); ++p) {
    // From 1000000000 on, further digits are passed over without being added. So
    // 18446744073709551621 stops at 1844674407 and fails the caller's range check, instead of
    // wrapping round to 5.
    if (value < 1000000000L) value = value * 10 + (*p - '0');
  }
  return negative ? -value : value;
}

const char* missing_argument_message(int letter) {
  switch (letter) {
    case 'a': return "The `a' option takes a line number arg.";
    case 'b': return "The `b' option takes a file@address arg.";
    case 'i': return "The `i' option takes a line incr. arg.";
    case 'n': return "The `n' option takes a Spectrum filename arg.";
    case 'o': return "The `o' option takes a filename arg.";
    case 'S': return "The `S' option takes a screen filename arg.";
    // Of the letters that take an argument only 's' is left here.
    default: return "The `s' option takes a line number arg.";
  }
}

/// The value of a digit of base `base`, or -1.
int digit_value(uint8_t c, int base) {
  int value = -1;
  if (is_digit(c)) value = c - '0';
  else if (is_letter(c)) value = to_lower(c) - 'a' + 10;
  // A character that is neither digit nor letter keeps -1, which passes this test and is returned.
  // 'G' gives 16 and is refused in base 16; 'a' gives 10 and is refused in base 10.
  return value < base ? value : -1;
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

// Each call gives one letter: optpos walks through joined letters such as "-lr", and optind moves
// on when a word is used up. A fault returns before either index changes, so asking again reports
// the same fault.
int OptionScanner::getopt(int argc, const char* const argv[], const char* optstring) {
  if (optind >= argc) return -1;
  const char* word = argv[optind];
  if (word[0] != '-' || word[1] == '\0') return -1;
  const char c = word[optpos];
  // ':' is only a marker in `optstring` and must not be found as a letter. strchr also finds the
  // closing zero, hence the test of `c` below.
  const char* entry = c == ':' ? nullptr : std::strchr(optstring, c);
  optopt = static_cast<unsigned char>(c);
  if (entry == nullptr || c == '\0') return '?';
  if (entry[1] == ':') {
    // The argument is the next word even when characters follow the letter in this one: "-a10
    // prog.bas" gives 'a' the argument prog.bas and drops the "10".
    if (optind == argc - 1) return ':';
    optarg = argv[optind + 1];
    optpos = 1;
    optind += 2;
    return c;
  }
  if (word[++optpos] == '\0') {
    optpos = 1;
    ++optind;
  }
  return c;
}

LongOption long_option(const OptionScanner& scan, int argc, const char* const argv[]) {
  if (scan.optind >= argc || scan.optpos != 1) return LongOption::none;
  const char* word = argv[scan.optind];
  if (std::strcmp(word, "--help") == 0) return LongOption::help;
  if (std::strcmp(word, "--version") == 0) return LongOption::version;
  return LongOption::none;
}

OptionsResult parse_options(Settings& settings, int argc, const char* const argv[]) {
  OptionScanner scan;
  // These two are emptied so that a second parse into the same settings starts afresh; other
  // fields keep the values they came with unless an option sets them.
  settings.startlabel.clear();
  settings.blocks.clear();
  for (;;) {
    switch (long_option(scan, argc, argv)) {
      case LongOption::help: return OptionsResult::help;
      case LongOption::version: return OptionsResult::version;
      // Leaves only this switch; the loop goes on to the single letters.
      case LongOption::none: break;
    }
    const int option = scan.getopt(argc, argv, kOptionString);
    if (option == -1) break;
    switch (option) {
      case 'a':
        if (scan.optarg[0] == '@') {
          if (std::strlen(scan.optarg + 1) > kMaxLabelName) throw Error("Auto-start label too long");
          // The label and the line are kept apart, so giving both sets both. A lone '@' gives an
          // empty label, which undoes an earlier one.
          settings.startlabel = scan.optarg + 1;
        } else {
          const long line = read_number(scan.optarg);
          if (line < 0 || line > 9999) throw Error("Auto-start line must be in the range 0 to 9999.");
          settings.startline = static_cast<uint16_t>(line);
        }
        break;
      case 'c':
        settings.syntax_check = true;
        break;
      case 'e':
        settings.rom_numbers = true;
        break;
      case 'b':
        settings.blocks.push_back(parse_code_block(scan.optarg));
        break;
      case 'S': {
        BlockRequest screen;
        screen.screen = true;
        screen.file = scan.optarg;
        screen.address = kScreenAddress;
        settings.blocks.push_back(screen);
        break;
      }
      case 'h':
        return OptionsResult::usage;
      case 'i': {
        const long incr = read_number(scan.optarg);
        if (incr < 1 || incr > 1000) throw Error("Label line incr. must be in the range 1 to 1000.");
        settings.autoincr = static_cast<int16_t>(incr);
        break;
      }
      case 'l':
        settings.use_labels = true;
        break;
      case 'n':
        // A longer name is cut here, not refused.
        settings.speccy_filename = std::string(scan.optarg).substr(0, kMaxSpeccyName);
        break;
      case 'o':
        settings.outfile = scan.optarg;
        break;
      case 'r':
        settings.output_tap = false;
        break;
      case 's': {
        const long start = read_number(scan.optarg);
        if (start < 0 || start > 9999) throw Error("Label start line must be in the range 0 to 9999.");
        settings.autostart = static_cast<int16_t>(start);
        break;
      }
      case ':':
        throw Error(missing_argument_message(scan.optopt));
      default:
        throw Error(unrecognised_option(scan.optopt));
    }
  }
  // At most one word may remain, the input. An option after the input, as in "prog.bas -r", leaves
  // two words and ends here too.
  if (scan.optind < argc - 1) return OptionsResult::usage;
  // This waits until the loop is over because -r may stand before or after -b and -S.
  if (!settings.output_tap && !settings.blocks.empty()) {
    throw Error("The `b' and `S' options add tape blocks, which a raw file (-r) cannot hold.");
  }
  if (scan.optind == argc - 1) settings.infile = argv[scan.optind];
  return OptionsResult::convert;
}

std::string unrecognised_option(int c) {
  std::string message = "Option `";
  message += static_cast<char>(c);
  message += "' not recognised.";
  return message;
}

std::string usage_text() {
  std::string text = "tapeloom " TAPELOOM_VERSION
                     " - converts ZX Spectrum BASIC text to a .TAP tape image\n\n";
  text +=
      "usage: tapeloom [-cehlr] [-a line] [-b file@addr] [-i incr] [-n speccy_filename]\n"
      "                [-o output_file] [-S screen_file] [-s line] [input_file]\n"
      "       tapeloom --help | --version\n"
      "\n"
      "        -a      set auto-start line of basic file (default none).\n"
      "        -b      add a CODE block from a file, loading at addr (repeatable).\n"
      "        -c      check each line's syntax as the 48K Spectrum's editor does.\n"
      "        -e      store numbers as the 48K ROM's editor does (default exact).\n"
      "        -h      give this usage help.\n"
      "        -i      in labels mode, set line number incr. (default 2).\n"
      "        -l      use labels rather than line numbers.\n"
      "        -n      set Spectrum filename (to be given in tape header).\n"
      "        -o      specify output file (default `out.tap').\n"
      "        -r      output raw headerless file (default is .tap file).\n"
      "        -S      add a SCREEN$ block from a 6912-byte file (repeatable).\n"
      "        -s      in labels mode, set starting line number (default 10).\n"
      "        --help     give this usage help (exit status 0).\n"
      "        --version  give the name and version.\n";
  return text;
}

std::string version_text() { return "tapeloom " TAPELOOM_VERSION "\n"; }

void usage_help() {
  const std::string text = usage_text();
  std::fwrite(text.data(), 1, text.size(), stdout);
}

}  // namespace tapeloom
