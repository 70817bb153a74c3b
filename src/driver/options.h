// The command line.
//
//   usage: tapeloom [-cehlr] [-a line] [-b file@addr] [-i incr] [-n speccy_filename]
//                   [-o output_file] [-S screen_file] [-s line] [input_file]
//
// The option scanner is our own and narrower than the platform's: an option's
// argument is always the next word (never the rest of the same word), "--"
// means nothing special, and scanning stops at the first word that does not
// begin with '-' or is "-" alone; words are never reordered. The two long
// options "--help" and "--version" are whole words where an option word may
// stand.

#ifndef TAPELOOM_DRIVER_OPTIONS_H_
#define TAPELOOM_DRIVER_OPTIONS_H_

#include <string>

#include "tapeloom.h"

namespace tapeloom {

/// The option scanner, with the customary names for its state.
struct OptionScanner {
  int optind = 1;                ///< next word to examine
  const char* optarg = nullptr;  ///< argument of the last option taking one
  int optopt = 0;                ///< option character last examined
  size_t optpos = 1;             ///< next character within word `optind`

  /// The next option letter; '?' for a character that is no option letter,
  /// ':' for a letter whose argument is missing (`optopt` tells which), and
  /// -1 when the options have ended.
  int getopt(int argc, const char* const argv[], const char* optstring);
};

/// A long option word, which every program takes.
enum class LongOption {
  none,     ///< the word is none
  help,     ///< "--help": the usage text on standard output, status 0
  version,  ///< "--version": the name and version, status 0
};

/// The long option that the word `scan` is about to examine is, if it
/// stands at the start of a word.
LongOption long_option(const OptionScanner& scan, int argc, const char* const argv[]);

/// What the command line asks for once it has been read.
enum class OptionsResult {
  convert,  ///< the settings are complete: go on with the conversion
  usage,    ///< print the usage text and end with status 1 (-h, a bad word)
  help,     ///< print the usage text and end with status 0 (--help)
  version,  ///< print version_text() and end with status 0 (--version)
};

/// Fills `settings` from the command line. Throws Error with the exact
/// message for a faulty option.
OptionsResult parse_options(Settings& settings, int argc, const char* const argv[]);

/// The block of `-b word`: the file before the last '@', the address after
/// it (decimal, or hexadecimal after 0x or 0X). Throws Error when the word has
/// no file or no address, or the address is no number or above 65535.
BlockRequest parse_code_block(const std::string& word);

/// "Option `c' not recognised." for the option character `c`.
std::string unrecognised_option(int c);

/// The usage text, every line ended by a newline.
std::string usage_text();

/// Prints the usage text on standard output.
void usage_help();

/// "tapeloom 0.1.0" and a newline.
std::string version_text();

}  // namespace tapeloom

#endif  // TAPELOOM_DRIVER_OPTIONS_H_
