// tapeloom: the command-line converter. Its frame, program_main, prints the
// error and chooses the exit status.

#include <memory>

#include "driver/convert.h"
#include "driver/files.h"
#include "driver/options.h"
#include "driver/program_main.h"
#include "tape/tape.h"

int main(int argc, char* argv[]) {
  using namespace tapeloom;
  return program_main([&] {
    auto run = std::make_unique<Run>();
    if (parse_options(run->settings, argc, argv) == OptionsResult::usage) {
      usage_help();
      return 1;
    }
    {
      std::unique_ptr<Source> input = open_input(run->settings.infile);
      convert(*run, *input);
    }
    OutputFile output(run->settings.outfile);
    write_output(*run, output);
    output.commit();
    return 0;
  });
}
