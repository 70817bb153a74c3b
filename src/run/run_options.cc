#include "run/run_options.h"

#include <array>
#include <cstring>
#include <string_view>

#include "driver/options.h"
#include "tapeloom.h"
#include "version.h"

namespace tapeloom::run {
namespace {

constexpr const char* kOptionString = "f:hk:p:rR:uv";

/// The long name of each option letter.
struct LongOption {
  std::string_view name;
  char letter;
  bool takes_argument;
};
/// What --help and --version give back in place of a letter.
constexpr char kHelp = 1, kVersion = 2;
constexpr std::array<LongOption, 9> kLongOptions = {{
    {"--frames", 'f', true},
    {"--help", kHelp, false},
    {"--keys", 'k', true},
    {"--png", 'p', true},
    {"--raw", 'r', false},
    {"--rom", 'R', true},
    {"--utf8", 'u', false},
    {"--vars", 'v', false},
    {"--version", kVersion, false},
}};

const char* missing_argument_message(int letter) {
  switch (letter) {
    case 'f': return "The `f' option takes a frame count arg.";
    case 'k': return "The `k' option takes a keys arg.";
    case 'p': return "The `p' option takes a filename arg.";
    default: return "The `R' option takes a filename arg.";
  }
}

/// The frame count of -f: digits only, 1 to kMaxFrames.
int read_frames(const char* word) {
  long value = 0;
  const char* p = word;
  for (; *p >= '0' && *p <= '9'; ++p) {
    if (value <= kMaxFrames) value = value * 10 + (*p - '0');
  }
  if (p == word || *p != '\0' || value < 1 || value > kMaxFrames) {
    throw Error("Frame count must be in the range 1 to " + std::to_string(kMaxFrames) + ".");
  }
  return static_cast<int>(value);
}

/// Reads a long option at word `scan.optind`, as getopt reads a letter:
/// the option letter, ':' when its argument is missing, or '?' for a long
/// name that is not known (its word is then in `unknown`).
int long_option(OptionScanner& scan, int argc, const char* const argv[], std::string& unknown) {
  const std::string_view word = argv[scan.optind];
  for (const LongOption& option : kLongOptions) {
    if (word != option.name) continue;
    scan.optopt = option.letter;
    if (option.takes_argument) {
      if (scan.optind == argc - 1) return ':';
      scan.optarg = argv[scan.optind + 1];
      scan.optind += 2;
    } else {
      ++scan.optind;
    }
    return option.letter;
  }
  unknown = word;
  return '?';
}

}  // namespace

std::string decode_keys(const std::string& text) {
  std::string keys;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      keys += text[i];
      continue;
    }
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (next == 'n') {
      keys += '\n';
    } else if (next == '\\') {
      keys += '\\';
    } else {
      throw Error("Unknown escape in the keys: only \\n (ENTER) and \\\\ (a backslash) are known.");
    }
    ++i;
  }
  return keys;
}

RunCommand parse_run_options(RunSettings& settings, int argc, const char* const argv[]) {
  settings.rom = TAPELOOM_DEFAULT_ROM;
  OptionScanner scan;
  for (;;) {
    std::string unknown;
    int option;
    if (scan.optpos == 1 && scan.optind < argc && std::strncmp(argv[scan.optind], "--", 2) == 0 &&
        argv[scan.optind][2] != '\0') {
      option = long_option(scan, argc, argv, unknown);
    } else {
      option = scan.getopt(argc, argv, kOptionString);
    }
    if (option == -1) break;
    switch (option) {
      case 'f':
        settings.frames = read_frames(scan.optarg);
        break;
      case 'h':
        return RunCommand::usage;
      case kHelp:
        return RunCommand::help;
      case kVersion:
        return RunCommand::version;
      case 'k':
        settings.keys = decode_keys(scan.optarg);
        break;
      case 'p':
        settings.png = scan.optarg;
        if (settings.png.empty()) throw Error("The `p' option takes a filename arg.");
        break;
      case 'r':
        settings.raw = true;
        break;
      case 'R':
        settings.rom = scan.optarg;
        break;
      case 'u':
        settings.utf8 = true;
        break;
      case 'v':
        settings.vars = true;
        break;
      case ':':
        throw Error(missing_argument_message(scan.optopt));
      default:
        if (!unknown.empty()) throw Error("Option `" + unknown + "' not recognised.");
        throw Error(unrecognised_option(scan.optopt));
    }
  }
  if (scan.optind != argc - 1) return RunCommand::usage;
  settings.tape = argv[scan.optind];
  return RunCommand::run;
}

std::string run_usage_text() {
  return "tapeloom-run " TAPELOOM_VERSION
         " - runs a .TAP tape's BASIC program on a Spectrum ROM, headless\n"
         "\n"
         "usage: tapeloom-run [-hruv] [-f frames] [-k keys] [-p png_file]\n"
         "                    [-R rom_file] tape_file\n"
         "       tapeloom-run --help | --version\n"
         "\n"
         "        -f, --frames  stop after this many frames (default 500, 10 s).\n"
         "        -h, --help    give this usage help.\n"
         "        -k, --keys    keys to type, in UTF-8; \\n is ENTER, \\\\ a backslash.\n"
         "        -p, --png     write the screen as a PNG file.\n"
         "        -r, --raw     read a raw headerless program (default is .tap file).\n"
         "        -R, --rom     the 16384-byte ROM to run (default OpenSE BASIC).\n"
         "        -u, --utf8    write the pound sign, copyright sign, up arrow and block\n"
         "                      graphics in UTF-8 (default ASCII and escapes).\n"
         "        -v, --vars    print the variables too.\n"
         "        --version     give the name and version.\n";
}

std::string run_version_text() { return "tapeloom-run " TAPELOOM_VERSION "\n"; }

}  // namespace tapeloom::run
