/*
 * Turns the command line into RunSettings. One option table feeds both the scanner and the usage
 * text, and a switch on the option's id stores each value, with helpers that parse breakpoints and
 * keys. Rules that join several options are checked only after the whole line is scanned, so
 * options may come in any order. Bad values throw Error, while requests for help, usage or the
 * version are returned as a RunCommand.
 */
#include "run/run_options.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "cli/options.h"
#include "list/list_options.h"
#ifdef TAPELOOM_SNAPSHOTS
#include "run/snapshot_file.h"
#endif
#include "tapeloom.h"

namespace tapeloom::run {
namespace {

using cli::kHelp;
using cli::kVersion;
using cli::Option;

/// The ids of tapeloom-run's own long names that have no letter.
constexpr int kBreakCount = cli::kFirstOwnId, kTraceFile = kBreakCount + 1, kProfile = kTraceFile + 1;

#ifdef TAPELOOM_SNAPSHOTS
// Must match the entries of kOptions: too small a count does not compile, and too large a one
// leaves blank options at the end of the table.
constexpr size_t kOptionCount = 17;
#else
constexpr size_t kOptionCount = 16;
#endif

/// Every option of tapeloom-run, in the order of the usage text; -z only
/// with libspectrum.
constexpr std::array<Option, kOptionCount> kOptions = {{
    {'b', 'b', "break", "line[:statement]",
     "stop before this line (the first statement of it that\nruns) or LINE:STATEMENT; repeatable.",
     "The `b' option takes a breakpoint arg."},
    {'f', 'f', "frames", "frames", "stop after this many frames (default 500, 10 s).",
     "The `f' option takes a frame count arg."},
    cli::kUsageOption,
    {'k', 'k', "keys", "keys", "keys to type, in UTF-8; \\n is ENTER, \\\\ a backslash;\n\\wN waits, \\hN holds, \\uN lets up N frames, \\r up once read.", "The `k' option takes a keys arg."},
    {'m', 'm', "machine", "machine",
     "the Spectrum to run on: 48 (default) or 128, which\nneeds the 128's ROMs (-R twice, or TAPELOOM_ROM128_0/1).",
     "The `m' option takes a machine arg."},
    {'p', 'p', "png", "png_file", "write the screen as a PNG file.", "The `p' option takes a filename arg."},
    {kProfile, '\0', "profile", "", "print the statements and T-states of each line.", ""},
    list::kRawOption,
    {'R', 'R', "rom", "rom_file",
     "the 16384-byte ROM to run (default OpenSE BASIC);\nwith -m 128 ROM 0, then ROM 1, or one file of both.",
     "The `R' option takes a filename arg."},
    {'t', 't', "trace", "", "print FRAME LINE:STATEMENT for every statement run.", ""},
    list::kUtf8Option,
    {'v', 'v', "vars", "", "print the variables too.", ""},
#ifdef TAPELOOM_SNAPSHOTS
    {'z', 'z', "snapshot", "snapshot",
     "write the machine where the run stopped as a .z80, .szx\nor .sna snapshot (by the name).",
     "The `z' option takes a filename arg."},
#endif
    {kBreakCount, '\0', "break-count", "n", "stop at this hit of the breakpoints (default 1).",
     "The `--break-count' option takes a count arg."},
    {kTraceFile, '\0', "trace-file", "file", "write the trace to this file instead.",
     "The `--trace-file' option takes a filename arg."},
    cli::kHelpOption,
    cli::kVersionOption,
}};

/// The decimal number at `p`, digits only, advancing `p` past them; -1
/// when there are none, or more than `max` (the digits are still passed).
long read_digits(const char*& p, long max) {
  const char* start = p;
  long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    // Growth stops once the value is past max, so a long run of digits cannot overflow. With max
    // 127, "1300" goes 1, 13, 130 and stays at 130, which gives -1 with p after the last 0.
    if (value <= max) value = value * 10 + (*p - '0');
  }
  return p == start || value > max ? -1 : value;
}

}  // namespace

Breakpoint read_breakpoint(const char* word) {
  const char* p = word;
  Breakpoint b;
  const long line = read_digits(p, kMaxLineNumber);
  long statement = 0;
  if (*p == ':') {
    ++p;
    statement = read_digits(p, 127);
    // Statement 0 stands for a breakpoint without a statement, so a typed "80:0" is made to fail
    // instead of passing as plain "80".
    if (statement == 0) statement = -1;
  }
  if (line < 0 || statement < 0 || *p != '\0') {
    throw Error("Bad breakpoint `" + std::string(word) +
                "': give a line number 0 to 9999, or LINE:STATEMENT with a statement 1 to 127.");
  }
  b.line = static_cast<int>(line);
  b.statement = static_cast<int>(statement);
  return b;
}

// Plain characters pass through unchanged; a key command becomes kKeyCommand, its letter, a count
// if it takes one, and ';'. So a\w50b becomes a, kKeyCommand, "w50;", b.
std::string decode_keys(const std::string& text) {
  std::string keys;
  for (size_t i = 0; i < text.size(); ++i) {
    // The marker character itself, when it occurs in the text, is written as command x, so that it
    // cannot be read as the start of another command.
    if (text[i] == kKeyCommand) {
      keys += kKeyCommand;
      keys += "x;";
      continue;
    }
    if (text[i] != '\\') {
      keys += text[i];
      continue;
    }
    // A backslash at the very end yields '\0' here, which matches no escape and ends in the error
    // below.
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    ++i;
    if (next == 'n') {
      keys += '\n';
    } else if (next == '\\') {
      keys += '\\';
    } else if (next == 'r' || next == 'd') {
      keys += kKeyCommand;
      keys += next;
      keys += ';';
    } else if (next == 'w' || next == 'h' || next == 'u') {
      const char* p = text.c_str() + i + 1;
      const long count = read_digits(p, kMaxKeyFrames);
      // Catches a count of 0 as well as the -1 that read_digits gives for missing digits or a
      // number above kMaxKeyFrames.
      if (count < 1) {
        throw Error("A frame count in the keys (\\w, \\h, \\u) must be in the range 1 to " +
                    std::to_string(kMaxKeyFrames) + ".");
      }
      keys += kKeyCommand;
      keys += next;
      keys += std::to_string(count);
      keys += ';';
      // Stops on the last digit because the loop's own ++i steps past it: in \w50b, p is at index
      // 4, i becomes 3, and the loop goes on at the b.
      i = static_cast<size_t>(p - text.c_str()) - 1;
    } else {
      throw Error(
          "Unknown escape in the keys: only \\n (ENTER), \\\\ (a backslash), \\wN, \\hN, \\uN, \\r and \\d are "
          "known.");
    }
  }
  return keys;
}

RunCommand parse_run_options(RunSettings& settings, int argc, const char* const argv[]) {
  // The default is set without touching rom_named, which is how later code tells it from a ROM the
  // user chose.
  settings.rom = TAPELOOM_DEFAULT_ROM;
  cli::OptionScanner scan(kOptions, argc, argv);
  while (const Option* option = scan.next()) {
    switch (option->id) {
      case 'b':
        settings.watch.breaks.push_back(read_breakpoint(scan.arg()));
        break;
      case kBreakCount:
        settings.watch.break_count = static_cast<int>(cli::whole_number(
            scan.arg(), 1, kMaxBreakCount,
            "Break count must be in the range 1 to " + std::to_string(kMaxBreakCount) + "."));
        break;
      case kProfile:
        settings.watch.profile = true;
        break;
      case 't':
        settings.watch.trace = true;
        break;
      case kTraceFile:
        settings.trace_file = scan.arg();
        if (settings.trace_file.empty()) throw Error("The `--trace-file' option takes a filename arg.");
        settings.watch.trace = true;
        break;
      case 'f':
        settings.frames = static_cast<int>(cli::whole_number(
            scan.arg(), 1, kMaxFrames, "Frame count must be in the range 1 to " + std::to_string(kMaxFrames) + "."));
        break;
      case 'h':
        // Returns at once: options further on are not looked at, and the cross-checks after the
        // loop are skipped.
        return RunCommand::usage;
      case kHelp:
        return RunCommand::help;
      case kVersion:
        return RunCommand::version;
      case 'k':
        settings.keys = decode_keys(scan.arg());
        break;
      case 'p':
        settings.png = scan.arg();
        // An empty name means that no PNG is wanted, so accepting one here would silently drop the
        // output.
        if (settings.png.empty()) throw Error("The `p' option takes a filename arg.");
        break;
      case 'r':
        settings.raw = true;
        break;
      case 'm': {
        const std::string_view kind = scan.arg();
        if (kind == "48") {
          settings.machine = MachineKind::spectrum48;
        } else if (kind == "128") {
          settings.machine = MachineKind::spectrum128;
        } else {
          throw Error("The machine (-m) is 48 or 128.");
        }
        break;
      }
      case 'R':
        // The flag is tested, not the name, because rom already holds the default. For the second
        // ROM an empty rom1 means not given yet, which is why an empty name is refused there.
        if (!settings.rom_named) {
          settings.rom = scan.arg();
          settings.rom_named = true;
        } else if (settings.rom1.empty()) {
          settings.rom1 = scan.arg();
          if (settings.rom1.empty()) throw Error("The `R' option takes a filename arg.");
        } else {
          throw Error("At most two ROMs (-R): the 128's ROM 0, then its ROM 1.");
        }
        break;
      case 'u':
        settings.utf8 = true;
        break;
      case 'v':
        settings.vars = true;
        break;
#ifdef TAPELOOM_SNAPSHOTS
      case 'z':
        settings.snapshot = scan.arg();
        // Checked while parsing, so a name with no known format is refused before the program is
        // run.
        if (!snapshot_format(settings.snapshot)) {
          throw Error("The snapshot file `" + settings.snapshot + "' must be named .z80, .szx or .sna.");
        }
        break;
#endif
    }
  }
  // Exactly one word, the tape, must follow the options; none or several gives the usage text.
  if (scan.operand() != argc - 1) return RunCommand::usage;
  if (settings.machine == MachineKind::spectrum48 && !settings.rom1.empty()) {
    throw Error("Two ROMs (-R twice) are the 128's: run them with -m 128.");
  }
  // The environment is consulted only when there is no -R at all. A single -R is left as it is,
  // for read_roms to take as a file holding both ROMs.
  if (settings.machine == MachineKind::spectrum128 && !settings.rom_named) {
    const char* rom0 = std::getenv(kRom128Env0);
    const char* rom1 = std::getenv(kRom128Env1);
    if (rom0 == nullptr || *rom0 == '\0' || rom1 == nullptr || *rom1 == '\0') {
      throw Error(
          "The 128 needs its two ROMs: name ROM 0 and ROM 1 with -R twice (or one 32768-byte file holding both), "
          "or set TAPELOOM_ROM128_0 and TAPELOOM_ROM128_1.");
    }
    settings.rom = rom0;
    settings.rom1 = rom1;
  }
  // A count of 1 is the default, so giving it without a breakpoint is not noticed and changes
  // nothing.
  if (settings.watch.break_count != 1 && settings.watch.breaks.empty()) {
    throw Error("The `--break-count' option needs a breakpoint (-b).");
  }
  settings.tape = argv[scan.operand()];
  return RunCommand::run;
}

/// What stands after the options in the usage text.
#ifdef TAPELOOM_SNAPSHOTS
constexpr const char* kOperands = "tape_file | snapshot";
#else
constexpr const char* kOperands = "tape_file";
#endif

std::string run_usage_text() {
  // Built from the table the scanner uses, so a new entry shows up here by itself but still needs
  // its case in parse_run_options.
  return cli::usage_text("tapeloom-run", "runs a .TAP tape's BASIC program on a Spectrum ROM, headless", kOptions,
                         kOperands);
}

std::string run_version_text() { return cli::version_text("tapeloom-run"); }

}  // namespace tapeloom::run
