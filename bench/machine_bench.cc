// The machine's speed: Spectrum time run per second of ours, the boot of
// each ROM, a whole short run through LOAD "", and one line through the 48K
// editor.
//
// The ROMs come from TAPELOOM_ROM48 and TAPELOOM_OPENSE_ROM, with the same
// defaults as the tests; a benchmark whose ROM is missing is skipped with a
// note. The busy loop starts from a snapshot of a machine that has loaded
// it, so each iteration times 500 frames of BASIC and nothing else.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "driver/convert.h"
#include "cli/memory_io.h"
#include "machine/editor.h"
#include "machine/session.h"
#include "machine/spectrum.h"
#include "machine/test_tapes.h"
#ifdef TAPELOOM_BENCH_WATCH
#include "run/debug_watch.h"
#endif
#include "tape/tape.h"

namespace tapeloom::machine {
namespace {

using tapeloom::machine::test_tapes::tape_of;

std::vector<uint8_t> read_rom(const char* env, const char* fallback) {
  const char* path = std::getenv(env);
  if (path == nullptr || *path == '\0') path = fallback;
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::vector<uint8_t>& rom48() {
  static const std::vector<uint8_t> rom = read_rom("TAPELOOM_ROM48", TAPELOOM_ROM48_DEFAULT);
  return rom;
}

const std::vector<uint8_t>& opense() {
  static const std::vector<uint8_t> rom = read_rom("TAPELOOM_OPENSE_ROM", TAPELOOM_OPENSE_ROM_DEFAULT);
  return rom;
}

const std::vector<uint8_t>& rom_of(int64_t which) { return which == 0 ? opense() : rom48(); }

/// 500 frames (10 s of Spectrum time) of a BASIC loop that never waits.
void BM_BusyLoop500Frames(benchmark::State& state) {
  const auto& rom = rom_of(state.range(0));
  if (rom.empty()) return state.SkipWithError("ROM missing");
  Spectrum m(rom);
  RunOptions options;
  options.frames = 1;
  run_program(m, tape_of("10 LET a=a+1: GO TO 10\n", 10), options);
  Snapshot running;
  m.save(running);
  m.clear_stops();
  size_t allocations = 0;
  for (auto _ : state) {
    m.restore(running);
    const size_t before = bench::allocation_count();
    m.run(running.frames + 500);
    allocations += bench::allocation_count() - before;
  }
  state.counters["spectrum_speed_x"] = benchmark::Counter(
      10.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["allocs_per_run"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BusyLoop500Frames)->ArgName("rom48")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

#ifdef TAPELOOM_BENCH_WATCH
/// 500 frames of the busy loop through the whole run (boot snapshot, LOAD
/// "", RUN typed), without a watch (watch:0), and with the trace and the
/// profile of -t --profile (watch:1): the difference is what they cost.
void BM_RunBusyLoop500Frames(benchmark::State& state) {
  const auto& rom = rom_of(state.range(0));
  if (rom.empty()) return state.SkipWithError("ROM missing");
  const std::vector<uint8_t> tape = tape_of("10 LET a=0\n20 LET a=a+1: GO TO 20\n", 10);
  Spectrum m(rom);
  boot(m);
  Snapshot booted;
  m.save(booted);
  run::WatchSettings settings;
  settings.trace = true;
  settings.profile = true;
  /// Takes the trace and keeps nothing, as a file would.
  struct Discard : Sink {
    void write(std::span<const uint8_t>) override {}
  } discard;
  size_t statements = 0;
  for (auto _ : state) {
    m.restore(booted);
    run::DebugWatch watch(settings, &discard);
    RunOptions options;
    options.frames = 500;
    if (state.range(1) != 0) options.watch = &watch;
    const Outcome o = run_program(m, tape, options);
    if (o.ending != Ending::frame_limit) {
      return state.SkipWithError(("unexpected end " + std::to_string(static_cast<int>(o.ending)) + " " +
                                  std::to_string(o.report)).c_str());
    }
    statements += static_cast<size_t>(watch.trace_lines());
  }
  state.counters["statements_per_run"] = static_cast<double>(statements) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RunBusyLoop500Frames)
    ->ArgNames({"rom48", "watch"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);
#endif

/// Power-on to the editor.
void BM_Boot(benchmark::State& state) {
  const auto& rom = rom_of(state.range(0));
  if (rom.empty()) return state.SkipWithError("ROM missing");
  for (auto _ : state) {
    Spectrum m(rom);
    boot(m);
    benchmark::DoNotOptimize(m.frames());
  }
}
BENCHMARK(BM_Boot)->ArgName("rom48")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/// A whole short run: boot, LOAD "", RUN typed, the report.
void BM_ShortRun(benchmark::State& state) {
  const auto& rom = rom_of(state.range(0));
  if (rom.empty()) return state.SkipWithError("ROM missing");
  const std::vector<uint8_t> tape = tape_of("10 PRINT \"hello\"\n20 STOP\n", kNoAutostart);
  for (auto _ : state) {
    Spectrum m(rom);
    const Outcome o = run_program(m, tape, {});
    if (o.ending != Ending::report || o.report != 9) return state.SkipWithError("unexpected end");
  }
}
BENCHMARK(BM_ShortRun)->ArgName("rom48")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/// The short run from the loader's state (as a cache of it gives): the
/// load, RUN typed, the report.
void BM_ShortRunFromLoader(benchmark::State& state) {
  const auto& rom = rom_of(state.range(0));
  if (rom.empty()) return state.SkipWithError("ROM missing");
  const std::vector<uint8_t> tape = tape_of("10 PRINT \"hello\"\n20 STOP\n", state.range(1) ? 10 : kNoAutostart);
  Spectrum m(rom);
  const LoaderState loader = prepare_loader(m);
  for (auto _ : state) {
    const Outcome o = run_from_loader(m, loader, tape, {});
    if (o.ending != Ending::report || o.report != 9) return state.SkipWithError("unexpected end");
  }
}
BENCHMARK(BM_ShortRunFromLoader)
    ->ArgNames({"rom48", "autostart"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

/// One line through the 48K editor, from the booted snapshot.
void BM_EditorEntry(benchmark::State& state) {
  if (rom48().empty()) return state.SkipWithError("48K ROM missing");
  Editor editor(rom48());
  const std::vector<uint8_t> line = {'1', '0', 0xF5, '1', '.', '5', '+', '2'};  // 10 PRINT 1.5+2
  for (auto _ : state) {
    editor.reset();
    if (!editor.enter(line).accepted) return state.SkipWithError("line refused");
  }
}
BENCHMARK(BM_EditorEntry)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tapeloom::machine
