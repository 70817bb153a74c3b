// The option scanner of every program, driven by the program's own table.
//
// Each program lists its options once, as a table of Option; the scanner
// reads the command line by it, and the usage text is made from it, so the
// letters, the long names, the messages and the usage text cannot drift
// apart. The rules are the common ones of Unix programs:
//
//   -a 10    -a10         an argument is the rest of the option's word, or
//                         the next word when nothing is attached;
//   -lr      -la 10       several letters may share a word; a letter that
//                         takes an argument ends it;
//   --autostart 10        a long name takes its argument from the next word,
//   --autostart=10        or after '=' in the same word;
//   --                    ends the options: every word after it is an
//                         operand;
//   -                     is an operand (standard input or output).
//
// Scanning stops at the first operand: words are never reordered. An
// argument is taken whatever it looks like ("-o -r" names the file "-r").

#ifndef TAPELOOM_CLI_OPTIONS_H_
#define TAPELOOM_CLI_OPTIONS_H_

#include <span>
#include <string>
#include <string_view>

namespace tapeloom::cli {

/// One option of a program's table.
struct Option {
  int id;                    ///< what the program acts on: the letter, or a code above 255
  char letter;               ///< the short letter, or '\0' for a long name alone
  std::string_view name;     ///< the long name without "--", or empty
  std::string_view arg;      ///< the argument's name in the usage text; empty: takes none
  std::string_view help;     ///< the usage text's description ('\n' starts a further line)
  std::string_view missing;  ///< the message when the argument is missing
};

/// The ids of --help and --version, which have no letter; a program's own
/// long names without a letter take ids from kFirstOwnId on.
constexpr int kHelp = 256, kVersion = 257, kFirstOwnId = 258;

/// The options every program has: -h (the usage text, exit status 1),
/// --help (the same, exit status 0) and --version.
constexpr Option kUsageOption = {'h', 'h', "", "", "give this usage help.", ""};
constexpr Option kHelpOption = {kHelp, '\0', "help", "", "give this usage help (exit status 0).", ""};
constexpr Option kVersionOption = {kVersion, '\0', "version", "", "give the name and version.", ""};

/// -o for a program that writes to standard output unless told otherwise.
constexpr Option kOutputOption = {'o', 'o', "output", "output_file", "specify output file (default standard output).",
                                  "The `o' option takes a filename arg."};

/// Reads the options of a command line, one at a time, by a table.
class OptionScanner {
 public:
  /// Scans `argv` from word 1 (word 0 is the program's name).
  OptionScanner(std::span<const Option> table, int argc, const char* const argv[])
      : table_(table), argc_(argc), argv_(argv) {}

  /// The next option, or nullptr once the options have ended. Throws Error
  /// with "Option `c' not recognised." (a letter) or "Option `--name' not
  /// recognised." (a long name) for an option the table does not have, with
  /// the option's `missing` message when its argument is missing, and with
  /// "The `--name' option takes no arg." for "--name=..." of an option
  /// that takes none.
  const Option* next();

  /// The argument of the option that next() returned last.
  const char* arg() const { return arg_; }

  /// The index of the first operand, once next() has returned nullptr.
  int operand() const { return index_; }

 private:
  const Option* find_letter(char c) const;
  const Option* find_name(std::string_view name) const;

  std::span<const Option> table_;
  int argc_;
  const char* const* argv_;
  int index_ = 1;             ///< the word being read
  size_t pos_ = 1;            ///< the next letter within it
  bool ended_ = false;        ///< "--" was read
  const char* arg_ = nullptr;
};

/// "Option `c' not recognised." for the option character `c`.
std::string unrecognised_option(int c);

/// `word` as a number in `low` to `high`: an optional sign and decimal
/// digits, the whole word and nothing else. Throws Error(`range`) for
/// anything else: junk, an empty word, or a value out of the range.
long whole_number(std::string_view word, long low, long high, const std::string& range);

/// The usage lines: "usage: PROGRAM [-flags] [-x arg]... OPERANDS", folded
/// before 80 columns under the first option, and "PROGRAM --help |
/// --version". Every line ends with a newline.
std::string usage_synopsis(std::string_view program, std::span<const Option> table, std::string_view operands);

/// The whole usage text: "PROGRAM VERSION - BANNER", an empty line, the
/// synopsis, an empty line and one line per option of the table.
std::string usage_text(std::string_view program, std::string_view banner, std::span<const Option> table,
                       std::string_view operands);

/// "PROGRAM VERSION" and a newline.
std::string version_text(std::string_view program);

}  // namespace tapeloom::cli

#endif  // TAPELOOM_CLI_OPTIONS_H_
