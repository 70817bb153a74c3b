// The plan of -x: safe file names, and the paths and command for a folder
// whose name would otherwise be taken for an option.

#include "list/extract.h"

#include <gtest/gtest.h>

#include "list/test_bytes.h"

namespace tapeloom::list {
namespace {

using namespace test_bytes;

// The cases sit on the edges of the rule: 0x7F is the first byte above the allowed range, while
// inner and trailing dots, blanks and quotes stay.
TEST(SafeFileStem, OnlyWhatCannotBeAFileNameChanges) {
  const struct {
    std::string name, stem;
  } cases[] = {
      {"game", "game"},      {"my game", "my game"}, {"it's", "it's"},   {"a.b", "a.b"}, {"x.", "x."},
      {".x", "_x"},          {"..", "_."},           {"a/b", "a_b"},     {"a\x7F", "a_"}, {"\x01\x80", "__"},
      {"", "fallback"},
  };
  for (const auto& c : cases) EXPECT_EQ(safe_file_stem(c.name, "fallback"), c.stem) << c.name;
}

TEST(PlanExtraction, AFolderStartingWithADashIsNoOption) {
  // One program and one code block whose third header word is 32768, so nothing takes a note and a
  // command is due.
  const Bytes file = cat({program_tape("p", record(10, k("stop")), 10),
                          block(0x00, header(3, "c", 1, 30000, 32768)), block(0xFF, {0xC9})});
  const TapeContents tape = read_tape(file);
  const Bytes listing = b("10 STOP\n");
  // The slash at the end also checks that no second one is added.
  const Extraction x = plan_extraction(tape, listing, "-d/");
  EXPECT_TRUE(x.notes.empty());
  EXPECT_EQ(x.command, "tapeloom -n p -a 10 -b ./-d/c.bin@30000 -o ./-d/p.tap ./-d/p.bas");
  // The command names p.tap, but that is its output, so only the listing and the code block are
  // planned.
  ASSERT_EQ(x.files.size(), 2u);
  EXPECT_EQ(x.files[0].path, "./-d/p.bas");
  EXPECT_EQ(Bytes(x.files[0].bytes.begin(), x.files[0].bytes.end()), listing);
  EXPECT_EQ(x.files[1].path, "./-d/c.bin");
  EXPECT_EQ(Bytes(x.files[1].bytes.begin(), x.files[1].bytes.end()), Bytes{0xC9});
}

}  // namespace
}  // namespace tapeloom::list
