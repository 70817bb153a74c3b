// Every fault of a source at once: each line judged as if the lines before
// it had been accepted.

#include "driver/line_faults.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cli/memory_io.h"
#include "driver/convert.h"

namespace tapeloom {
namespace {

/// A fault as the tests compare it.
struct Seen {
  LineFault::Kind kind;
  std::string message;
  int first_line;
  int last_line;
  // Stays 0 for errors and warnings, so expected rows may leave it out; only a refusal carries a
  // column, counted from 1.
  size_t column = 0;
  // Compares message text as well as kind, lines and column, so a reworded message fails a case.
  bool operator==(const Seen&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when it prints a mismatch, so it has to stay
// in the namespace of Seen. A scoped enum has no stream output of its own, hence the cast: 0 is an
// error, 1 a refusal, 2 a warning.
std::ostream& operator<<(std::ostream& out, const Seen& seen) {
  return out << static_cast<int>(seen.kind) << " '" << seen.message << "' " << seen.first_line << "-"
             << seen.last_line << " column " << seen.column;
}

/// The faults of `text`, and the image in `image`.
std::vector<Seen> faults_of(const std::string& text, bool labels = false, bool check = true,
                            size_t* image = nullptr) {
  auto conv = std::make_unique<Conversion>();
  conv->settings.use_labels = labels;
  // Refusals by the 48K's editor are reported only with this on, so by default a case without
  // faults has to pass that check too.
  conv->settings.syntax_check = check;
  MemorySource source(text);
  std::vector<Seen> seen;
  convert_each_line(*conv, source, [&](const LineFault& fault) {
    seen.push_back({fault.kind, fault.message, fault.first_line, fault.last_line, fault.column});
  });
  // Hands back the image's length in bytes, not its contents.
  if (image != nullptr) *image = conv->program.fileptr;
  return seen;
}

constexpr auto kError = LineFault::Kind::error;
constexpr auto kRefusal = LineFault::Kind::refusal;
constexpr auto kWarning = LineFault::Kind::warning;

TEST(ConvertEachLine, EveryLineIsJudgedAfterTheOnesBefore) {
  struct Case {
    const char* name;
    std::string text;
    bool labels;
    std::vector<Seen> faults;
  };
  // The NUL case gives its length, 9 + 9 + 1 + 2 + 9 = 30, because a string built from the bare
  // literal would end at the NUL. In the refusal case the marker stands one past the last
  // character: `10 PRINT "a` has 11 characters, giving column 12, and `20 GO TO` has 8, giving
  // column 9.
  const Case cases[] = {
      {"clean", "10 PRINT 1\n20 GO TO 10\n", false, {}},
      // Line 20 is left out, so 15 follows 10 and is accepted.
      {"a refused number is skipped",
       "10 PRINT\n20 PRINT 1e999\n15 PRINT\n15 CLS\n",
       false,
       {{kError, "line 2: exponent out of range (number too big)", 2, 2}, {kError, "line 4: line no. not greater than previous one", 4, 4}}},
      {"a NUL ends only its own line",
       std::string("10 PRINT\n20 PRINT \0x\n30 PRINT\n", 30),
       false,
       {{kError, "line 2: NUL byte in source", 2, 2}}},
      {"a continued line names its pieces",
       "10 PRINT \\\n  1e999\n20 CLS\nx\n",
       false,
       {{kError, "line 2: exponent out of range (number too big)", 1, 2}, {kError, "line 4: missing line number", 4, 4}}},
      {"refusals of the 48K's editor, with their marker",
       "10 PRINT \"a\n20 GO TO\n30 CLS\n",
       false,
       {{kRefusal, "line 1: Spectrum line 10, statement 1, column 12: the string has no closing '\"'", 1, 1, 12},
        {kRefusal, "line 2: Spectrum line 20, statement 1, column 9: a value is needed here", 2, 2, 9}}},
      {"an unknown escape warns",
       "10 PRINT \"\\!\"\n",
       false,
       {{kWarning, "line 1: warning: unknown escape `!', inserting literally", 1, 1}}},
      {"labels: an undefined label, and the lines after it keep their numbers",
       "@a:\nGO TO @b\nGO TO @a\n@a:\nPRINT\n",
       true,
       // pass 1 finds the second definition before pass 2 the reference
       {{kError, "iine 4: attempt to redefine label", 4, 4}, {kError, "line 2: undefined label", 2, 2}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(faults_of(c.text, c.labels), c.faults) << c.name;
  }
}

TEST(ConvertEachLine, AcceptedLinesMakeTheImageOfTheSourceWithoutTheFaultyOnes) {
  size_t with_fault = 0, without = 0;
  faults_of("10 PRINT 1\n20 PRINT 1e999\n30 GO TO 10\n", false, true, &with_fault);
  EXPECT_TRUE(faults_of("10 PRINT 1\n30 GO TO 10\n", false, true, &without).empty());
  EXPECT_EQ(with_fault, without);
}

TEST(ConvertEachLine, FaultsOfTheWholeProgramNameNoLine) {
  auto conv = std::make_unique<Conversion>();
  conv->settings.use_labels = true;
  conv->settings.startlabel = "nowhere";
  MemorySource source("@a:\nPRINT\n");
  std::vector<Seen> seen;
  convert_each_line(*conv, source, [&](const LineFault& fault) {
    seen.push_back({fault.kind, fault.message, fault.first_line, fault.last_line, fault.column});
  });
  // ASSERT rather than EXPECT, since seen[0] must not be read from an empty vector.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], (Seen{kError, "Auto-start label is undefined", 0, 0}));
}

}  // namespace
}  // namespace tapeloom
