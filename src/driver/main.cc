// tapeloom: the command-line converter. Its frame, program_main, prints the
// error and chooses the exit status.

#include <memory>

#include "driver/blocks.h"
#include "driver/convert.h"
#include "driver/files.h"
#include "driver/options.h"
#include "driver/program_main.h"
#include "tape/tape.h"

// The output is opened only after the conversion and the added blocks have succeeded, so an Error
// thrown before that leaves an existing output file as it was.
int main(int argc, char* argv[]) {
  using namespace tapeloom;
  return program_main([&] {
    auto run = std::make_unique<Run>();
    const OptionsResult asked = parse_options(run->settings, argc, argv);
    if (asked == OptionsResult::version) {
      std::fputs(version_text().c_str(), stdout);
      return 0;
    }
    if (asked != OptionsResult::convert) {
      usage_help();
      return asked == OptionsResult::help ? 0 : 1;
    }
    {
      std::unique_ptr<Source> input = open_input(run->settings.infile);
      convert(*run, *input);
    }
    add_blocks(*run);
    OutputFile output(run->settings.outfile);
    write_output(*run, output);
    // Without this call the destructor would remove the temporary file and a regular output would
    // never appear under its name.
    output.commit();
    return 0;
  });
}
