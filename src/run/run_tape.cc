#include "run/run_tape.h"

#include "machine/session.h"
#include "machine/spectrum.h"
#include "run/debug_watch.h"
#include "run/key_codes.h"
#include "run/loader_cache.h"
#include "run/png.h"
#include "run/report.h"
#include "run/screen_text.h"
#ifdef TAPELOOM_SNAPSHOTS
#include "run/snapshot_file.h"
#endif
#include "run/tape_input.h"
#include "run/variables.h"
#include "tapeloom.h"

namespace tapeloom::run {
namespace {

constexpr int kReportOk = 0;
constexpr int kReportStop = 9;

/// The first output line: the report, or why the run stopped without one.
std::string ending_line(const machine::Outcome& outcome) {
  const std::string after = " after " + std::to_string(outcome.frames) + " frames)";
  switch (outcome.ending) {
    case machine::Ending::report:
      return report_line(outcome.report, outcome.line, outcome.statement);
    case machine::Ending::waiting_for_key:
      return "(waiting for a key" + after;
    case machine::Ending::waiting_for_tape:
      return "(waiting for another tape block" + after;
    case machine::Ending::breakpoint:
      return "(break at " + std::to_string(outcome.line) + ":" + std::to_string(outcome.statement) + after;
    case machine::Ending::frame_limit:
      break;
  }
  return "(still running" + after;
}

/// The lines of the program in `memory`, from PROG to VARS, each noted in
/// `present` (index = line).
std::vector<bool> program_lines(std::span<const uint8_t, 65536> memory) {
  std::vector<bool> present(kMaxProgramLine + 1);
  const auto word = [&](size_t a) { return static_cast<size_t>(memory[a] | memory[a + 1] << 8); };
  const size_t vars = word(23627);
  for (size_t a = word(23635); a + 4 <= vars && a + 4 <= memory.size();) {
    const size_t line = static_cast<size_t>(memory[a] << 8 | memory[a + 1]);
    if (line > kMaxProgramLine) break;
    present[line] = true;
    a += 4 + word(a + 2);
  }
  return present;
}

int exit_status(const machine::Outcome& outcome) {
  if (outcome.ending != machine::Ending::report) return kStatusUnfinished;
  return outcome.report == kReportOk || outcome.report == kReportStop ? 0 : kStatusReport;
}

}  // namespace

RunResult run_tape(const RunSettings& settings) {
  const std::vector<uint8_t> rom = read_rom_file(settings.rom, settings.rom == TAPELOOM_DEFAULT_ROM);
  bool from_snapshot = false;
#ifdef TAPELOOM_SNAPSHOTS
  from_snapshot = !settings.raw && snapshot_format(settings.tape).has_value();
#endif
  std::vector<uint8_t> tape = read_input_file(settings.tape, from_snapshot ? "snapshot" : "tape", kMaxInputFile);
  machine::Snapshot start;
#ifdef TAPELOOM_SNAPSHOTS
  if (from_snapshot) start = read_snapshot(tape, settings.tape);
#endif
  if (!from_snapshot) {
    tape = settings.raw ? machine::program_tape(tape, "program") : tap_of_file(std::move(tape), settings.tape);
    check_tape(tape, settings.tape);
  }

  machine::Spectrum spectrum(rom);
  // The machine at its loader, from the cache or booted and LOAD "" typed
  // here, so that a ROM that is no Spectrum BASIC is named in the message.
  machine::LoaderState loader;
  try {
    if (from_snapshot) {
      machine::check_rom(spectrum);
    } else {
      loader = loader_state(spectrum, rom);
    }
  } catch (const Error& error) {
    throw Error(settings.rom + ": " + error.what());
  }
  machine::RunOptions options;
  options.frames = settings.frames;
  options.timed_keys = timed_keys(key_codes(settings.keys));
  const WatchSettings& ws = settings.watch;
  const bool watching = ws.trace || ws.profile || !ws.breaks.empty();
  // A snapshot taken at a breakpoint stands at its statement: going on
  // from it runs that statement rather than stopping there again.
  DebugWatch watch(ws, from_snapshot && start.regs[machine::kSnapPC] == machine::kStatementStart);
  if (watching) options.watch = &watch;
  machine::Outcome outcome;
  if (from_snapshot) {
    spectrum.restore(start);
    outcome = machine::continue_program(spectrum, options);
  } else {
    outcome = machine::run_from_loader(spectrum, loader, tape, options);
  }

  RunResult result;
  result.text = ending_line(outcome) + "\n";
  if (settings.trace_file.empty()) {
    result.text += watch.trace();
  } else {
    result.trace = watch.trace();
  }
  result.text += screen_text(spectrum.memory(), settings.utf8);
  if (settings.vars) result.text += variables_text(spectrum.memory(), settings.utf8);
  result.text += watch.profile_text();
  if (!ws.breaks.empty()) {
    const std::vector<bool> present = program_lines(spectrum.memory());
    for (const Breakpoint& b : ws.breaks) {
      if (!present[static_cast<size_t>(b.line)]) {
        result.warnings.push_back("Warning: the program has no line " + std::to_string(b.line) +
                                  ": the breakpoint is never hit.");
      }
    }
  }
  result.status = exit_status(outcome);
#ifdef TAPELOOM_SNAPSHOTS
  if (!settings.snapshot.empty()) {
    machine::Snapshot end;
    spectrum.save(end);
    result.snapshot = write_snapshot(end, *snapshot_format(settings.snapshot));
  }
#endif
  if (!settings.png.empty()) result.png = screen_png(spectrum.memory(), spectrum.border(), spectrum.frames());
  return result;
}

}  // namespace tapeloom::run
