/*
 * Turns command line words into entries of an option table, and the same table into usage text.
 * The scanner keeps its place as a word index and a letter position, so a call to next() can
 * resume inside a group such as -lr. When it returns nullptr, the index rests on the first
 * operand, or on argc when there is none. Faults in the command line leave as an Error that
 * carries the finished message. The usage text embeds the synopsis, and both are laid out by
 * counting the bytes of a string as its columns.
 */
#include "cli/options.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "tapeloom.h"
#include "version.h"

namespace tapeloom::cli {
namespace {

/// The usage lines are folded before this column.
constexpr size_t kWidth = 80;
/// The blanks before each option of the usage text.
constexpr size_t kHelpIndent = 2;
/// The columns a line of the usage text fits in.
constexpr size_t kHelpWidth = 80;

/// The order of the synopsis: by letter, a capital before its small letter.
bool synopsis_before(const Option* a, const Option* b) {
  // The small letter compares first and the case only breaks ties: 'C' gives (c, false) and 'c'
  // gives (c, true), so C comes before c and both before d.
  const auto key = [](char c) { return std::pair(to_lower(static_cast<uint8_t>(c)), c > 'Z'); };
  return key(a->letter) < key(b->letter);
}

/// The missing-argument message of `option`.
std::string missing_message(const Option& option) {
  // The table's own wording wins. Otherwise an option with letter o and argument name "file" gives
  // "The `o' option takes a file arg."
  if (!option.missing.empty()) return std::string(option.missing);
  const std::string what = option.letter != '\0' ? std::string(1, option.letter) : "--" + std::string(option.name);
  return "The `" + what + "' option takes a " + std::string(option.arg) + " arg.";
}

}  // namespace

const Option* OptionScanner::find_letter(char c) const {
  // Entries with a long name alone hold '\0' as their letter, so without this test a NUL would
  // match the first of them.
  if (c == '\0') return nullptr;
  for (const Option& option : table_) {
    if (option.letter == c) return &option;
  }
  return nullptr;
}

const Option* OptionScanner::find_name(std::string_view name) const {
  for (const Option& option : table_) {
    // The test for an empty name matters for a word such as "--=x", whose name part is empty: it
    // would otherwise match an option that has only a letter.
    if (!option.name.empty() && option.name == name) return &option;
  }
  return nullptr;
}

const Option* OptionScanner::next() {
  // Cleared on each call, so that arg() gives nullptr after an option without an argument and not
  // the argument of an earlier one.
  arg_ = nullptr;
  if (ended_ || index_ >= argc_) return nullptr;
  const char* word = argv_[index_];
  // Position 1 means the start of a word. Further into a group a '-' is looked up as a letter, so
  // "-l-" gives l and then an error.
  if (pos_ == 1) {
    // The index does not move here, so operand() names this very word and a further call gives
    // nullptr again.
    if (word[0] != '-' || word[1] == '\0') return nullptr;
    if (word[1] == '-') {
      if (word[2] == '\0') {  // "--" ends the options
        ended_ = true;
        // Steps over "--" itself, so that the first operand is the word behind it.
        ++index_;
        return nullptr;
      }
      const std::string_view rest = word + 2;
      const size_t equals = rest.find('=');
      // Without an '=' the position is npos, and substr then takes the whole rest as the name.
      const std::string_view name = rest.substr(0, equals);
      const Option* option = find_name(name);
      if (option == nullptr) throw Error("Option `--" + std::string(name) + "' not recognised.");
      // Moves on before the argument is looked for, so from here the index names the following
      // word.
      ++index_;
      if (option->arg.empty()) {
        if (equals != std::string_view::npos) throw Error("The `--" + std::string(name) + "' option takes no arg.");
      } else if (equals != std::string_view::npos) {
        // Only the first '=' splits the word: "--output=a=b" gives "a=b". In "--auto=" the
        // argument is an empty string, which does not count as missing.
        arg_ = word + 2 + equals + 1;
      } else {
        if (index_ >= argc_) throw Error(missing_message(*option));
        arg_ = argv_[index_++];
      }
      return option;
    }
  }
  const char c = word[pos_];
  const Option* option = find_letter(c);
  if (option == nullptr) throw Error(unrecognised_option(static_cast<unsigned char>(c)));
  // From here word[pos_] is what follows the letter: an attached argument, the next letter of the
  // group, or the end of the word.
  ++pos_;
  if (!option->arg.empty()) {
    if (word[pos_] != '\0') {
      arg_ = word + pos_;
      ++index_;
    } else {
      // Unlike in the long form, the index still names the option's own word, so the argument is
      // one further on and both words are skipped together.
      if (index_ + 1 >= argc_) throw Error(missing_message(*option));
      arg_ = argv_[index_ + 1];
      index_ += 2;
    }
    pos_ = 1;
  } else if (word[pos_] == '\0') {
    // The last letter of a group moves on to the next word. Otherwise both positions stay, and the
    // next call reads the following letter.
    pos_ = 1;
    ++index_;
  }
  return option;
}

std::string unrecognised_option(int c) {
  std::string message = "Option `";
  message += static_cast<char>(c);
  message += "' not recognised.";
  return message;
}

long whole_number(std::string_view word, long low, long high, const std::string& range) {
  size_t i = 0;
  bool negative = false;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
  // Catches an empty word as well as a sign with nothing behind it.
  if (i == word.size()) throw Error(range);
  long value = 0;
  for (; i < word.size(); ++i) {
    if (!is_digit(static_cast<uint8_t>(word[i]))) throw Error(range);
    if (value < 1000000000L) value = value * 10 + (word[i] - '0');  // saturates far outside every range
  }
  if (negative) value = -value;
  // The sign is applied before this test, so a negative `low` admits values such as -3 in -5 to 5.
  if (value < low || value > high) throw Error(range);
  return value;
}

std::string usage_synopsis(std::string_view program, std::span<const Option> table, std::string_view operands) {
  std::vector<const Option*> flags, with_args;
  for (const Option& option : table) {
    // The synopsis shows letters only; an option with a long name alone appears just in the list
    // that usage_text() adds.
    if (option.letter == '\0') continue;
    (option.arg.empty() ? flags : with_args).push_back(&option);
  }
  std::stable_sort(flags.begin(), flags.end(), synopsis_before);
  std::stable_sort(with_args.begin(), with_args.end(), synopsis_before);
  // Each item is kept whole when lines are folded: the group of flags is one, and so is each
  // option with its argument.
  std::vector<std::string> items;
  if (!flags.empty()) {
    std::string item = "[-";
    for (const Option* option : flags) item += option->letter;
    items.push_back(item + "]");
  }
  for (const Option* option : with_args) {
    items.push_back("[-" + std::string(1, option->letter) + " " + std::string(option->arg) + "]");
  }
  // The operands stay on the line of the last option, never alone.
  if (!operands.empty()) {
    // Joined to the last item, so the fold below measures and moves the two together.
    if (items.empty()) items.emplace_back(operands);
    else items.back() += " " + std::string(operands);
  }

  const std::string head = "usage: " + std::string(program);
  const std::string indent(head.size(), ' ');
  std::string text = head;
  size_t line_start = 0;
  for (const std::string& item : items) {
    // The 1 is the blank before the item. A line of exactly 80 characters still stays whole.
    if (text.size() - line_start + 1 + item.size() > kWidth) {
      text += "\n";
      // Set before the indent is added, so that the indent counts towards the width of the new
      // line.
      line_start = text.size();
      text += indent;
    }
    text += " " + item;
  }
  text += "\n       " + std::string(program) + " --help | --version\n";
  return text;
}

std::string usage_text(std::string_view program, std::string_view banner, std::span<const Option> table,
                       std::string_view operands) {
  std::string text = std::string(program) + " " TAPELOOM_VERSION " - " + std::string(banner) + "\n\n";
  text += usage_synopsis(program, table, operands);
  text += "\n";
  std::vector<std::string> labels;
  size_t width = 0;
  for (const Option& option : table) {
    // The blanks stand in for a letter and its comma: "-a, --" and "    --" are both six wide, so
    // the long names line up.
    std::string label = option.letter != '\0' ? "-" + std::string(1, option.letter) : "  ";
    if (!option.name.empty()) label += (option.letter != '\0' ? ", --" : "  --") + std::string(option.name);
    width = std::max(width, label.size());
    labels.push_back(label);
  }
  // The descriptions start two blanks behind the widest label, or as far
  // left as every line needs to fit in kHelpWidth columns; a label wider
  // than that is followed by one blank.
  const auto fits = [&](size_t at) {
    // Measures each line of each description, not the label in front of it, with the two blanks of
    // the gap counted in.
    return std::all_of(table.begin(), table.end(), [&](const Option& option) {
      std::string_view help = option.help;
      for (size_t end; (end = help.find('\n')) != std::string_view::npos; help.remove_prefix(end + 1)) {
        if (kHelpIndent + at + 2 + end > kHelpWidth) return false;
      }
      return kHelpIndent + at + 2 + help.size() <= kHelpWidth;
    });
  };
  while (width > 0 && !fits(width)) --width;
  const std::string indent(kHelpIndent + width + 2, ' ');
  for (size_t i = 0; i < table.size(); ++i) {
    std::string_view help = table[i].help;
    // Pads a label up to the common column. With a width of 17, a label of 13 gets 6 blanks, and
    // one of 21 is already past the column and gets 1.
    const size_t gap = labels[i].size() < width + 2 ? width + 2 - labels[i].size() : 1;
    text += std::string(kHelpIndent, ' ') + labels[i] + std::string(gap, ' ');
    for (size_t end; (end = help.find('\n')) != std::string_view::npos; help.remove_prefix(end + 1)) {
      text += std::string(help.substr(0, end)) + "\n" + indent;
    }
    text += std::string(help) + "\n";
  }
  return text;
}

std::string version_text(std::string_view program) { return std::string(program) + " " TAPELOOM_VERSION "\n"; }

}  // namespace tapeloom::cli
