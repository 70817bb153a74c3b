// The two per-line stages that do the most work, each on one line built to
// load it: the keyword pass on the longest line there can be, dense with
// keywords and near misses, and the encoder on a line dense with numeric
// literals. Bytes processed are characters of the line's text.

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <iterator>
#include <memory>

#include "alloc_counter.h"
#include "programs.h"
#include "translate/encode.h"
#include "translate/number.h"
#include "translate/rom_number.h"
#include "translate/tokenise.h"

namespace tapeloom::bench {
namespace {

/// Index of the body in `linebuf`: behind the blank at index 0.
constexpr size_t kBody = 1;

/// Puts `text` into `linebuf` as the reader leaves a logical line.
void load_line(LineBuffers& lines, const std::string& text) {
  lines.linebuf[0] = ' ';
  std::memcpy(&lines.linebuf[kBody], text.data(), text.size());
  lines.linebuf[kBody + text.size()] = 0;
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
  auto lines = std::make_unique<LineBuffers>();
  const auto tokenise = [&] {
    load_line(*lines, text);
    tokenise_keywords(*lines, kBody);
    restore_rem(*lines);
  };
  const size_t allocations = allocations_of(tokenise);
  for (auto _ : state) {
    tokenise();
    benchmark::DoNotOptimize(lines->linebuf.data());
    benchmark::ClobberMemory();
  }
  report(state, text, allocations);
}
BENCHMARK(BM_TokeniseKeywordLine);

/// The copy that BM_TokeniseKeywordLine makes in each iteration.
void BM_LoadKeywordLine(benchmark::State& state) {
  const std::string text = keyword_line();
  auto lines = std::make_unique<LineBuffers>();
  const size_t allocations = allocations_of([&] { load_line(*lines, text); });
  for (auto _ : state) {
    load_line(*lines, text);
    benchmark::DoNotOptimize(lines->linebuf.data());
    benchmark::ClobberMemory();
  }
  report(state, text, allocations);
}
BENCHMARK(BM_LoadKeywordLine);

/// The encoder on a tokenised line of numeric literals. It only reads
/// `linebuf`, so the line is tokenised once, outside the timing. Argument 1
/// gives the ROM's reading of numbers (-e), 0 the exact one.
void BM_EncodeNumberLine(benchmark::State& state) {
  const std::string text = number_line();
  auto lines = std::make_unique<LineBuffers>();
  const bool rom_numbers = state.range(0) != 0;
  const Warn warn = [](const std::string&) {};  // the line has no escapes
  load_line(*lines, text);
  tokenise_keywords(*lines, kBody);
  restore_rem(*lines);
  size_t n = 0;
  const size_t allocations = allocations_of([&] { n = encode_line(*lines, kBody, warn, rom_numbers); });
  for (auto _ : state) {
    n = encode_line(*lines, kBody, warn, rom_numbers);
    benchmark::DoNotOptimize(n);
    benchmark::ClobberMemory();
  }
  report(state, text, allocations);
  state.counters["encoded_bytes"] = static_cast<double>(n);
}
BENCHMARK(BM_EncodeNumberLine)->ArgName("rom")->Arg(0)->Arg(1);

/// Literals that take the general reader in the encoder (the short-integer
/// path, the same for both readings, takes the rest), as in number_line().
constexpr const char* kGeneralLiterals[] = {"65536", ".5", ".25", "3.14159", "1e5", "2.5e-3", "1.7e38",
                                            "123.456", "0.000123", "99999.99"};

/// Reports literals per second and `per_literal`, the seconds one literal
/// takes, of passes over kGeneralLiterals.
void report_literals(benchmark::State& state) {
  const auto n = static_cast<int64_t>(std::size(kGeneralLiterals));
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["per_literal"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

/// The exact reading of one literal: read_decimal and number_form.
void BM_ReadLiteralExact(benchmark::State& state) {
  for (auto _ : state) {
    for (const char* text : kGeneralLiterals) {
      size_t length;
      std::array<uint8_t, 5> form;
      const double value = read_decimal(reinterpret_cast<const uint8_t*>(text), length);
      benchmark::DoNotOptimize(number_form(value, form));
      benchmark::DoNotOptimize(form);
    }
  }
  report_literals(state);
}
BENCHMARK(BM_ReadLiteralExact);

/// The ROM's reading of one literal (-e): rom_number_form.
void BM_ReadLiteralRom(benchmark::State& state) {
  for (auto _ : state) {
    for (const char* text : kGeneralLiterals) {
      size_t length;
      std::array<uint8_t, 5> form;
      benchmark::DoNotOptimize(rom_number_form(reinterpret_cast<const uint8_t*>(text), length, form));
      benchmark::DoNotOptimize(form);
    }
  }
  report_literals(state);
}
BENCHMARK(BM_ReadLiteralRom);

}  // namespace
}  // namespace tapeloom::bench
