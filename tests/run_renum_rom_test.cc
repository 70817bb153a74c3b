// The renumberer proved on the Spectrum: a program and its renumbered text,
// both converted by tapeloom and run by tapeloom-run on the real 48K ROM,
// give the same report (its line number mapped to the new numbering), the
// same screen and the same variables. The programs are the shipped examples
// and a seeded set of generated programs that jump every way a target can
// be written: GO TO, GO SUB and RETURN, RESTORE and READ, RUN n, literals
// that name no line, and computed jumps, left as they are with a warning.
// The same for each program made a labels-mode source (--to-labels) and
// numbered again (--to-numbers).

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "program/references.h"
#include "run_cli.h"

namespace tapeloom::run::cli {
namespace {

/// The renumbering option sets every program is run with; "range" stands
/// for -f and -t around the program's middle third, renumbered from its
/// own first number in steps that fit (the generated lines are at least 2
/// apart).
const std::vector<std::vector<std::string>> kOptionSets = {
    {}, {"-s", "1", "-i", "1"}, {"-s", "1000", "-i", "7"}, {"range", "-i", "1"}, {"range", "-i", "2"}};

/// The line numbers of `source`, in order.
std::vector<int> line_numbers(const std::string& source) {
  std::vector<int> numbers;
  for (const auto& line : program::read_references(source, Settings{}).lines) numbers.push_back(line.number);
  return numbers;
}

/// Runs `source` on the 48K ROM with the variables shown.
std::string run_48k(const proc::TempDir& work, const std::string& name, const std::string& source) {
  const std::string tap = convert(work, name, source);
  const proc::Outcome out = run_tool({"-v", "-R", rom_path(Rom::rom48), tap});
  EXPECT_NE(out.status, 1) << out.err;
  return out.out;
}

/// `output` with the line numbers it shows, that of the report ("9 STOP
/// statement, 80:1") and those of the FOR loops ("loop at 30:2"), moved
/// from the old numbering to the new one.
std::string map_lines(const std::string& output, const std::map<int, int>& renumbered) {
  static const std::regex kLine("(^[^\n]*, |loop at )([0-9]+):");
  std::string mapped;
  auto at = output.cbegin();
  for (std::sregex_iterator it(output.begin(), output.end(), kLine), end; it != end; ++it) {
    const std::smatch& match = *it;
    mapped.append(at, match[2].first);
    const auto found = renumbered.find(std::stoi(match[2]));
    mapped += found == renumbered.end() ? match[2].str() : std::to_string(found->second);
    at = match[2].second;
  }
  mapped.append(at, output.cend());
  return mapped;
}

/// Renumbers `source` with `options` through the built program; the
/// warnings are allowed.
std::string renumber(const proc::TempDir& work, const std::string& source, const std::vector<std::string>& options) {
  const std::string in = work.file("renum-in.bas");
  proc::write_file(in, source);
  std::vector<std::string> argv = {TAPELOOM_RENUM_BINARY};
  const std::vector<int> numbers = options.empty() || options[0] != "range" ? std::vector<int>() : line_numbers(source);
  for (const std::string& option : options) {
    if (option != "range") {
      argv.push_back(option);
      continue;
    }
    const size_t n = numbers.size();
    argv.insert(argv.end(), {"-f", std::to_string(numbers[n / 3]), "-t", std::to_string(numbers[2 * n / 3])});
  }
  argv.push_back(in);
  const proc::Outcome out = proc::run_program(argv);
  EXPECT_EQ(out.status, 0) << out.err;
  return out.out;
}

/// The mapping from the lines of `before` to those of `after`, line by line.
std::map<int, int> line_mapping(const std::string& before, const std::string& after) {
  const std::vector<int> old_numbers = line_numbers(before);
  const std::vector<int> new_numbers = line_numbers(after);
  EXPECT_EQ(new_numbers.size(), old_numbers.size());
  std::map<int, int> mapping;
  for (size_t k = 0; k < old_numbers.size() && k < new_numbers.size(); ++k) mapping[old_numbers[k]] = new_numbers[k];
  return mapping;
}

/// Runs `source`, its labels-mode text (converted with no options: its
/// options line says them) and that text numbered again, and compares.
void expect_same_runs_in_labels_mode(const std::string& name, const std::string& source) {
  proc::TempDir work;
  const std::string original = run_48k(work, name, source);
  const std::string labelled = renumber(work, source, {"--to-labels"});
  const std::string numbered = renumber(work, labelled, {"--to-numbers"});
  const std::map<int, int> mapping = line_mapping(source, numbered);
  EXPECT_EQ(run_48k(work, name + "-labels", labelled), map_lines(original, mapping)) << labelled;
  EXPECT_EQ(run_48k(work, name + "-numbered", numbered), map_lines(original, mapping)) << numbered;
}

/// Runs `source` and each of its renumberings, and compares.
void expect_same_runs(const std::string& name, const std::string& source) {
  proc::TempDir work;
  const std::string original = run_48k(work, name, source);
  ASSERT_FALSE(original.empty());
  for (const auto& options : kOptionSets) {
    std::string shown;
    for (const auto& o : options) shown += o + " ";
    const std::string renumbered = renumber(work, source, options);
    const std::map<int, int> mapping = line_mapping(source, renumbered);
    EXPECT_EQ(run_48k(work, name + "-renumbered", renumbered), map_lines(original, mapping))
        << name << " renumbered with " << shown << "\n" << renumbered;
  }
}

class RenumberedExample : public ::testing::TestWithParam<const char*> {};

TEST_P(RenumberedExample, RunsAsTheOriginalOnThe48K) {
  TAPELOOM_NEED_ROM(Rom::rom48);
  const std::string source = proc::read_file(std::string(TAPELOOM_SOURCE_DIR) + "/examples/" + GetParam() + ".bas");
  expect_same_runs(GetParam(), source);
  expect_same_runs_in_labels_mode(GetParam(), source);
}

TEST(RenumberedExample, TheLabelsModeExampleNumberedRunsAsItself) {
  TAPELOOM_NEED_ROM(Rom::rom48);
  proc::TempDir work;
  const std::string source = proc::read_file(std::string(TAPELOOM_SOURCE_DIR) + "/examples/maze.lbas");
  const std::string numbered = renumber(work, source, {"--to-numbers"});
  const std::string tap = convert(work, "maze", source, {"-l", "-a", "@start"});
  const std::string numbered_tap = convert(work, "maze-numbered", numbered, {"-a", "16"});
  // The same tape, byte for byte, and so the same run.
  EXPECT_EQ(proc::read_file(numbered_tap), proc::read_file(tap));
  const proc::Outcome out = run_tool({"-v", "-R", rom_path(Rom::rom48), numbered_tap});
  EXPECT_EQ(out.out, run_tool({"-v", "-R", rom_path(Rom::rom48), tap}).out);
}

INSTANTIATE_TEST_SUITE_P(Examples, RenumberedExample, ::testing::Values("hello", "numbers", "graphics", "streams"));

/// A program that jumps: its lines numbered with random gaps, a RUN n at
/// the start (a byte of the system variables that nothing uses says whether
/// it ran), subroutines called by GO SUB, a loop closed by GO TO, DATA
/// found by RESTORE, targets that name no line but reach one, and computed jumps that
/// are never taken or end the program past its last line.
std::string jumping_program(unsigned seed) {
  std::mt19937 random(seed);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  // The lines in order; a target names the line of the slot given.
  enum Slot {
    kRun, kInit, kRestore, kRead, kCall, kLoop, kAfter, kComputed, kEnd, kSub1, kSub2, kData1, kData2, kSlots
  };
  std::vector<int> numbers(kSlots);
  int number = pick(1, 20);
  for (int& n : numbers) {
    n = number;
    number += pick(2, 25);
  }
  // A literal that names a line exactly, or a number just before it that
  // reaches it.
  auto target = [&](Slot slot) {
    const int n = numbers[slot];
    const int before = slot > 0 ? numbers[slot - 1] : -1;
    return std::to_string(pick(0, 1) == 1 && n - 1 > before ? n - 1 : n);
  };
  const int rounds = pick(2, 4);
  const std::vector<std::string> texts = {
      "IF PEEK 23728=0 THEN POKE 23728,1: RUN " + target(kInit),
      "PRINT \"run\": LET t=0: LET k=0: LET s$=\"\"",
      "RESTORE " + target(pick(0, 1) ? kData1 : kData2),
      "READ a: LET t=t+a",
      (pick(0, 1) ? "GO SUB " : "GOSUB ") + target(kSub1) + ": go sub " + target(kSub2),
      "LET k=k+1: IF k<" + std::to_string(rounds) + " THEN GO TO " + target(kRead),
      "PRINT \"sum \";t;\" rounds \";k;\" \";s$",
      "IF t<0 THEN GO TO t: GO SUB VAL \"" + std::to_string(numbers[kSub1]) + "\"",
      pick(0, 1) ? "PRINT \"end\": STOP" : "GO TO 9990+k",
      "PRINT \"one\";a;: LET s$=s$+\"1\": RETURN",
      "PRINT \" two\": LET s$=s$+\"2\": RETURN",
      "DATA " + std::to_string(pick(1, 9)) + "," + std::to_string(pick(1, 9)) + ",3,4,5",
      "DATA 10,20,30,40,50",
  };
  std::string source = "# generated, seed " + std::to_string(seed) + "\n";
  for (int slot = 0; slot < kSlots; ++slot) source += std::to_string(numbers[slot]) + " " + texts[slot] + "\n";
  return source;
}

class RenumberedJumps : public ::testing::TestWithParam<unsigned> {};

TEST_P(RenumberedJumps, RunAsTheOriginalOnThe48K) {
  TAPELOOM_NEED_ROM(Rom::rom48);
  expect_same_runs("jumps" + std::to_string(GetParam()), jumping_program(GetParam()));
  expect_same_runs_in_labels_mode("jumps" + std::to_string(GetParam()), jumping_program(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Generated, RenumberedJumps, ::testing::Range(1u, 13u));

}  // namespace
}  // namespace tapeloom::run::cli
