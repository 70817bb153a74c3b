// tapeloom: the command-line converter. The only place that prints an error
// and chooses the exit status.

#include <csignal>
#include <cstdio>
#include <memory>

#include "driver/blocks.h"
#include "driver/convert.h"
#include "driver/files.h"
#include "driver/options.h"
#include "tape/tape.h"

int main(int argc, char* argv[]) {
  using namespace tapeloom;
  // Under a file-size limit a write past it then fails with EFBIG and is
  // reported, with the temporary output removed, rather than the signal
  // ending the process and leaving the temporary file behind.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    auto run = std::make_unique<Run>();
    if (parse_options(run->settings, argc, argv) == OptionsResult::usage) {
      usage_help();
      return 1;
    }
    {
      std::unique_ptr<Source> input = open_input(run->settings.infile);
      convert(*run, *input);
    }
    add_blocks(*run);
    OutputFile output(run->settings.outfile);
    write_output(*run, output);
    output.commit();
    return 0;
  } catch (const Error& error) {
    std::fputs(error.what(), stderr);
    std::fputc('\n', stderr);
    return 1;
  }
}
