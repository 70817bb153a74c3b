// tapeloom-run's command line.
//
//   usage: tapeloom-run [-hrtuv] [-b line[:statement]]... [-f frames]
//                       [-k keys] [-m machine] [-p png_file] [-R rom_file]...
//                       [-z snapshot]
//                       [--break-count n] [--trace-file file] [--profile]
//                       tape_file | snapshot
//
// -z and a snapshot to start from exist only in a build with libspectrum
// (TAPELOOM_SNAPSHOTS).
//
// Read by the option scanner of every program (cli/options.h) from the one
// table in run_options.cc, which gives the usage text too. Each option
// letter but -h also has a long name ("--frames 100", "--frames=100").

#ifndef TAPELOOM_RUN_RUN_OPTIONS_H_
#define TAPELOOM_RUN_RUN_OPTIONS_H_

#include <string>

#include "run/debug_watch.h"

namespace tapeloom::run {

/// The frame limit when -f gives none: 10 seconds of Spectrum time.
constexpr int kDefaultFrames = 500;
/// The highest frame limit -f takes: over five hours of Spectrum time.
constexpr int kMaxFrames = 1000000;

/// The machines of -m.
enum class MachineKind { spectrum48, spectrum128 };

/// The environment variables naming the 128's ROM 0 and ROM 1 when -m 128
/// has no -R.
constexpr const char* kRom128Env0 = "TAPELOOM_ROM128_0";
constexpr const char* kRom128Env1 = "TAPELOOM_ROM128_1";

/// What the command line chose.
struct RunSettings {
  MachineKind machine = MachineKind::spectrum48;  ///< -m: 48 or 128
  std::string rom;                ///< -R: the ROM file (the 128's ROM 0, or both in one file)
  std::string rom1;               ///< the second -R: the 128's ROM 1, empty for none
  bool rom_named = false;         ///< -R was given (else rom is a default)
  int frames = kDefaultFrames;    ///< -f: the frame limit
  std::string keys;               ///< -k: the keys to type, escapes decoded
  bool vars = false;              ///< -v: print the variables too
  std::string png;                ///< -p: the PNG file, empty for none
  bool raw = false;               ///< -r: the input is a bare program image
  bool utf8 = false;              ///< -u: £ © ↑ and the block graphics in UTF-8
  std::string tape;               ///< the tape file; "-" is standard input
  WatchSettings watch;            ///< -t, -b, --break-count, --profile
  std::string trace_file;         ///< --trace-file: the trace's file, empty for standard output
  std::string snapshot;           ///< -z: the snapshot file to write, empty for none
};

/// The highest count --break-count takes.
constexpr int kMaxBreakCount = 1000000000;

/// The breakpoint of a -b argument: "LINE" or "LINE:STATEMENT", a line 0
/// to 9999 and a statement 1 to 127, digits only. Throws Error otherwise.
Breakpoint read_breakpoint(const char* word);

/// What the command line asks for.
enum class RunCommand {
  run,    ///< the settings are complete: run the tape
  usage,    ///< print the usage text and end with status 1 (-h, a bad word)
  help,     ///< print the usage text and end with status 0 (--help)
  version,  ///< print run_version_text() and end with status 0 (--version)
};

/// The byte that starts a timing command in decoded keys: kKeyCommand, a
/// letter, a decimal count or none, ';'. The letters are those of the
/// escapes (w, h, u, r, d), and x for a byte kKeyCommand that the -k text
/// itself held.
constexpr char kKeyCommand = '\x01';
/// The highest frame count of \w, \h and \u.
constexpr int kMaxKeyFrames = 10000;

/// The keys of -k with their escapes decoded: "\n" is ENTER (code 13 on
/// the Spectrum, given to the machine as '\n'), "\\" a backslash; the
/// timing escapes "\wN" (wait N frames before the next key), "\hN" (hold
/// each key from here on N frames), "\uN" (each key from here on stays up
/// N frames after it), "\r" (each key from here on goes up once the
/// program has read the keyboard) and "\d" (the default timing again)
/// become timing commands (kKeyCommand). Throws Error for any other
/// backslash sequence, and for a count that is not 1 to kMaxKeyFrames.
std::string decode_keys(const std::string& text);

/// Fills `settings` from the command line; the ROM is OpenSE BASIC where
/// Debian's opense-basic installs it, unless -R names another; with -m 128
/// and no -R the ROMs are the files named by kRom128Env0 and kRom128Env1.
/// Throws Error with the exact message for a faulty option, for -R given
/// twice without -m 128 or more than twice, and for -m 128 with no ROMs.
RunCommand parse_run_options(RunSettings& settings, int argc, const char* const argv[]);

/// The usage text, every line ended by a newline.
std::string run_usage_text();

/// The name and version, "tapeloom-run 0.1.0" and a newline.
std::string run_version_text();

}  // namespace tapeloom::run

#endif  // TAPELOOM_RUN_RUN_OPTIONS_H_
