#include "renum/renum_options.h"

#include <charconv>
#include <cstring>

#include "driver/options.h"
#include "version.h"

namespace tapeloom::renum {
namespace {

/// The whole word `word` as a number in `low` to `high`; else Error(`range`).
int whole_number(const char* word, int low, int high, const char* range) {
  int value = 0;
  const char* end = word + std::strlen(word);
  const auto [ptr, ec] = std::from_chars(word, end, value);
  if (ec != std::errc() || ptr != end || ptr == word || value < low || value > high) throw Error(range);
  return value;
}

/// The message for option `c` given without its argument.
const char* missing_argument_message(int c) {
  switch (c) {
    case 'f': return "The `f' option takes a line number arg.";
    case 'i': return "The `i' option takes a line step arg.";
    case 'o': return "The `o' option takes a filename arg.";
    case 't': return "The `t' option takes a line number arg.";
    default: return "The `s' option takes a line number arg.";
  }
}

}  // namespace

RenumCommand parse_renum_options(RenumCommandLine& line, int argc, const char* const argv[]) {
  OptionScanner scan;
  RenumberSettings& settings = line.renumber;
  for (;;) {
    switch (long_option(scan, argc, argv)) {
      case LongOption::help: return RenumCommand::help;
      case LongOption::version: return RenumCommand::version;
      case LongOption::none: break;
    }
    const int c = scan.getopt(argc, argv, "f:hi:o:s:t:");
    if (c == -1) break;
    switch (c) {
      case 'f':
        settings.first = whole_number(scan.optarg, 0, 9999, "First line must be in the range 0 to 9999.");
        break;
      case 'h': return RenumCommand::usage;
      case 'i': settings.step = whole_number(scan.optarg, 1, 9999, "Line step must be in the range 1 to 9999."); break;
      case 'o': line.outfile = scan.optarg; break;
      case 's':
        settings.start = whole_number(scan.optarg, 0, 9999, "Start line must be in the range 0 to 9999.");
        break;
      case 't':
        settings.last = whole_number(scan.optarg, 0, 9999, "Last line must be in the range 0 to 9999.");
        break;
      case ':': throw Error(missing_argument_message(scan.optopt));
      default: throw Error(unrecognised_option(scan.optopt));
    }
  }
  if (settings.first != kUnset && settings.last != kUnset && settings.first > settings.last) {
    throw Error("The first line (-f) comes after the last (-t).");
  }
  if (scan.optind < argc - 1) return RenumCommand::usage;
  if (scan.optind == argc - 1) line.infile = argv[scan.optind];
  return RenumCommand::renumber;
}

std::string renum_usage_text() {
  return "tapeloom-renum " TAPELOOM_VERSION
         " - renumbers a ZX Spectrum BASIC source and every line it jumps to\n\n"
         "usage: tapeloom-renum [-h] [-f first] [-i step] [-o output_file] [-s start]\n"
         "                      [-t last] [input_file]\n"
         "       tapeloom-renum --help | --version\n"
         "\n"
         "        -f      renumber only the lines from first on (default the first line).\n"
         "        -h      give this usage help.\n"
         "        -i      set the step between new numbers (default 10).\n"
         "        -o      specify output file (default standard output).\n"
         "        -s      set the first new number (default 10, with -f or -t\n"
         "                the first renumbered line's own number).\n"
         "        -t      renumber only the lines up to last (default the last line).\n"
         "        --help     give this usage help (exit status 0).\n"
         "        --version  give the name and version.\n";
}

std::string renum_version_text() { return "tapeloom-renum " TAPELOOM_VERSION "\n"; }

}  // namespace tapeloom::renum
