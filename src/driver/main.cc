// tapeloom: the command-line converter. Its frame, program_main, prints the
// error and chooses the exit status.

#include <memory>
#include <string>
#include <vector>

#include "analysis/run_warnings.h"
#include "cli/files.h"
#include "cli/memory_io.h"
#include "cli/messages.h"
#include "cli/program_main.h"
#include "driver/blocks.h"
#include "driver/convert.h"
#include "driver/options.h"
#include "driver/source_head.h"
#include "program/references.h"
#include "tape/tape.h"

namespace {

/// The largest source -w reads, which it needs whole: far beyond any
/// program text (the converter stores at most 32K of program).
constexpr size_t kMaxWarnedSource = 16 * 1024 * 1024;

}  // namespace

int main(int argc, char* argv[]) {
  using namespace tapeloom;
  MessageStyle style;
  return program_main(
      [&] {
        auto conv = std::make_unique<Conversion>();
        Settings& settings = conv->settings;
        GivenOptions given;
        const OptionsResult asked = parse_options(settings, argc, argv, &given);
        if (const auto status = answer_text_request(asked, version_text, usage_text)) return *status;
        style = {settings.gnu_messages, settings.infile};
        if (style.gnu) {
          conv->warn = [&](const std::string& text) {
            print_warning(styled_message(style, text, MessageKind::warning));
          };
        }
        // The source and the block files are read whole before the output is
        // written, which would put the tape in their place.
        refuse_same_file(settings.infile, settings.outfile);
        for (const BlockRequest& block : settings.blocks) refuse_same_file(block.file, settings.outfile);
        {
          std::unique_ptr<Source> input = open_input(settings.infile);
          // -w reads the text once more, as the program's names and targets.
          std::string text;
          const Settings given_settings = settings;
          if (settings.run_warnings) {
            const std::vector<uint8_t> bytes =
                read_all(*input, kMaxWarnedSource, "the input is larger than 16 MB: -w cannot read it");
            text.assign(bytes.begin(), bytes.end());
            input = std::make_unique<MemorySource>(text);
          }
          HeadSource head(*input, is_options_line);
          if (!head.line().empty()) apply_options_line(settings, head.line(), head.line_number(), given);
          convert(*conv, head);
          if (settings.run_warnings) {
            const program::ProgramReferences refs = program::read_references(text, given_settings, given);
            for (const analysis::Finding& finding : analysis::run_warnings(refs)) {
              conv->warn(analysis::finding_message(finding));
            }
          }
        }
        add_blocks(settings, conv->program, conv->warn);
        OutputFile output(settings.outfile);
        write_output(settings, conv->program, output, conv->warn);
        output.commit();
        return 0;
      },
      &style);
}
