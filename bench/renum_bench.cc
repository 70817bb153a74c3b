// The renumberer against the converter on the same sources: a numbered
// program at the image limit (the largest the converter accepts), and one
// as full of jumps (the labels-mode program at the limit, numbered by
// --to-numbers: 1996 targets). Each renumbering is a whole conversion that
// notes the source offsets and the targets, and then the text put together;
// the converter's time on the same source is measured beside it.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "driver/convert.h"
#include "programs.h"
#include "renum/renumber.h"

namespace tapeloom::bench {
namespace {

/// The numbered program at the image limit.
const std::string& plain_source() {
  static const std::string source = numbered_program(kImageLimit);
  return source;
}

/// The labels-mode program at the limit, numbered.
const std::string& jumps_source() {
  static const std::string source = renum::to_numbers(near_limit_labels_program(), {});
  return source;
}

/// Converts the source of argument 0 (plain) or 1 (jumps) per iteration.
void BM_ConvertSource(benchmark::State& state) {
  const std::string& source = state.range(0) == 0 ? plain_source() : jumps_source();
  auto conv = std::make_unique<Conversion>();
  for (auto _ : state) {
    ViewSource input(source);
    convert(*conv, input);
    benchmark::DoNotOptimize(conv->program.filebuf.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
  state.counters["source_bytes"] = static_cast<double>(source.size());
}
BENCHMARK(BM_ConvertSource)->ArgName("jumps")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

/// Renumbers the same sources from 1 in steps of 2 (every line moves), the
/// warnings counted and dropped.
void BM_Renumber(benchmark::State& state) {
  const std::string& source = state.range(0) == 0 ? plain_source() : jumps_source();
  renum::RenumberSettings settings;
  settings.start = 1;
  settings.step = 2;
  size_t warnings = 0;
  const Warn warn = [&](const std::string&) { ++warnings; };
  size_t out = 0;
  for (auto _ : state) {
    const std::string result = renum::renumber(source, settings, warn);
    out = result.size();
    benchmark::DoNotOptimize(result.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
  state.counters["source_bytes"] = static_cast<double>(source.size());
  state.counters["output_bytes"] = static_cast<double>(out);
  state.counters["warnings_per_run"] = static_cast<double>(warnings) / static_cast<double>(state.iterations() + 1);
}
BENCHMARK(BM_Renumber)->ArgName("jumps")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

/// --to-labels and --to-numbers on the program full of jumps.
void BM_ToLabels(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(renum::to_labels(jumps_source(), nullptr).data());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(jumps_source().size()));
}
BENCHMARK(BM_ToLabels)->Unit(benchmark::kMicrosecond);

void BM_ToNumbers(benchmark::State& state) {
  const std::string& source = near_limit_labels_program();
  for (auto _ : state) benchmark::DoNotOptimize(renum::to_numbers(source, {}).data());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}
BENCHMARK(BM_ToNumbers)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tapeloom::bench
