#include "run/run_tape.h"

#include <algorithm>
#include <array>
#include <optional>

#include "machine/session.h"
#include "machine/spectrum.h"
#include "run/debug_watch.h"
#include "run/key_codes.h"
#include "run/loader_cache.h"
#include "run/png.h"
#include "run/report.h"
#include "run/rom_files.h"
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

/// The first output line: the report (in the words of the 128's ROMs,
/// when `roms` holds them; a copyright sign in UTF-8 with `utf8`), or why
/// the run stopped without one.
std::string ending_line(const machine::Outcome& outcome, const RomImages& roms, bool utf8) {
  const std::string after = " after " + std::to_string(outcome.frames) + " frames)";
  switch (outcome.ending) {
    case machine::Ending::report:
      if (!roms.rom1.empty())
        return report_line_128(outcome.report, outcome.line, outcome.statement, roms.rom0, roms.rom1, utf8);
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
  const size_t vars = word(machine::kVars);
  for (size_t a = word(machine::kProg); a + 4 <= vars && a + 4 <= memory.size();) {
    const size_t line = static_cast<size_t>(memory[a] << 8 | memory[a + 1]);
    if (line > kMaxProgramLine) break;
    present[line] = true;
    a += 4 + word(a + 2);
  }
  return present;
}

/// What a BASIC program sees of `m`: the BASIC ROM, and the screen shown
/// at 0x4000 (on the 128 it may be bank 7's), for the screen text, the
/// variables and the PNG.
std::array<uint8_t, 65536> basic_view(const machine::Spectrum& m) {
  std::array<uint8_t, 65536> view;
  const std::span<const uint8_t, 65536> memory = m.basic_memory();
  std::copy(memory.begin(), memory.end(), view.begin());
  const std::span<const uint8_t, 6912> screen = m.screen();
  std::copy(screen.begin(), screen.end(), view.begin() + machine::kRomSize);
  return view;
}

#ifdef TAPELOOM_SNAPSHOTS
/// Throws Error when the snapshot `start` (the file of settings.tape) is of
/// the other machine than `settings` asks for.
void check_snapshot_machine(const machine::Snapshot& start, const RunSettings& settings) {
  const bool is128 = !start.banks.empty();
  if (is128 && settings.machine != MachineKind::spectrum128)
    throw Error(settings.tape + ": a snapshot of a 128K Spectrum: run it with -m 128.");
  if (!is128 && settings.machine == MachineKind::spectrum128)
    throw Error(settings.tape + ": a snapshot of a 48K Spectrum: run it without -m 128.");
}
#endif

int exit_status(const machine::Outcome& outcome) {
  // The ending is tested first, so a waiting program gives 3 whatever its report field holds.
  if (outcome.ending != machine::Ending::report) return kStatusUnfinished;
  return outcome.report == kReportOk || outcome.report == kReportStop ? 0 : kStatusReport;
}

}  // namespace

RunResult run_tape(const RunSettings& settings, TraceOutput& trace) {
  const RomImages roms = read_roms(settings);
  const bool is128 = settings.machine == MachineKind::spectrum128;
  bool from_snapshot = false;
#ifdef TAPELOOM_SNAPSHOTS
  from_snapshot = !settings.raw && snapshot_format(settings.tape).has_value();
#endif
  std::vector<uint8_t> tape = read_input_file(settings.tape, from_snapshot ? "snapshot" : "tape", kMaxInputFile);
  machine::Snapshot start;
#ifdef TAPELOOM_SNAPSHOTS
  if (from_snapshot) {
    start = read_snapshot(tape, settings.tape);
    check_snapshot_machine(start, settings);
  }
#endif
  if (!from_snapshot) {
    tape = settings.raw ? machine::program_tape(tape, "program") : tap_of_file(std::move(tape), settings.tape);
    check_tape(tape, settings.tape);
  }

  std::optional<machine::Spectrum> machine_in;
  if (is128) {
    machine_in.emplace(roms.rom0, roms.rom1);
  } else {
    machine_in.emplace(roms.rom0);
  }
  machine::Spectrum& spectrum = *machine_in;
  // The machine at its loader, from the cache or booted and LOAD "" typed
  // here, so that a ROM that is no Spectrum BASIC is named in the message.
  // The cache keeps no banks: the 128 boots (in a few milliseconds) and
  // its Tape Loader starts every time.
  machine::LoaderState loader;
  try {
    if (from_snapshot) {
      machine::check_rom(spectrum);
    } else if (is128) {
      loader = machine::prepare_loader(spectrum);
    } else {
      loader = loader_state(spectrum, roms.rom0);
    }
  } catch (const Error& error) {
    throw Error((is128 && !settings.rom1.empty() ? settings.rom + ", " + settings.rom1 : settings.rom) + ": " +
                error.what());
  }
  machine::RunOptions options;
  options.frames = settings.frames;
  options.timed_keys = timed_keys(key_codes(settings.keys));
  const WatchSettings& ws = settings.watch;
  const bool watching = ws.trace || ws.profile || !ws.breaks.empty();
  // A snapshot taken at a breakpoint stands at its statement: going on
  // from it runs that statement rather than stopping there again.
  DebugWatch watch(ws, &trace, from_snapshot && start.regs[machine::kSnapPC] == machine::kStatementStart);
  if (watching) options.watch = &watch;
  if (ws.trace) trace.open();
  machine::Outcome outcome;
  if (from_snapshot) {
    spectrum.restore(start);
    outcome = machine::continue_program(spectrum, options);
  } else {
    outcome = machine::run_from_loader(spectrum, loader, tape, options);
  }

  RunResult result;
  result.report_line = ending_line(outcome, roms, settings.utf8) + "\n";
  const std::array<uint8_t, 65536> view = basic_view(spectrum);
  result.text = screen_text(view, settings.utf8);
  if (settings.vars) result.text += variables_text(view, settings.utf8);
  result.text += watch.profile_text();
  if (!ws.breaks.empty()) {
    const std::vector<bool> present = program_lines(view);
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
  if (!settings.png.empty()) result.png = screen_png(view, spectrum.border(), spectrum.frames());
  return result;
}

}  // namespace tapeloom::run
