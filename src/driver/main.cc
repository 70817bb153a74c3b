// tapeloom: the command-line converter. Its frame, program_main, prints the
// error and chooses the exit status.

#include <memory>

#include "driver/blocks.h"
#include "driver/convert.h"
#include "cli/files.h"
#include "driver/options.h"
#include "cli/program_main.h"
#include "tape/tape.h"

int main(int argc, char* argv[]) {
  using namespace tapeloom;
  return program_main([&] {
    auto conv = std::make_unique<Conversion>();
    const OptionsResult asked = parse_options(conv->settings, argc, argv);
    if (asked == OptionsResult::version) {
      std::fputs(version_text().c_str(), stdout);
      return 0;
    }
    if (asked != OptionsResult::convert) {
      usage_help();
      return asked == OptionsResult::help ? 0 : 1;
    }
    {
      std::unique_ptr<Source> input = open_input(conv->settings.infile);
      convert(*conv, *input);
    }
    add_blocks(conv->settings, conv->program, conv->warn);
    OutputFile output(conv->settings.outfile);
    write_output(conv->settings, conv->program, output);
    output.commit();
    return 0;
  });
}
