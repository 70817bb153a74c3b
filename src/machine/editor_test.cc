// Lines typed into the 48K ROM's editor: stored as the ROM stores them,
// refused with the ROM's error position, accumulated into a program.

#include "machine/editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "machine/test_roms.h"
#include "tapeloom.h"

namespace tapeloom::machine {
namespace {

std::vector<uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TAPELOOM_REQUIRE_ROM(test_roms::rom48(), "48K");
    if (!editor_) editor_ = std::make_unique<Editor>(test_roms::rom48());
    editor_->reset();
  }
  static std::unique_ptr<Editor> editor_;
};

std::unique_ptr<Editor> EditorTest::editor_;

constexpr uint8_t kPrint = 0xF5;
constexpr uint8_t kLet = 0xF1;

TEST_F(EditorTest, LineIsStoredWithItsHiddenNumber) {
  const std::vector<uint8_t> typed = {'1', '0', kPrint, '1'};
  const EntryResult r = editor_->enter(typed);
  ASSERT_TRUE(r.accepted);
  // Line 10, length 9: PRINT, '1', the marker and the 5-byte form of 1, ENTER.
  const std::vector<uint8_t> record = {0x00, 0x0A, 0x09, 0x00, kPrint, '1',
                                       0x0E, 0x00, 0x00, 0x01, 0x00, 0x00, 0x0D};
  EXPECT_EQ(r.program, record);
}

TEST_F(EditorTest, RefusedLineGivesTheErrorOffset) {
  // 10 LET =5: the check stops at the '=', where a variable name is due.
  const std::vector<uint8_t> typed = {'1', '0', kLet, '=', '5'};
  const EntryResult r = editor_->enter(typed);
  EXPECT_FALSE(r.accepted);
  EXPECT_EQ(r.error_offset, 3u);
  EXPECT_TRUE(r.program.empty());
  // A refused line leaves nothing behind for the next one.
  const EntryResult next = editor_->enter(std::vector<uint8_t>{'5', kPrint, '2'});
  EXPECT_TRUE(next.accepted);
}

TEST_F(EditorTest, LinesAccumulateInLineOrderUntilReset) {
  for (std::string_view line : {"20", "10", "30"}) {
    std::vector<uint8_t> typed = bytes(line);
    typed.push_back(kPrint);
    typed.push_back('"');
    typed.insert(typed.end(), line.begin(), line.end());
    typed.push_back('"');
    ASSERT_TRUE(editor_->enter(typed).accepted) << line;
  }
  // Replacing line 20 and deleting line 30 (its number alone).
  ASSERT_TRUE(editor_->enter(std::vector<uint8_t>{'2', '0', kPrint}).accepted);
  const EntryResult r = editor_->enter(bytes("30"));
  ASSERT_TRUE(r.accepted);
  const std::vector<uint8_t> program = {0, 10, 6, 0, kPrint, '"', '1', '0', '"', 0x0D,
                                        0, 20, 2, 0, kPrint, 0x0D};
  EXPECT_EQ(r.program, program);

  editor_->reset();
  EXPECT_TRUE(editor_->enter(bytes("10")).program.empty());
}

TEST(Editor, OpenSeIsNotTakenForThe48K) {
  // OpenSE's main loop reaches ED-EDIT through an editor of its own, so an
  // entry made as on the 48K would return to the wrong place.
  TAPELOOM_REQUIRE_ROM(test_roms::opense(), "OpenSE");
  EXPECT_THROW(Editor{test_roms::opense()}, Error);
}

}  // namespace
}  // namespace tapeloom::machine
