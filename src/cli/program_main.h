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

#include <functional>

namespace tapeloom {

/// Runs `body` in the frame described above and returns the exit status.
int program_main(const std::function<int()>& body);

}  // namespace tapeloom

#endif  // TAPELOOM_CLI_PROGRAM_MAIN_H_
