/*
 * Turns the command line of the renumberer into a RenumCommandLine and tells the caller which
 * action to take. One option table drives both the scanner and the usage text. Each number is
 * checked against its range as it is read, while rules that involve several options wait until all
 * have been read, so the order of options does not matter to them.
 */
#include "renum/renum_options.h"

#include <array>

#include "cli/options.h"

namespace tapeloom::renum {
namespace {

using cli::kHelp;
using cli::kVersion;
using cli::Option;

/// The ids of the renumberer's own long names that have no letter.
constexpr int kToLabels = cli::kFirstOwnId, kToNumbers = kToLabels + 1, kGnuMessages = kToNumbers + 1;

/// Every option of the renumberer, in the order of the usage text.
constexpr std::array<Option, 11> kOptions = {{
    {'f', 'f', "first", "first", "renumber only the lines from first on (default all).",
     "The `f' option takes a line number arg."},
    cli::kUsageOption,
    {'i', 'i', "step", "step", "set the step between the new numbers (default 10).",
     "The `i' option takes a line step arg."},
    cli::kOutputOption,
    {'s', 's', "start", "start",
     "set the first new number (default 10; with -f or -t\nthe first renumbered line's own number).",
     "The `s' option takes a line number arg."},
    {'t', 't', "last", "last", "renumber only the lines up to last (default all).",
     "The `t' option takes a line number arg."},
    {kToLabels, '\0', "to-labels", "", "write a labels-mode source (tapeloom -l) instead.", ""},
    {kToNumbers, '\0', "to-numbers", "", "read a labels-mode source and write it numbered.", ""},
    {kGnuMessages, '\0', "gnu-messages", "", "write messages as FILE:LINE:COLUMN: error: text.", ""},
    cli::kHelpOption,
    cli::kVersionOption,
}};

/// The whole word `word` as a line number from `low` to 9999; else Error(`range`).
int line_number(const char* word, long low, const char* range) {
  // The cast to int loses nothing, since an accepted value is at most 9999.
  return static_cast<int>(cli::whole_number(word, low, kMaxLineNumber, range));
}

}  // namespace

RenumCommand parse_renum_options(RenumCommandLine& line, int argc, const char* const argv[]) {
  cli::OptionScanner scan(kOptions, argc, argv);
  RenumberSettings& settings = line.renumber;
  // A null option ends the loop. Settings go straight into the caller's `line`, so those read
  // before an Error stay there.
  while (const Option* option = scan.next()) {
    switch (option->id) {
      case 'f':
        settings.first = line_number(scan.arg(), 0, "First line must be in the range 0 to 9999.");
        break;
      // Returning here skips the options that follow and the checks of combinations below.
      case 'h': return RenumCommand::usage;
      case kHelp: return RenumCommand::help;
      case kVersion: return RenumCommand::version;
      case 'i':
        // The lowest step is 1, not 0, because a step of 0 would give every line the same number.
        settings.step = line_number(scan.arg(), 1, "Line step must be in the range 1 to 9999.");
        break;
      case 'o': line.outfile = scan.arg(); break;
      // The mode is simply overwritten: when --to-labels and --to-numbers are both given, the
      // later one holds.
      case kToLabels: line.mode = RenumMode::to_labels; break;
      case kToNumbers: line.mode = RenumMode::to_numbers; break;
      case kGnuMessages: line.gnu_messages = true; break;
      case 's':
        settings.start = line_number(scan.arg(), 0, "Start line must be in the range 0 to 9999.");
        break;
      case 't':
        settings.last = line_number(scan.arg(), 0, "Last line must be in the range 0 to 9999.");
        break;
    }
  }
  // The comparison is with kUnset and not with zero, because 0 is an accepted line number: -f 0
  // counts as given.
  const bool ranged = settings.first != kUnset || settings.last != kUnset;
  if (line.mode == RenumMode::to_labels && (ranged || settings.start != kUnset || settings.step != kUnset)) {
    throw Error("The `--to-labels' option chooses the start and step itself: it takes no -s, -i, -f or -t.");
  }
  // Unlike --to-labels, this mode accepts -s and -i, which to_numbers hands to the labels-mode
  // reader as its start and step.
  if (line.mode == RenumMode::to_numbers && ranged) {
    throw Error("The `--to-numbers' option numbers every line: it takes no -f or -t.");
  }
  // Equal bounds pass and select at most one line. Bounds the wrong way round would select none,
  // and the source would come out unchanged without a message.
  if (settings.first != kUnset && settings.last != kUnset && settings.first > settings.last) {
    throw Error("The first line (-f) comes after the last (-t).");
  }
  // More than one word left over asks for the usage text. With argc 4 and operand() 2, argv[2] and
  // argv[3] are left. With none left, `infile` keeps its "-".
  if (scan.operand() < argc - 1) return RenumCommand::usage;
  if (scan.operand() == argc - 1) line.infile = argv[scan.operand()];
  return RenumCommand::renumber;
}

std::string renum_usage_text() {
  // This is the table the scanner reads, so an option added there is both accepted and listed.
  return cli::usage_text("tapeloom-renum", "renumbers a ZX Spectrum BASIC source and every line it jumps to",
                         kOptions, "[input_file]");
}

std::string renum_version_text() { return cli::version_text("tapeloom-renum"); }

}  // namespace tapeloom::renum
