/*
 * Keeps the lister's options in one table that serves both the command line scan and the usage
 * text, so a new option needs an entry there and a case in the switch. Settings are filled while
 * scanning, and a request for usage, help or the version returns at once, leaving later arguments
 * unread.
 */
#include "list/list_options.h"

#include <array>

#include "cli/options.h"
#include "tapeloom.h"

namespace tapeloom::list {
namespace {

using cli::kHelp;
using cli::kVersion;
using cli::Option;

/// Every option of the lister, in the order of the usage text.
constexpr std::array<Option, 7> kOptions = {{
    cli::kUsageOption,
    cli::kOutputOption,
    kRawOption,
    kUtf8Option,
    {'x', 'x', "extract", "folder",
     "write the program and the code blocks as files into folder,\nand print the tapeloom command that rebuilds the tape.",
     "The `x' option takes a folder arg."},
    cli::kHelpOption,
    cli::kVersionOption,
}};

}  // namespace

ListCommand parse_list_options(ListSettings& settings, int argc, const char* const argv[]) {
  cli::OptionScanner scan(kOptions, argc, argv);
  while (const Option* option = scan.next()) {
    switch (option->id) {
      case 'h': return ListCommand::usage;
      case kHelp: return ListCommand::help;
      case kVersion: return ListCommand::version;
      case 'o': settings.outfile = scan.arg(); break;
      case 'r': settings.raw = true; break;
      case 'u': settings.utf8 = true; break;
      case 'x': settings.extract_dir = scan.arg(); break;
    }
  }
  // At most one operand may remain. With argc 4, index 2 leaves two words and gives the usage, 3
  // names the input file, and 4 means none, so infile keeps its earlier value.
  if (scan.operand() < argc - 1) return ListCommand::usage;
  if (scan.operand() == argc - 1) settings.infile = argv[scan.operand()];
  return ListCommand::list;
}

std::string list_usage_text() {
  return cli::usage_text("tapeloom-list", "lists the BASIC programs of a .TAP tape image as tapeloom source",
                         kOptions, "[input_file]");
}

std::string list_version_text() { return cli::version_text("tapeloom-list"); }

}  // namespace tapeloom::list
