// The lister's command line.
//
//   usage: tapeloom-list [-hru] [-o output_file] [-x folder] [input_file]
//
// Read by the option scanner of every program (cli/options.h) from the one
// table in list_options.cc, which gives the usage text too.

#ifndef TAPELOOM_LIST_LIST_OPTIONS_H_
#define TAPELOOM_LIST_LIST_OPTIONS_H_

#include <string>

#include "cli/options.h"

namespace tapeloom::list {

/// -r and -u, which tapeloom-run takes too: it reads the same program images
/// and prints the same listings.
constexpr cli::Option kRawOption = {'r', 'r', "raw", "", "read a raw headerless program (default is .tap file).", ""};
constexpr cli::Option kUtf8Option = {
    'u', 'u', "utf8", "",
    "write the pound sign, copyright sign, up arrow and block\ngraphics in UTF-8 (default ASCII and escapes).", ""};

/// What the lister's command line chose.
struct ListSettings {
  bool raw = false;            ///< -r: the input is a bare program image
  bool utf8 = false;           ///< -u: £ © ↑ and the block graphics as UTF-8
  std::string infile = "-";    ///< input file; "-" is standard input
  std::string outfile = "-";   ///< output file (-o); "-" is standard output
  std::string extract_dir;     ///< -x: the folder the tape's files go to, or empty
};

/// What the command line asks for.
enum class ListCommand {
  list,   ///< the settings are complete: list the input
  usage,  ///< print the usage text and end with status 1
  help,     ///< --help: print the usage text and end with status 0
  version,  ///< --version: print list_version_text() and end with status 0
};

/// Fills `settings` from the command line. Throws Error with the exact
/// message for a faulty option.
ListCommand parse_list_options(ListSettings& settings, int argc, const char* const argv[]);

/// The usage text, every line ended by a newline.
std::string list_usage_text();

/// "tapeloom-list 0.1.0" and a newline.
std::string list_version_text();

}  // namespace tapeloom::list

#endif  // TAPELOOM_LIST_LIST_OPTIONS_H_
