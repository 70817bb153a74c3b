/*
 * Turns the argument words into a ListSettings and a ListCommand, and holds the texts main prints
 * for help and version. Settings are filled as options are met, so they are complete only when
 * ListCommand::list is returned.
 */
#include "list/list_options.h"

#include "driver/options.h"
#include "tapeloom.h"
#include "version.h"

namespace tapeloom::list {

ListCommand parse_list_options(ListSettings& settings, int argc, const char* const argv[]) {
  OptionScanner scan;
  for (;;) {
    switch (long_option(scan, argc, argv)) {
      case LongOption::help: return ListCommand::help;
      case LongOption::version: return ListCommand::version;
      // Leaves only the switch, so that getopt below reads the word.
      case LongOption::none: break;
    }
    const int option = scan.getopt(argc, argv, "ho:rux:");
    if (option == -1) break;
    switch (option) {
      case 'h':
        // Same text as --help, but main ends with status 1 instead of 0.
        return ListCommand::usage;
      case 'o':
        // A repeated option overwrites the earlier value, so the last one wins.
        settings.outfile = scan.optarg;
        break;
      case 'r':
        settings.raw = true;
        break;
      case 'u':
        settings.utf8 = true;
        break;
      case 'x':
        settings.extract_dir = scan.optarg;
        break;
      // Only `o' and `x' take an argument, so whatever is not `x' here is `o'.
      case ':':
        if (scan.optopt == 'x') throw Error("The `x' option takes a folder arg.");
        throw Error("The `o' option takes a filename arg.");
      default:
        throw Error(unrecognised_option(scan.optopt));
    }
  }
  // With argc 4, optind 2 leaves two words and gives usage, 3 makes argv[3] the input, and 4 keeps
  // "-".
  if (scan.optind < argc - 1) return ListCommand::usage;
  if (scan.optind == argc - 1) settings.infile = argv[scan.optind];
  return ListCommand::list;
}

std::string list_usage_text() {
  // TAPELOOM_VERSION has to be a string literal, as it is joined to its neighbours at compile
  // time.
  return "tapeloom-list " TAPELOOM_VERSION
         " - lists the BASIC programs of a .TAP tape image as tapeloom source\n"
         "\n"
         "usage: tapeloom-list [-hru] [-o output_file] [-x folder] [input_file]\n"
         "       tapeloom-list --help | --version\n"
         "\n"
         "        -h      give this usage help.\n"
         "        -o      specify output file (default standard output).\n"
         "        -r      read a raw headerless program (default is .tap file).\n"
         "        -u      write the pound sign, copyright sign, up arrow and block\n"
         "                graphics in UTF-8 (default ASCII and escapes).\n"
         "        -x      write the program and the code blocks as files into folder,\n"
         "                and print the tapeloom command that rebuilds the tape.\n"
         "        --help     give this usage help (exit status 0).\n"
         "        --version  give the name and version.\n";
}

std::string list_version_text() { return "tapeloom-list " TAPELOOM_VERSION "\n"; }

}  // namespace tapeloom::list
