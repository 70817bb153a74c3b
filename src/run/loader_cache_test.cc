// The loader cache: a run from the kept state at the loader ends exactly as
// the run from power-on (the whole 64K, every register, the outcome), on
// both ROMs and over the examples; the file keeps the state byte for byte,
// and a file that is damaged or of another ROM is not used.

#include "run/loader_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "machine/test_tapes.h"
#include "run_cli.h"
#include "tapeloom.h"

namespace tapeloom::run {
namespace {

std::vector<uint8_t> rom_of(cli::Rom which) {
  const std::string path = cli::rom_path(which);
  if (path.empty()) return {};
  const std::string bytes = cli::proc::read_file(path);
  return {bytes.begin(), bytes.end()};
}

/// The two machines hold the same state: RAM, registers, clock, border.
bool same_machine(const machine::Spectrum& a, const machine::Spectrum& b) {
  machine::Snapshot sa, sb;
  a.save(sa);
  b.save(sb);
  // z80ex counts R in a byte whose bit 7 is no part of the Z80's state:
  // R's bit 7 is R7's.
  sa.regs[machine::kSnapR] &= 0x7F;
  sb.regs[machine::kSnapR] &= 0x7F;
  return sa.ram == sb.ram && sa.regs == sb.regs && sa.tstates == sb.tstates && sa.frames == sb.frames &&
         sa.border == sb.border && sa.int_due == sb.int_due;
}

class LoaderCache : public ::testing::TestWithParam<cli::Rom> {};

TEST_P(LoaderCache, ARunFromTheLoaderStateIsTheRunFromPowerOn) {
  TAPELOOM_NEED_ROM(GetParam());
  const std::vector<uint8_t> rom = rom_of(GetParam());
  machine::Spectrum prepared(rom);
  const machine::LoaderState state = machine::prepare_loader(prepared);
  // Kept in the file byte for byte.
  const std::optional<machine::LoaderState> back = decode_loader_state(encode_loader_state(state, rom), rom);
  ASSERT_TRUE(back.has_value());
  EXPECT_TRUE(back->machine.ram == state.machine.ram);
  EXPECT_EQ(back->machine.regs, state.machine.regs);
  EXPECT_EQ(back->machine.frames, state.machine.frames);
  EXPECT_EQ(back->machine.tstates, state.machine.tstates);
  EXPECT_EQ(back->keyword_keys, state.keyword_keys);

  struct Tape {
    std::string source;
    uint16_t autostart;
    std::string keys;
  };
  std::vector<Tape> tapes = {
      {"10 PRINT \"hello\"\n20 STOP\n", kNoAutostart, ""},
      {"10 RANDOMIZE: PRINT RND, PEEK 23672\n", 10, ""},
      {"10 INPUT a$: PRINT a$: PAUSE 0\n", kNoAutostart, "hi\n"},
  };
  for (const char* example : {"hello.bas", "numbers.bas", "streams.bas", "graphics.bas"}) {
    std::string text = cli::proc::read_file(std::string(TAPELOOM_SOURCE_DIR) + "/examples/" + example);
    tapes.push_back({text, kNoAutostart, "x"});
  }
  for (const Tape& t : tapes) {
    SCOPED_TRACE(t.source.substr(0, 40));
    const std::vector<uint8_t> tap = machine::test_tapes::tape_of(t.source, t.autostart);
    machine::RunOptions options;
    options.keys = t.keys;
    options.frames = 300;
    machine::Spectrum fresh(rom);
    const machine::Outcome a = machine::run_program(fresh, tap, options);
    machine::Spectrum cached(rom);
    const machine::Outcome b = machine::run_from_loader(cached, *back, tap, options);
    EXPECT_EQ(a.ending, b.ending);
    EXPECT_EQ(a.report, b.report);
    EXPECT_EQ(a.line, b.line);
    EXPECT_EQ(a.statement, b.statement);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_TRUE(same_machine(fresh, cached));
  }
}

TEST_P(LoaderCache, ADamagedFileOrOneOfAnotherRomIsNotUsed) {
  TAPELOOM_NEED_ROM(GetParam());
  const std::vector<uint8_t> rom = rom_of(GetParam());
  machine::Spectrum m(rom);
  const machine::LoaderState state = machine::prepare_loader(m);
  const std::vector<uint8_t> good = encode_loader_state(state, rom);
  std::vector<uint8_t> other_rom = rom;
  other_rom[0x3FFF] ^= 1;
  EXPECT_FALSE(decode_loader_state(good, other_rom));
  std::vector<uint8_t> flipped = good;
  flipped[30000] ^= 0x10;
  EXPECT_FALSE(decode_loader_state(flipped, rom));
  EXPECT_FALSE(decode_loader_state(std::span(good).first(good.size() - 1), rom));

  // Through the file: damaged, it is made again and the run is the same.
  cli::proc::TempDir dir;
  setenv("TAPELOOM_CACHE_DIR", dir.path().c_str(), 1);
  const std::string path = loader_cache_path(rom);
  EXPECT_EQ(path.rfind(dir.path() + "/loader-", 0), 0u) << path;
  cli::proc::write_file(path, std::string(good.size(), 'x'));
  machine::Spectrum again(rom);
  const machine::LoaderState made = loader_state(again, rom);
  EXPECT_TRUE(made.machine.ram == state.machine.ram);
  EXPECT_EQ(made.machine.regs, state.machine.regs);
  const std::string kept = cli::proc::read_file(path);
  EXPECT_TRUE(std::vector<uint8_t>(kept.begin(), kept.end()) == good);
  unsetenv("TAPELOOM_CACHE_DIR");
}

INSTANTIATE_TEST_SUITE_P(Roms, LoaderCache, ::testing::Values(cli::Rom::opense, cli::Rom::rom48),
                         [](const ::testing::TestParamInfo<cli::Rom>& info) {
                           return info.param == cli::Rom::rom48 ? std::string("Rom48") : std::string("OpenSE");
                         });

}  // namespace
}  // namespace tapeloom::run
