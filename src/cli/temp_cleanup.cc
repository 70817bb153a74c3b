#include "cli/temp_cleanup.h"

#include <unistd.h>

#include <cstring>

namespace tapeloom {
namespace {

/// The path of the temporary file, NUL-terminated, and whether one is held.
/// Process-wide because a signal handler can reach nothing else.
char temp_path[kMaxTempPath + 1];
volatile sig_atomic_t temp_held = 0;

constexpr int kCleanupSignals[] = {SIGTERM, SIGINT, SIGHUP};

sigset_t cleanup_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int sig : kCleanupSignals) sigaddset(&set, sig);
  return set;
}

/// Removes the file, then ends the process by the same signal with its
/// default action. Only async-signal-safe calls.
extern "C" void remove_and_die(int sig) {
  if (temp_held) unlink(temp_path);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  raise(sig);  // pending, as the signal is held while its handler runs
  sigset_t self;
  sigemptyset(&self);
  sigaddset(&self, sig);
  sigprocmask(SIG_UNBLOCK, &self, nullptr);  // delivered here: the end
  _exit(128 + sig);
}

}  // namespace

void install_cleanup_handlers() {
  struct sigaction action {};
  action.sa_handler = remove_and_die;
  action.sa_mask = cleanup_set();  // one handler at a time
  for (const int sig : kCleanupSignals) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(sig, &action, nullptr);
  }
}

CleanupSignalsHeld::CleanupSignalsHeld() {
  const sigset_t set = cleanup_set();
  sigprocmask(SIG_BLOCK, &set, &old_);
}

CleanupSignalsHeld::~CleanupSignalsHeld() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

void register_temp_file(const char* path, size_t length) {
  if (length > kMaxTempPath) return;  // cannot exist: see kMaxTempPath
  std::memcpy(temp_path, path, length);
  temp_path[length] = 0;
  temp_held = 1;
}

void forget_temp_file() { temp_held = 0; }

void remove_temp_file() {
  CleanupSignalsHeld hold;
  if (temp_held) unlink(temp_path);
  temp_held = 0;
}

}  // namespace tapeloom
