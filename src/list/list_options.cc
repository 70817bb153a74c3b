#include "list/list_options.h"

#include <array>

#include "cli/options.h"
#include "tapeloom.h"

namespace tapeloom::list {
namespace {

using cli::Option;

/// The codes of the long names that have no letter.
constexpr int kHelp = 256, kVersion = 257;

/// Every option of the lister, in the order of the usage text.
constexpr std::array<Option, 7> kOptions = {{
    {'h', 'h', "", "", "give this usage help.", ""},
    {'o', 'o', "output", "output_file", "specify output file (default standard output).",
     "The `o' option takes a filename arg."},
    {'r', 'r', "raw", "", "read a raw headerless program (default is .tap file).", ""},
    {'u', 'u', "utf8", "",
     "write the pound sign, copyright sign, up arrow and block\ngraphics in UTF-8 (default ASCII and escapes).", ""},
    {'x', 'x', "extract", "folder",
     "write the program and the code blocks as files into folder,\nand print the tapeloom command that rebuilds the tape.",
     "The `x' option takes a folder arg."},
    {kHelp, '\0', "help", "", "give this usage help (exit status 0).", ""},
    {kVersion, '\0', "version", "", "give the name and version.", ""},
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
