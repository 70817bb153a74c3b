// The loader checks over programs converted from source, against blocks as
// add_blocks makes them.

#include "tape/loader_check.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "driver/convert.h"
#include "cli/memory_io.h"
#include "tape/tape.h"

namespace tapeloom {
namespace {

// A CODE block to follow the program; `address` is where its header says it was saved, which a
// literal in the LOAD may contradict.
struct TestBlock {
  std::string name;
  unsigned address;
  size_t length;
};

// One row of the table. The order of `blocks` matters, since the k-th LOAD of CODE or SCREEN$ in
// `source` is matched with the k-th block; `warnings` holds the full texts in order, and is empty
// when the loader must pass.
struct Case {
  const char* what;
  std::string source;
  std::vector<TestBlock> blocks;
  std::vector<std::string> warnings;
};

// Converts the source to a program image, builds the blocks beside it and calls loader_warnings
// directly, so the program's own block list and the warning callback play no part here.
std::vector<std::string> warnings_of(const Case& c) {
  auto conv = std::make_unique<tapeloom::Conversion>();
  MemorySource source(c.source);
  convert(*conv, source);
  std::vector<AddedBlock> blocks;
  for (const TestBlock& want : c.blocks) {
    AddedBlock block;
    // The fill value does not matter: the checks use only the size of the data.
    block.data.assign(want.length, 0xC9);
    fill_code_header(block.header, want.name, want.length, want.address);
    blocks.push_back(block);
  }
  return loader_warnings(conv->program.image(), blocks);
}

// Passes with kScreen and kGame: the screen starts below CLEAR 32767 but ends before 16384 + 6912
// = 23296, short of 23552, and the game loads at 32768, one above CLEAR. These constants must stay
// above kCases, which copies them during initialisation.
const std::string kStandard = "10 CLEAR 32767: LOAD \"\" SCREEN$: LOAD \"\" CODE: RANDOMIZE USR 32768\n";
const TestBlock kScreen{"screen", 16384, 6912};
// Covers 32768 to 32771, so the rows use USR 32771 as the last address inside and USR 32772 as the
// first outside.
const TestBlock kGame{"game", 32768, 4};

// Several rows sit on a limit or on how a literal is read. A block at 23296 of 256 bytes ends just
// before 23552 and passes, while 257 bytes reach it and warn. CLEAR 40000+1 gives no event, as a
// CLEAR literal must end its statement, but USR 3.2769e4+1 is checked as 32769, since USR accepts
// whatever follows the number. BIN 0x7530 is 30000. One LOAD can give two warnings, the address
// one before the CLEAR one.
const Case kCases[] = {
    {"the standard loader", kStandard, {kScreen, kGame}, {}},
    {"LOAD CODE with the block's own address and length",
     "10 CLEAR 32767: LOAD \"\" CODE 16384,6912: LOAD \"game\" CODE 32768,4: PRINT USR 32771\n",
     {kScreen, kGame},
     {}},

    // CLEAR.
    {"a block at or below CLEAR",
     "10 CLEAR 32767\n20 LOAD \"\" CODE\n",
     {{"low", 32767, 4}},
     {"program line 20: warning: CODE block \"low\" loads at 32767, not above CLEAR 32767 (program line 10): "
      "into the BASIC area"}},
    {"the last CLEAR before the LOAD counts",
     "10 CLEAR 25000: CLEAR 29999: LOAD \"\" CODE: CLEAR 40000\n",
     {{"game", 30000, 10}},
     {}},
    {"a CLEAR after the LOAD does not count",
     "10 LOAD \"\" CODE: CLEAR 40000\n",
     {{"game", 30000, 10}},
     {}},
    {"a block that ends below the system variables",
     "10 CLEAR 32767: LOAD \"\" CODE: RANDOMIZE USR 23296\n",
     {{"buffer", 23296, 256}},
     {}},
    {"a block that reaches into the system variables",
     "10 CLEAR 32767: LOAD \"\" CODE\n",
     {{"buffer", 23296, 257}},
     {"program line 10: warning: CODE block \"buffer\" loads at 23296, not above CLEAR 32767 (program line 10): "
      "into the BASIC area"}},
    {"CLEAR of no literal", "10 CLEAR a: LOAD \"\" CODE\n20 CLEAR 40000+1: LOAD \"\" CODE\n",
     {{"a", 30000, 1}, {"b", 30001, 1}}, {}},

    // The LOAD's address.
    {"LOAD CODE at another address",
     "10 LOAD \"\" SCREEN$\n20 LOAD \"\" CODE 30000,4\n",
     {kScreen, kGame},
     {"program line 20: warning: LOAD CODE 30000 disagrees with CODE block \"game\", saved for address 32768"}},
    {"LOAD SCREEN$ meeting a block saved elsewhere",
     "10 LOAD \"\" SCREEN$: LOAD \"\" CODE\n",
     {kGame, kScreen},
     {"program line 10: warning: LOAD SCREEN$ (address 16384) disagrees with CODE block \"game\", saved for "
      "address 32768"}},
    {"LOAD CODE of a variable", "10 LOAD \"\" CODE a\n", {kGame}, {}},
    {"a string holding a colon is skipped whole",
     "10 LOAD \"x:y\" CODE 30000\n",
     {kGame},
     {"program line 10: warning: LOAD CODE 30000 disagrees with CODE block \"game\", saved for address 32768"}},
    {"an address that is no literal alone (0x outside BIN is 0 and a name)",
     "10 IF a THEN LOAD \"\" CODE 0x7530\n",
     {kGame},
     {}},
    {"a LOAD after THEN, with a BIN address",
     "10 IF a THEN LOAD \"\" CODE BIN 0x7530\n",
     {kGame},
     {"program line 10: warning: LOAD CODE 30000 disagrees with CODE block \"game\", saved for address 32768"}},
    {"the LOAD moves the block, and the CLEAR check follows it",
     "10 CLEAR 32767: LOAD \"\" CODE 3e4\n",
     {kGame},
     {"program line 10: warning: LOAD CODE 30000 disagrees with CODE block \"game\", saved for address 32768",
      "program line 10: warning: CODE block \"game\" loads at 30000, not above CLEAR 32767 (program line 10): "
      "into the BASIC area"}},

    // USR.
    {"USR outside every block",
     "10 LOAD \"\" SCREEN$: LOAD \"\" CODE\n20 RANDOMIZE USR 40000\n30 LET x=USR 32772\n",
     {kScreen, kGame},
     {"program line 20: warning: USR 40000 points outside every CODE block (screen 16384-23295, game 32768-32771)",
      "program line 30: warning: USR 32772 points outside every CODE block (screen 16384-23295, game 32768-32771)"}},
    {"USR inside, in any statement and spelling",
     "10 LOAD \"\" CODE\n20 PRINT USR 32768: LET x=USR 32771: RANDOMIZE USR 3.2769e4+1\n"
     "30 RANDOMIZE USR BIN 1000000000000000\n",
     {kGame},
     {}},
    {"USR of a ROM routine, a string or a variable",
     "10 LOAD \"\" CODE\n20 RANDOMIZE USR 0: PRINT USR 3582: PRINT USR \"a\": PRINT USR a\n",
     {kGame},
     {}},
    {"USR where the LOAD put the block",
     "10 LOAD \"\" CODE 40000: RANDOMIZE USR 40000\n",
     {kGame},
     {"program line 10: warning: LOAD CODE 40000 disagrees with CODE block \"game\", saved for address 32768"}},
    {"USR in a string or a REM is no USR",
     "10 LOAD \"\" CODE: PRINT \"USR 40000\": REM USR 40000\n",
     {kGame},
     {}},

    // The count.
    {"more LOADs than blocks, warned once",
     "10 LOAD \"\" SCREEN$\n20 LOAD \"\" CODE\n30 LOAD \"\" CODE\n40 LOAD \"\" SCREEN$\n",
     {kScreen},
     {"program line 20: warning: this LOAD CODE loads block 2, but the tape has only 1 block after the program"}},
    {"more LOADs than two blocks",
     "10 LOAD \"\" SCREEN$: LOAD \"\" CODE: LOAD \"\" SCREEN$\n",
     {kScreen, kGame},
     {"program line 10: warning: this LOAD SCREEN$ loads block 3, but the tape has only 2 blocks after the "
      "program"}},
    {"LOAD of a program or DATA loads no block",
     "10 LOAD \"\" CODE: LOAD \"\" DATA a(): LOAD \"next\"\n",
     {kGame},
     {}},
};

// Compares whole lists, so a missing, extra or reordered warning fails; the trace names the row,
// and the loop goes on to the next.
TEST(LoaderCheck, WarningsTable) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(warnings_of(c), c.warnings);
  }
}

// Covers check_loader, which takes the image and the blocks from the program itself. The single
// block is one byte long at 40000, so its range, printed with an inclusive end, reads 40000-40000.
TEST(LoaderCheck, WarningsGoThroughTheCallback) {
  auto conv = std::make_unique<tapeloom::Conversion>();
  MemorySource source("10 RANDOMIZE USR 50000\n");
  convert(*conv, source);
  conv->program.blocks.resize(1);
  conv->program.blocks[0].data.assign(1, 0);
  fill_code_header(conv->program.blocks[0].header, "x", 1, 40000);
  std::vector<std::string> got;
  // Set after convert, so `got` collects only what check_loader reports.
  conv->warn = [&](const std::string& w) { got.push_back(w); };
  check_loader(conv->program, conv->warn);
  EXPECT_EQ(got, (std::vector<std::string>{
                     "program line 10: warning: USR 50000 points outside every CODE block (x 40000-40000)"}));
}

}  // namespace
}  // namespace tapeloom
