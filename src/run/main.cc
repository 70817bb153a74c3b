// tapeloom-run: a tape's BASIC program run on a Spectrum ROM, headless.
// The only place that prints a message and picks the exit status: 0 when
// the program ended with report 0 or 9 (OK, STOP), 2 for any other report,
// 3 when it was still running at the frame limit or waiting for a key or
// for another tape block, 1
// after an error of the tool's own (nothing is printed or written then).

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "driver/files.h"
#include "machine/session.h"
#include "machine/spectrum.h"
#include "run/png.h"
#include "run/report.h"
#include "run/run_options.h"
#include "run/screen_text.h"
#include "run/tape_input.h"
#include "run/variables.h"

namespace {

constexpr int kReportOk = 0;
constexpr int kReportStop = 9;
constexpr int kStatusError = 1;
constexpr int kStatusReport = 2;
constexpr int kStatusUnfinished = 3;

/// Writes `text` and a newline to standard error.
void print_error(const std::string& text) {
  std::fputs(text.c_str(), stderr);
  std::fputc('\n', stderr);
}

}  // namespace

int main(int argc, char* argv[]) {
  using namespace tapeloom;
  using namespace tapeloom::run;
  try {
    RunSettings settings;
    if (parse_run_options(settings, argc, argv) == RunCommand::usage) {
      const std::string usage = run_usage_text();
      std::fwrite(usage.data(), 1, usage.size(), stdout);
      return kStatusError;
    }
    const std::vector<uint8_t> rom = read_input_file(settings.rom, "ROM", kMaxInputFile);
    if (rom.size() != machine::kRomSize) {
      throw Error("The ROM file `" + settings.rom + "' holds " + std::to_string(rom.size()) +
                  " bytes; a Spectrum ROM has 16384.");
    }
    std::vector<uint8_t> tape = read_input_file(settings.tape, "tape", kMaxInputFile);
    if (settings.raw) tape = machine::program_tape(tape, "program");
    check_tape(tape, settings.tape);

    machine::Spectrum spectrum(rom);
    // Booted here rather than inside run_program, so that a ROM that is no
    // Spectrum BASIC is named in the message.
    try {
      machine::boot(spectrum);
    } catch (const Error& error) {
      throw Error(settings.rom + ": " + error.what());
    }
    machine::RunOptions options;
    options.frames = settings.frames;
    options.keys = settings.keys;
    const machine::Outcome outcome = machine::run_program(spectrum, tape, options);

    std::string text;
    int status = kStatusUnfinished;
    switch (outcome.ending) {
      case machine::Ending::report:
        text = report_line(outcome.report, outcome.line, outcome.statement);
        status = outcome.report == kReportOk || outcome.report == kReportStop ? 0 : kStatusReport;
        break;
      case machine::Ending::waiting_for_key:
        text = "(waiting for a key after " + std::to_string(outcome.frames) + " frames)";
        break;
      case machine::Ending::waiting_for_tape:
        text = "(waiting for another tape block after " + std::to_string(outcome.frames) + " frames)";
        break;
      case machine::Ending::frame_limit:
        text = "(still running after " + std::to_string(outcome.frames) + " frames)";
        break;
    }
    text += '\n';
    text += screen_text(spectrum.memory());
    if (settings.vars) text += variables_text(spectrum.memory());

    if (!settings.png.empty()) {
      const std::vector<uint8_t> png = screen_png(spectrum.memory(), spectrum.border(), spectrum.frames());
      OutputFile file(settings.png);
      file.write(png);
      file.commit();
    }
    OutputFile out("-");
    out.write({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    out.commit();
    return status;
  } catch (const Error& error) {
    print_error(error.what());
    return kStatusError;
  }
}
