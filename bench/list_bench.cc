// The lister over whole program images: ordinary programs at the image
// limit, lines packed with keywords and near misses, bodies of random bytes,
// the image that once took over a minute (quotes around keyword codes,
// 22 F5 61 74 over and over), and lines that keep the short listings
// trying. Each image is listed raw, with every line converted back and
// compared, as tapeloom-list -r does. Bytes processed are bytes of the image.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "list/lister.h"
#include "programs.h"
#include "tape/line_record.h"

namespace tapeloom::bench {
namespace {

using Bytes = std::vector<uint8_t>;

/// Appends the record of line `number` holding `body` to `image`.
void add_record(Bytes& image, unsigned number, const Bytes& body) {
  std::vector<uint8_t> record(kRecordHead + body.size() + 1);
  Bytes with_end = body;
  with_end.push_back(kLineEnd);
  put_line_record(record.data(), number, with_end.data(), with_end.size());
  image.insert(image.end(), record.begin(), record.end());
}

/// Records of `body_of(i)` for lines 10, 20, ... while the image stays
/// within the limit.
template <typename BodyOf>
Bytes image_of_records(BodyOf body_of) {
  Bytes image;
  for (unsigned i = 1;; ++i) {
    const Bytes body = body_of(i);
    if (image.size() + kRecordHead + body.size() + 1 > kImageLimit) return image;
    add_record(image, 10 * i, body);
  }
}

/// The bytes of a string.
Bytes bytes_of(const std::string& text) { return Bytes(text.begin(), text.end()); }

/// Lists `image` once per iteration.
void run_listing(benchmark::State& state, const Bytes& image) {
  bool exact = false;
  for (auto _ : state) {
    const list::Listing listing = list::list_raw(image);
    exact = listing.exact;
    benchmark::DoNotOptimize(listing.text.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(image.size()));
  state.counters["image_bytes"] = static_cast<double>(image.size());
  state.counters["exact"] = exact ? 1 : 0;
}

/// The numbered-mode program of the benchmarks' own generator at the limit.
void BM_ListNumberedNearLimit(benchmark::State& state) {
  run_listing(state, bytes_of(image_of(numbered_program(kImageLimit), false)));
}
BENCHMARK(BM_ListNumberedNearLimit)->Unit(benchmark::kMillisecond);

/// 493-character lines packed with keywords and near misses, as many as
/// the image holds.
void BM_ListKeywordLines(benchmark::State& state) {
  const std::string line = keyword_line();
  const std::string body = line.substr(line.find(' ') + 1);
  std::string source;
  std::string image;
  for (int i = 1;; ++i) {
    const std::string longer = source + std::to_string(i) + " " + body + "\n";
    try {
      image = image_of(longer, false);
    } catch (const Error&) {
      break;  // the program would be too big
    }
    source = longer;
  }
  run_listing(state, bytes_of(image_of(source, false)));
}
BENCHMARK(BM_ListKeywordLines)->Unit(benchmark::kMillisecond);

/// Bodies of 480 random bytes: no source gives most of them, and every way
/// of listing is tried on each.
void BM_ListRandomBodies(benchmark::State& state) {
  std::mt19937 rng(11);
  run_listing(state, image_of_records([&](unsigned) {
    Bytes body(480);
    for (uint8_t& b : body) b = static_cast<uint8_t>(rng());
    return body;
  }));
}
BENCHMARK(BM_ListRandomBodies)->Unit(benchmark::kMillisecond);

/// Lines of  " PRINT a t  over and over, each 800 bytes.
void BM_ListQuotedKeywords(benchmark::State& state) {
  run_listing(state, image_of_records([](unsigned) {
    Bytes body;
    for (int i = 0; i < 200; ++i) body.insert(body.end(), {0x22, 0xF5, 0x61, 0x74});
    return body;
  }));
}
BENCHMARK(BM_ListQuotedKeywords)->Unit(benchmark::kMillisecond);

/// The same pattern in lines a source can give (120 bytes each), so that
/// every line goes through the exact listing and comes back.
void BM_ListQuotedKeywordsShort(benchmark::State& state) {
  run_listing(state, image_of_records([](unsigned) {
    Bytes body;
    for (int i = 0; i < 30; ++i) body.insert(body.end(), {0x22, 0xF5, 0x61, 0x74});
    return body;
  }));
}
BENCHMARK(BM_ListQuotedKeywordsShort)->Unit(benchmark::kMillisecond);

/// Lines of 480 bytes of plain letters that spell keywords ("at:to:if:..."),
/// each of which the readable listing must break: the most work its
/// keyword placing does before the exact listing takes the line over.
void BM_ListStrayKeywords(benchmark::State& state) {
  run_listing(state, image_of_records([](unsigned) {
    Bytes body;
    while (body.size() + 3 <= 480) body.insert(body.end(), {'a', 't', ':'});
    return body;
  }));
}
BENCHMARK(BM_ListStrayKeywords)->Unit(benchmark::kMillisecond);

/// Lines of 1000 bytes that fit no source line but might: REM codes after
/// hidden numbers (of 1.1, with no byte a comment cannot hold) and blanks,
/// so that the short listings try every REM code they may start the
/// comment at.
void BM_ListLateComments(benchmark::State& state) {
  const Bytes unit = {0xEA, '1', '.', '1', 0x0E, 0x81, 0x0C, 0xCC, 0xCC, 0xCD, ' '};
  run_listing(state, image_of_records([&](unsigned) {
    Bytes body;
    while (body.size() + unit.size() <= 1000) body.insert(body.end(), unit.begin(), unit.end());
    return body;
  }));
}
BENCHMARK(BM_ListLateComments)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tapeloom::bench
