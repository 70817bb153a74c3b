// The frame of every program's main(): signals, exceptions, the temporary
// output file and the exit status, in one place.
//
//   int main(int argc, char* argv[]) {
//     return tapeloom::program_main([&] { ...; return 0; });
//   }
//
// The body does the program's work and returns its exit status; it reports a
// failure by throwing. program_main prints the message of what was thrown on
// standard error, followed by a newline, and returns 1:
//
//   tapeloom::Error     its message, the exact text
//   std::bad_alloc      "Out of memory."
//   another exception   "Unexpected error: " and its what()
//   anything else       "Unexpected error."
//
// Before the body runs, SIGXFSZ and SIGPIPE are ignored, so that a write past
// a file-size limit or into a closed pipe fails and is reported as the failed
// write it is, and SIGTERM, SIGINT and SIGHUP remove the temporary output
// file before they end the process (see cli/temp_cleanup.h). Whatever the
// way out, no temporary output file stays behind.

#ifndef TAPELOOM_CLI_PROGRAM_MAIN_H_
#define TAPELOOM_CLI_PROGRAM_MAIN_H_

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace tapeloom {

struct MessageStyle;

/// Runs `body` in the frame described above and returns the exit status.
/// The error is written in `style` (cli/messages.h) where one is given: the
/// body fills it once it has read its command line.
int program_main(const std::function<int()>& body, const MessageStyle* style = nullptr);

/// Answers a command line that asks for a text instead of the program's
/// work: prints `version()` for --version and `usage()` for --help or -h on
/// standard output and gives the exit status, 0 (1 for -h, which a faulty
/// command line gets too); std::nullopt when `asked` is the work. `Command`
/// is the program's enum of what its command line asks for.
template <typename Command>
std::optional<int> answer_text_request(Command asked, std::string (*version)(), std::string (*usage)()) {
  if (asked != Command::version && asked != Command::help && asked != Command::usage) return std::nullopt;
  const std::string text = asked == Command::version ? version() : usage();
  std::fwrite(text.data(), 1, text.size(), stdout);
  return asked == Command::usage ? 1 : 0;
}

}  // namespace tapeloom

#endif  // TAPELOOM_CLI_PROGRAM_MAIN_H_
