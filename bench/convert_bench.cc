// Whole conversions: a generated source through every pass into the program
// image, and the image written out as a tape image.
//
// One Conversion serves all iterations of a benchmark, as its buffers are fixed and
// convert() starts every pass afresh; only the label table has to be emptied
// between conversions, which is what a new Conversion would give. Bytes processed
// are bytes of source text; labels mode reads its source twice but counts it
// once.

#include <benchmark/benchmark.h>

#include <memory>

#include "alloc_counter.h"
#include "driver/convert.h"
#include "programs.h"
#include "tape/tape.h"

namespace tapeloom::bench {
namespace {

/// A sink that only counts what it is given, so that writing costs nothing
/// but the tape writer's own work.
class CountingSink : public Sink {
 public:
  /// Adds the size of `bytes` to the count.
  void write(std::span<const uint8_t> bytes) override { written_ += bytes.size(); }
  /// Bytes written so far.
  size_t written() const { return written_; }

 private:
  size_t written_ = 0;
};

/// Converts `source` into `conv` and writes the tape image to `sink`.
void convert_once(Conversion& conv, const std::string& source, Sink& sink) {
  ViewSource input(source);
  convert(conv, input);
  write_output(conv.settings, conv.program, sink);
}

/// Converts `source` once per iteration and writes the tape image; reports
/// source bytes per second, the image size, and the heap allocations that
/// one conversion makes (counted on a conversion before the timed ones).
void run_conversion(benchmark::State& state, const std::string& source, bool labels, bool check = false) {
  auto conv = std::make_unique<Conversion>();
  conv->settings.use_labels = labels;
  conv->settings.syntax_check = check;
  CountingSink sink;
  const size_t allocations_before = allocation_count();
  convert_once(*conv, source, sink);
  const size_t allocations = allocation_count() - allocations_before;
  for (auto _ : state) {
    convert_once(*conv, source, sink);
    benchmark::DoNotOptimize(conv->program.filebuf.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
  state.SetComplexityN(static_cast<int64_t>(source.size()));
  state.counters["source_bytes"] = static_cast<double>(source.size());
  state.counters["image_bytes"] = static_cast<double>(conv->program.fileptr);
  state.counters["allocs_per_run"] = static_cast<double>(allocations);
}

/// Numbered mode; the argument is the size of the image.
void BM_ConvertNumbered(benchmark::State& state) {
  const std::string source = numbered_program(static_cast<size_t>(state.range(0)));
  run_conversion(state, source, false);
}
BENCHMARK(BM_ConvertNumbered)
    ->Arg(kImageLimit / 8)
    ->Arg(kImageLimit / 4)
    ->Arg(kImageLimit / 2)
    ->Arg(kImageLimit)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

/// Labels mode; the argument is the number of labels, the source growing with
/// it: per label a definition and two program lines with four references.
void BM_ConvertLabels(benchmark::State& state) {
  const std::string source = labels_program(static_cast<size_t>(state.range(0)));
  run_conversion(state, source, true);
}
BENCHMARK(BM_ConvertLabels)
    ->Arg(50)
    ->Arg(100)
    ->Arg(250)
    ->Arg(static_cast<int64_t>(kMostLabels))
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

/// Labels mode at the image limit: 499 labels and a padded image of 32767
/// bytes.
void BM_ConvertLabelsNearLimit(benchmark::State& state) {
  const std::string source = near_limit_labels_program();
  run_conversion(state, source, true);
}
BENCHMARK(BM_ConvertLabelsNearLimit)->Unit(benchmark::kMicrosecond);

/// Both near-limit programs with the syntax check (-c), against the two
/// benchmarks above at the same size.
void BM_ConvertNumberedChecked(benchmark::State& state) {
  const std::string source = numbered_program(kImageLimit);
  run_conversion(state, source, false, true);
}
BENCHMARK(BM_ConvertNumberedChecked)->Unit(benchmark::kMicrosecond);

void BM_ConvertLabelsNearLimitChecked(benchmark::State& state) {
  const std::string source = near_limit_labels_program();
  run_conversion(state, source, true, true);
}
BENCHMARK(BM_ConvertLabelsNearLimitChecked)->Unit(benchmark::kMicrosecond);

/// What a fresh Conversion costs (its buffers are zeroed), for comparison with the
/// conversions above, which reuse one.
void BM_NewConversion(benchmark::State& state) {
  for (auto _ : state) {
    auto conv = std::make_unique<Conversion>();
    benchmark::DoNotOptimize(conv.get());
  }
}
BENCHMARK(BM_NewConversion);

}  // namespace
}  // namespace tapeloom::bench
