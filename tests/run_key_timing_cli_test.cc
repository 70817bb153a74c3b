// Keys with timing (-k's \r, \w, \h, \u): the usual INKEY$, PAUSE 0 and
// INPUT patterns read the same keys on OpenSE and on the 48K ROM. The ROM
// is the judge: each row is run on both, and what the program printed is
// compared with what the script meant.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_cli.h"

namespace tapeloom::run::cli {
namespace {

struct KeyCase {
  const char* name;
  const char* source;
  const char* keys;
  std::vector<std::string> screen;  ///< the top rows
};

const std::vector<KeyCase> kKeyCases = {
    // A plain INKEY$ loop reads each key once with \r, however fast it runs.
    {"inkey_loop", "10 PRINT INKEY$;: GO TO 10\n", "\\raabbA.", {"aabbA."}},
    {"inkey_test_loop", "10 LET k$=INKEY$: IF k$<>\"\" THEN PRINT k$;\n20 GO TO 10\n", "\\rabcde", {"abcde"}},
    {"two_reads_a_turn", "10 PRINT INKEY$;: PRINT INKEY$;: GO TO 10\n", "\\rabc", {"abc"}},
    // Held for a while, as a player holds a key, and up only as long as the
    // ROM's repeat count allows for the same key twice.
    {"held_keys", "10 PRINT INKEY$;: GO TO 10\n", "\\r\\h5\\u5aab", {"aab"}},
    // PAUSE 0 takes each key, and INKEY$ after it reads it once.
    {"pause_then_inkey", "10 PAUSE 0: PRINT INKEY$;: GO TO 10\n", "\\rabcde", {"abcde"}},
    {"pause_default_timing", "10 PAUSE 0: PRINT INKEY$;: GO TO 10\n", "abcde", {"abcde"}},
    // The wait for a key, then the key: \w100 lets 100 frames pass first
    // (FRAMES / 25 is 4); without it the key comes at once.
    {"wait_before_a_key",
     "10 POKE 23672,0: POKE 23673,0\n20 IF INKEY$=\"\" THEN GO TO 20\n"
     "30 PRINT INT ((PEEK 23672+256*PEEK 23673)/25);INKEY$\n",
     "\\w100x", {"4x"}},
    {"no_wait", "10 POKE 23672,0: POKE 23673,0\n20 IF INKEY$=\"\" THEN GO TO 20\n"
                "30 PRINT INT ((PEEK 23672+256*PEEK 23673)/25);INKEY$\n",
     "x", {"0x"}},
    // INPUT takes its keys alike with any of the timings.
    {"input_default", "10 INPUT a$: PRINT a$: GO TO 10\n", "ab\\nc\\n", {"ab", "c"}},
    {"input_until_read", "10 INPUT a$: PRINT a$: GO TO 10\n", "\\rab\\nc\\n", {"ab", "c"}},
    {"input_fast", "10 INPUT a$: PRINT a$: GO TO 10\n", "\\h1\\u5ab\\nc\\n", {"ab", "c"}},
    // \d is the default timing again.
    {"back_to_default", "10 INPUT a$: PRINT a$: GO TO 10\n", "\\r\\h3\\dab\\n", {"ab"}},
};

class KeyTiming : public ::testing::TestWithParam<Rom> {};

TEST_P(KeyTiming, TheUsualPatternsReadTheSameKeysOnBothRoms) {
  TAPELOOM_NEED_ROM(GetParam());
  proc::TempDir work;
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.name);
    const std::string tap = convert(work, c.name, c.source);
    const proc::Outcome r = run_tool({"-R", rom_path(GetParam()), "-f", "400", "-k", c.keys, tap});
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_GE(lines.size(), 1 + c.screen.size()) << r.err;
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 1 + c.screen.size()), c.screen);
  }
}

INSTANTIATE_TEST_SUITE_P(Roms, KeyTiming, ::testing::Values(Rom::opense, Rom::rom48),
                         [](const ::testing::TestParamInfo<Rom>& info) {
                           return info.param == Rom::rom48 ? std::string("Rom48") : std::string("OpenSE");
                         });

}  // namespace
}  // namespace tapeloom::run::cli
