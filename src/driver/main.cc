// tapeloom: the command-line converter. Its frame, program_main, prints the
// error and chooses the exit status.

#include <memory>

#include "cli/files.h"
#include "cli/program_main.h"
#include "driver/blocks.h"
#include "driver/convert.h"
#include "driver/options.h"
#include "driver/source_head.h"
#include "tape/tape.h"

int main(int argc, char* argv[]) {
  using namespace tapeloom;
  return program_main([&] {
    auto conv = std::make_unique<Conversion>();
    Settings& settings = conv->settings;
    GivenOptions given;
    const OptionsResult asked = parse_options(settings, argc, argv, &given);
    if (const auto status = answer_text_request(asked, version_text, usage_text)) return *status;
    // The source and the block files are read whole before the output is
    // written, which would put the tape in their place.
    refuse_same_file(settings.infile, settings.outfile);
    for (const BlockRequest& block : settings.blocks) refuse_same_file(block.file, settings.outfile);
    {
      std::unique_ptr<Source> input = open_input(settings.infile);
      HeadSource head(*input, is_options_line);
      if (!head.line().empty()) apply_options_line(settings, head.line(), head.line_number(), given);
      convert(*conv, head);
    }
    add_blocks(settings, conv->program, conv->warn);
    OutputFile output(settings.outfile);
    write_output(settings, conv->program, output, conv->warn);
    output.commit();
    return 0;
  });
}
