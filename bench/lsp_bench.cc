// The language server's answer to a change: one didChange of one character
// in a near-limit program, from the message's JSON to the diagnostics sent
// (the text changed, read again by the converter with every line judged
// and checked as -c checks it, the diagnostics put in JSON). The numbered
// program at the image limit, the labels-mode one at the limit with 499
// labels, and the numbered one with a broken line every ten.

#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "lsp/server.h"
#include "programs.h"

namespace tapeloom::bench {
namespace {

using nlohmann::json;

/// The source of argument 0: plain, labels, broken.
std::string source_of(int64_t kind) {
  if (kind == 1) return near_limit_labels_program();
  std::string text = numbered_program(kImageLimit);
  if (kind == 2) {
    // Every tenth line gets a GO TO with no target, which -c refuses.
    size_t line = 0;
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
      if (++line % 10 == 0) {
        text.insert(at, ": GO TO");
        at += 7;
      }
    }
  }
  return text;
}

/// The didChange message that makes version `version` of `uri` by putting
/// `text` in place of the characters `from` to `to` of line `line`.
std::string change(const std::string& uri, int version, int line, int from, int to, const std::string& text) {
  const json range = {{"start", {{"line", line}, {"character", from}}}, {"end", {{"line", line}, {"character", to}}}};
  return json{{"jsonrpc", "2.0"},
              {"method", "textDocument/didChange"},
              {"params",
               {{"textDocument", {{"uri", uri}, {"version", version}}},
                {"contentChanges", json::array({{{"range", range}, {"text", text}}})}}}}
      .dump();
}

void BM_DiagnosticsAfterChange(benchmark::State& state) {
  const std::string text = source_of(state.range(0));
  size_t sent = 0;
  lsp::Server server([&](const std::string& body) { sent += body.size(); });
  const std::string uri = state.range(0) == 1 ? "file:///bench.lbas" : "file:///bench.bas";
  server.handle(json{{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", {{"capabilities", json::object()}}}}.dump());
  server.handle(json{{"jsonrpc", "2.0"},
                     {"method", "textDocument/didOpen"},
                     {"params", {{"textDocument", {{"uri", uri}, {"version", 1}, {"text", text}}}}}}
                    .dump());
  // A blank typed and taken out again after a line's number, in turn.
  const std::string insert = change(uri, 2, 3, 2, 2, " ");
  const std::string remove = change(uri, 3, 3, 2, 3, "");
  bool flip = false;
  for (auto _ : state) {
    server.handle((flip = !flip) ? insert : remove);
    benchmark::DoNotOptimize(sent);
  }
  state.counters["source_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_DiagnosticsAfterChange)->ArgName("kind")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tapeloom::bench
