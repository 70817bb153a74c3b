// The two per-line stages that do the most work, each on one line built to
// load it: the keyword pass on the longest line there can be, dense with
// keywords and near misses, and the encoder on a line dense with numeric
// literals. Bytes processed are characters of the line's text.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "alloc_counter.h"
#include "programs.h"
#include "translate/encode.h"
#include "translate/tokenise.h"

namespace tapeloom::bench {
namespace {

/// Index of the body in `linebuf`: behind the blank at index 0.
constexpr size_t kBody = 1;

/// Puts `text` into `linebuf` as the reader leaves a logical line.
void load_line(Run& run, const std::string& text) {
  run.linebuf[0] = ' ';
  std::memcpy(&run.linebuf[kBody], text.data(), text.size());
  run.linebuf[kBody + text.size()] = 0;
}

/// Reports the line's characters per second and `allocations`, the heap
/// allocations one call made.
void report(benchmark::State& state, const std::string& text, size_t allocations) {
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.counters["line_chars"] = static_cast<double>(text.size());
  state.counters["allocs_per_line"] = static_cast<double>(allocations);
}

/// The heap allocations that one call of `stage` makes.
template <typename Stage>
size_t allocations_of(Stage stage) {
  const size_t before = allocation_count();
  stage();
  return allocation_count() - before;
}

/// The keyword pass (shadow copy, REM step, 99 texts searched). The timed
/// loop includes putting the line back into `linebuf`, a copy of 495 bytes,
/// since the pass rewrites it; BM_LoadKeywordLine times that copy alone.
void BM_TokeniseKeywordLine(benchmark::State& state) {
  const std::string text = keyword_line();
  auto run = std::make_unique<Run>();
  const auto tokenise = [&] {
    load_line(*run, text);
    tokenise_keywords(*run, kBody);
    restore_rem(*run);
  };
  const size_t allocations = allocations_of(tokenise);
  for (auto _ : state) {
    tokenise();
    benchmark::DoNotOptimize(run->linebuf.data());
    benchmark::ClobberMemory();
  }
  report(state, text, allocations);
}
BENCHMARK(BM_TokeniseKeywordLine);

/// The copy that BM_TokeniseKeywordLine makes in each iteration.
void BM_LoadKeywordLine(benchmark::State& state) {
  const std::string text = keyword_line();
  auto run = std::make_unique<Run>();
  const size_t allocations = allocations_of([&] { load_line(*run, text); });
  for (auto _ : state) {
    load_line(*run, text);
    benchmark::DoNotOptimize(run->linebuf.data());
    benchmark::ClobberMemory();
  }
  report(state, text, allocations);
}
BENCHMARK(BM_LoadKeywordLine);

/// The encoder on a tokenised line of numeric literals. It only reads
/// `linebuf`, so the line is tokenised once, outside the timing.
void BM_EncodeNumberLine(benchmark::State& state) {
  const std::string text = number_line();
  auto run = std::make_unique<Run>();
  load_line(*run, text);
  tokenise_keywords(*run, kBody);
  restore_rem(*run);
  size_t n = 0;
  const size_t allocations = allocations_of([&] { n = encode_line(*run, kBody); });
  for (auto _ : state) {
    n = encode_line(*run, kBody);
    benchmark::DoNotOptimize(n);
    benchmark::ClobberMemory();
  }
  report(state, text, allocations);
  state.counters["encoded_bytes"] = static_cast<double>(n);
}
BENCHMARK(BM_EncodeNumberLine);

}  // namespace
}  // namespace tapeloom::bench
