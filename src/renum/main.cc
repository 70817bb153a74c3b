// tapeloom-renum: renumbers a numbered source, and every line it jumps to,
// keeping every other byte of the text. The only place that prints a
// message and picks the exit status: 0 when the output was written (the
// warnings, on standard error, do not change it), 1 after an error, with
// nothing written then.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/files.h"
#include "cli/messages.h"
#include "cli/program_main.h"
#include "renum/renum_options.h"
#include "renum/renumber.h"

namespace {

/// The largest source read: far beyond any program text (the converter
/// stores at most 32K of program), so that a device or a huge file is
/// refused before it fills the memory.
constexpr size_t kMaxSource = 16 * 1024 * 1024;

}  // namespace

int main(int argc, char* argv[]) {
  using namespace tapeloom;
  using namespace tapeloom::renum;
  MessageStyle style;
  return program_main([&] {
    RenumCommandLine line;
    const RenumCommand asked = parse_renum_options(line, argc, argv);
    if (const auto status = answer_text_request(asked, renum_version_text, renum_usage_text)) return *status;
    style = {line.gnu_messages, line.infile};
    const std::vector<uint8_t> bytes =
        read_all(*open_input(line.infile), kMaxSource, "the input is larger than 16 MB: not renumbered");
    const std::string source(bytes.begin(), bytes.end());
    const Warn warn = [&](const std::string& text) {
      print_warning(styled_message(style, text, MessageKind::warning));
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
  }, &style);
}
