// The ROM's own SAVE ... CODE and SAVE ... SCREEN$ make the headers that -b
// and -S write: the machine runs a SAVE up to its "Start tape, then press
// any key." wait, where IX points at the 17-byte header about to be saved.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "machine/session.h"
#include "machine/test_roms.h"
#include "machine/test_tapes.h"
#include "tape/tape.h"

namespace tapeloom::machine {
namespace {

struct Rom {
  const char* name;
  const std::vector<uint8_t>& (*bytes)();
};
const Rom kRoms[] = {{"OpenSE", test_roms::opense}, {"Rom48K", test_roms::rom48}};
void PrintTo(const Rom& rom, std::ostream* os) { *os << rom.name; }

class SaveHeaderTest : public ::testing::TestWithParam<Rom> {};

TEST_P(SaveHeaderTest, TheRomsSaveWritesOurCodeHeader) {
  TAPELOOM_REQUIRE_ROM(GetParam().bytes(), "the");
  struct Case {
    const char* source;
    const char* name;
    size_t length;
    unsigned address;
  };
  // SAVE leaves the header's last word as the work space held it; after
  // other statements and variables too it held 32768 in every case here.
  const Case cases[] = {
      {"10 SAVE \"game\" CODE 32768,4\n", "game", 4, 32768},
      {"10 SAVE \"title\" SCREEN$\n", "title", 6912, 16384},
      {"10 CLEAR 32767: PRINT 1,2,3: SAVE \"game\" CODE 32768,4\n", "game", 4, 32768},
      {"10 LET a=5: DIM b(10): SAVE \"g\" CODE 40000,100\n", "g", 100, 40000},
      {"10 SAVE \"levels1234\" CODE 0,65535\n", "levels1234", 65535, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Spectrum m(GetParam().bytes());
    const Outcome outcome = run_program(m, test_tapes::tape_of(c.source), {});
    ASSERT_EQ(outcome.ending, Ending::waiting_for_key);
    const uint16_t ix = m.reg(Reg::IX);
    std::vector<uint8_t> saved;
    for (uint16_t i = 0; i < kHeaderSize; ++i) saved.push_back(m.peek(static_cast<uint16_t>(ix + i)));
    std::array<uint8_t, kHeaderSize> ours{};
    fill_code_header(ours, c.name, c.length, c.address);
    EXPECT_EQ(saved, std::vector<uint8_t>(ours.begin(), ours.end()));
  }
}

INSTANTIATE_TEST_SUITE_P(Roms, SaveHeaderTest, ::testing::ValuesIn(kRoms),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tapeloom::machine
