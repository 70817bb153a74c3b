// Lines put into the 128's edit line and checked by its ROM 0: stored with
// their hidden numbers, refused with the error position counted in the
// line as entered (hidden numbers left out), and taken for an expression to
// evaluate where ROM 0 takes one.

#include "machine/editor128.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "machine/test_roms.h"
#include "tapeloom.h"

namespace tapeloom::machine {
namespace {

constexpr uint8_t kPrint = 0xF5;
constexpr uint8_t kPlay = 0xA4;
constexpr uint8_t kCat = 0xCF;

class Editor128Test : public ::testing::Test {
 protected:
  void SetUp() override {
    TAPELOOM_REQUIRE_ROM(test_roms::rom128_0(), "128 ROM 0");
    TAPELOOM_REQUIRE_ROM(test_roms::rom128_1(), "128 ROM 1");
    if (!editor_) editor_ = std::make_unique<Editor128>(test_roms::rom128_0(), test_roms::rom128_1());
  }
  static std::unique_ptr<Editor128> editor_;
};

std::unique_ptr<Editor128> Editor128Test::editor_;

TEST_F(Editor128Test, PlayIsAKeywordAndItsLineIsStored) {
  const std::vector<uint8_t> typed = {'1', '0', ' ', kPlay, '"', 'c', '"'};
  const EntryResult r = editor_->enter(typed);
  ASSERT_TRUE(r.accepted);
  // ROM 0 stores what follows the line number as it stands, the blank too.
  const std::vector<uint8_t> record = {0x00, 0x0A, 0x06, 0x00, ' ', kPlay, '"', 'c', '"', 0x0D};
  EXPECT_EQ(r.program, record);
  EXPECT_EQ(editor_->report(), 0xFF);
  EXPECT_FALSE(editor_->evaluated());
}

TEST_F(Editor128Test, RefusalsGiveTheOffsetInTheLineAsEntered) {
  struct Case {
    std::vector<uint8_t> typed;
    size_t offset;
  };
  const Case cases[] = {
      // PLAY of a number: refused at the line's end, behind the hidden
      // number ROM 0 put after the 1.
      {{'1', '0', ' ', kPlay, '1'}, 5},
      // The RAM disk's catalogue wants its '!'.
      {{'1', '0', ' ', kCat}, 4},
      // A number, then a string where a number must go on.
      {{'1', '0', ' ', kPrint, '1', '2', ',', '3', '+', '"', 'a', '"'}, 12},
  };
  for (const Case& c : cases) {
    const EntryResult r = editor_->enter(c.typed);
    EXPECT_FALSE(r.accepted);
    EXPECT_EQ(editor_->report(), 11) << "C Nonsense in BASIC";
    EXPECT_EQ(r.error_offset, c.offset);
  }
  // Each entry starts from the editor as booted: nothing accumulates.
  EXPECT_TRUE(editor_->enter(std::vector<uint8_t>{'2', '0', kPrint}).accepted);
  const EntryResult r = editor_->enter(std::vector<uint8_t>{'3', '0', kPrint});
  const std::vector<uint8_t> record = {0x00, 0x1E, 0x02, 0x00, kPrint, 0x0D};
  EXPECT_EQ(r.program, record);
}

TEST_F(Editor128Test, ALineBeginningAsAnExpressionIsNotStored) {
  const EntryResult r = editor_->enter(std::vector<uint8_t>{'1', '0', ' ', '+', '5'});
  EXPECT_FALSE(r.accepted);
  EXPECT_TRUE(editor_->evaluated());
  EXPECT_TRUE(r.program.empty());
  EXPECT_THROW(editor_->enter(std::vector<uint8_t>{'1', '0', 0x0D}), Error);
}

}  // namespace
}  // namespace tapeloom::machine
