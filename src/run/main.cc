// tapeloom-run: a tape's BASIC program run on a Spectrum ROM, headless.
// The only place that prints a message and picks the exit status: 0 when
// the program ended with report 0 or 9 (OK, STOP), 2 for any other report,
// 3 when it was still running at the frame limit, waiting for a key or
// for another tape block, or stopped at a breakpoint, 1 after an error of the tool's own (nothing is
// printed on standard output and no PNG written then).

#include <cstdio>
#include <span>
#include <string>

#include "cli/files.h"
#include "cli/program_main.h"
#include "run/run_options.h"
#include "run/run_tape.h"
#include "run/trace_output.h"
#include "tapeloom.h"

int main(int argc, char* argv[]) {
  using namespace tapeloom;
  using namespace tapeloom::run;
  return program_main([&] {
    RunSettings settings;
    const RunCommand asked = parse_run_options(settings, argc, argv);
    if (const auto status = answer_text_request(asked, run_version_text, run_usage_text)) return *status;
    // No output file (the PNG, the trace, the snapshot) may be an input.
    for (const std::string* output : {&settings.png, &settings.trace_file, &settings.snapshot}) {
      if (output->empty()) continue;
      refuse_same_file(settings.tape, *output);
      refuse_same_file(settings.rom, *output);
      if (!settings.rom1.empty()) refuse_same_file(settings.rom1, *output);
    }
    TraceOutput trace(settings.trace_file);
    const RunResult result = run_tape(settings, trace);
    for (const std::string& warning : result.warnings) std::fprintf(stderr, "%s\n", warning.c_str());
    trace.commit();
    if (!settings.snapshot.empty()) {
      OutputFile file(settings.snapshot);
      file.write(result.snapshot);
      file.commit();
    }
    if (!settings.png.empty()) {
      OutputFile file(settings.png);
      file.write(result.png);
      file.commit();
    }
    OutputFile out("-");
    const auto bytes = [](const std::string& text) {
      return std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    };
    out.write(bytes(result.report_line));
    trace.copy_to(out);
    out.write(bytes(result.text));
    out.commit();
    return result.status;
  });
}
