// Removing the temporary output file when a signal ends the run.
//
// A replaced output file is written as a temporary file beside it (see
// cli/files.h). When SIGTERM, SIGINT or SIGHUP ends the process, that file
// must not stay behind: the handler unlinks it and then lets the same signal
// end the process as it would have, so that the parent sees the signal.
//
// A handler may only touch memory that needs no allocation and no lock, so
// the path of the temporary file is copied into a fixed buffer, the one piece
// of process-wide state in the project; the three signals are held while the
// buffer changes and while the file comes and goes, so that the handler never
// sees a half-written path nor misses a file that already exists.

#ifndef TAPELOOM_CLI_TEMP_CLEANUP_H_
#define TAPELOOM_CLI_TEMP_CLEANUP_H_

#include <signal.h>

#include <cstddef>

namespace tapeloom {

/// Longest path the buffer holds, its NUL not counted. A longer path could
/// not be created anyway: the kernel takes no longer path (PATH_MAX).
constexpr size_t kMaxTempPath = 4095;

/// Installs the handler for SIGTERM, SIGINT and SIGHUP, except for a signal
/// that is ignored already (as `nohup` leaves SIGHUP), which stays ignored.
void install_cleanup_handlers();

/// Holds SIGTERM, SIGINT and SIGHUP for as long as it lives; one that comes
/// meanwhile is delivered when it goes.
class CleanupSignalsHeld {
 public:
  CleanupSignalsHeld();
  ~CleanupSignalsHeld();
  CleanupSignalsHeld(const CleanupSignalsHeld&) = delete;
  CleanupSignalsHeld& operator=(const CleanupSignalsHeld&) = delete;

 private:
  sigset_t old_;
};

/// Makes `path` (at most kMaxTempPath characters) the file that a signal
/// removes. Call with the signals held, from the moment the file exists.
void register_temp_file(const char* path, size_t length);

/// No file is to be removed any more. Call with the signals held.
void forget_temp_file();

/// Removes the registered file, if any, and forgets it: the last resort of
/// program_main when a run fails.
void remove_temp_file();

}  // namespace tapeloom

#endif  // TAPELOOM_CLI_TEMP_CLEANUP_H_
