// tapeloom-renum: renumbers a numbered source, and every line it jumps to,
// keeping every other byte of the text. The only place that prints a
// message and picks the exit status: 0 when the output was written (the
// warnings, on standard error, do not change it), 1 after an error, with
// nothing written then.

#include <cstdio>
#include <memory>
#include <string>

#include "cli/files.h"
#include "cli/program_main.h"
#include "renum/renum_options.h"
#include "renum/renumber.h"

namespace {

/// Every byte of `input`.
std::string read_all(tapeloom::Source& input) {
  std::string bytes;
  constexpr size_t kChunk = 65536;
  for (;;) {
    const size_t have = bytes.size();
    bytes.resize(have + kChunk);
    const size_t got = input.read(reinterpret_cast<uint8_t*>(bytes.data()) + have, kChunk);
    bytes.resize(have + got);
    if (got == 0) return bytes;
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  using namespace tapeloom;
  using namespace tapeloom::renum;
  return program_main([&] {
    RenumCommandLine line;
    const RenumCommand asked = parse_renum_options(line, argc, argv);
    if (const auto status = answer_text_request(asked, renum_version_text, renum_usage_text)) return *status;
    const std::string source = read_all(*open_input(line.infile));
    const Warn warn = [](const std::string& warning) {
      std::fputs(warning.c_str(), stderr);
      std::fputc('\n', stderr);
    };
    std::string result;
    switch (line.mode) {
      case RenumMode::renumber: result = renumber(source, line.renumber, warn); break;
      case RenumMode::to_labels: result = to_labels(source, warn); break;
      case RenumMode::to_numbers: result = to_numbers(source, line.renumber); break;
    }
    // Opened only once the whole text is made, so that a refused source
    // leaves an existing output file as it was.
    OutputFile output(line.outfile);
    output.write({reinterpret_cast<const uint8_t*>(result.data()), result.size()});
    output.commit();
    return 0;
  });
}
