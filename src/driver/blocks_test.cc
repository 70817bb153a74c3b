// The names blocks get from their files.

#include "driver/blocks.h"

#include <gtest/gtest.h>

namespace tapeloom {
namespace {

TEST(BlockName, LastPartWithoutExtensionCutToTen) {
  const std::pair<std::string, std::string> cases[] = {
      {"game.bin", "game"},
      {"code/game.bin", "game"},
      {"../a.d/game", "game"},           // a dot in a folder is no extension
      {"my.game.bin", "my.game"},        // only the last extension goes
      {".screen", ".screen"},            // a leading dot starts no extension
      {"a/.screen.scr", ".screen"},
      {"loadingscreen.scr", "loadingscr"},
      {"ABCDEFGHIJKL", "ABCDEFGHIJ"},
      {"x.", "x"},
  };
  for (const auto& [file, name] : cases) {
    SCOPED_TRACE(file);
    EXPECT_EQ(block_name(file), name);
  }
}

}  // namespace
}  // namespace tapeloom
