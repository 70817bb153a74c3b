// The converter's command line.
//
//   usage: tapeloom [-3cehlrtw] [-a line] [-b file@addr] [-i incr] [-m 48|128]
//                   [-n speccy_filename] [-o output_file] [-S screen_file]
//                   [-s line] [input_file]
//
// One table (kOptions in options.cc) gives every option its letter, its
// long name, its argument and its usage line; cli/options.h reads the
// command line by it. A source may carry the options its tape was made
// with in an options line, "# tapeloom -n hello -a 10", among the comment
// lines at its top, as tapeloom-list writes it: of it only -n, -a, -l, -s,
// -i, -e, -3 and -m are taken, never a file name nor -r, and the command
// line overrides it.

#ifndef TAPELOOM_DRIVER_OPTIONS_H_
#define TAPELOOM_DRIVER_OPTIONS_H_

#include <bitset>
#include <string>
#include <string_view>

#include "tapeloom.h"

namespace tapeloom {

/// What the command line asks for once it has been read.
enum class OptionsResult {
  convert,  ///< the settings are complete: go on with the conversion
  usage,    ///< print the usage text and end with status 1 (-h, a bad word)
  help,     ///< print the usage text and end with status 0 (--help)
  version,  ///< print version_text() and end with status 0 (--version)
};

/// The option letters a command line gave.
using GivenOptions = std::bitset<128>;

/// Fills `settings` from the command line, and notes in `given` (when not
/// null) the letters it gave. Throws Error with the exact message for a
/// faulty option.
OptionsResult parse_options(Settings& settings, int argc, const char* const argv[],
                            GivenOptions* given = nullptr);

/// Whether the comment line `line` ('#' first, no line end) is an options
/// line: "# tapeloom" and then only options of the converter and their
/// arguments, as a shell splits them into words.
bool is_options_line(std::string_view line);

/// Takes from the options line `line` (is_options_line), line `srcline` of
/// the source, its -n, -a, -l, -s, -i, -e, -3 and -m into `settings`, except
/// those the command line gave (`given`), and -3 where the command line
/// chose another output (-r, -t or a name ending in .tzx, -b, -S). Throws Error("line N: " and the
/// option's message) for a faulty value.
void apply_options_line(Settings& settings, std::string_view line, int srcline, const GivenOptions& given);

/// The block of `-b word`: the file before the last '@', the address after
/// it (decimal, or hexadecimal after 0x or 0X). Throws Error when the word has
/// no file or no address, or the address is no number or above 65535.
BlockRequest parse_code_block(const std::string& word);

/// The usage text, every line ended by a newline.
std::string usage_text();

/// "tapeloom 0.1.0" and a newline.
std::string version_text();

}  // namespace tapeloom

#endif  // TAPELOOM_DRIVER_OPTIONS_H_
