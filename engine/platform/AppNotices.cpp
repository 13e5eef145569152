// Quit and pause notices kept in lock-free atomics, filled by signal handlers and the window.
#include "engine/platform/AppNotices.h"

#include <signal.h>

#include <atomic>

namespace cubby {

namespace {
std::atomic<int> gQuitSignal{0};
std::atomic<bool> gQuitRequested{false};
std::atomic<bool> gPausePosted{false};
std::atomic<bool> gPauseTaken{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the signal handler may only touch lock-free atomics");

extern "C" void OnQuitSignal(int sig) {
  if (gQuitRequested.exchange(true)) {
    // Asked twice: the loop is not getting there, so let the default action end the process.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
    return;
  }
  gQuitSignal.store(sig);
}
}  // namespace

bool AppNotices::Install() {
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  // Restart interrupted reads and writes so a signal never fails a save half-way.
  action.sa_flags = SA_RESTART;
  bool ok = ::sigaction(SIGINT, &action, nullptr) == 0;
  ok = ::sigaction(SIGTERM, &action, nullptr) == 0 && ok;
  return ok;
}

bool AppNotices::QuitRequested() { return gQuitRequested.load(); }
int AppNotices::QuitSignal() { return gQuitSignal.load(); }
void AppNotices::RequestQuit() { gQuitRequested.store(true); }

void AppNotices::PostPause(bool paused) { gPausePosted.store(paused); }

bool AppNotices::TakePauseChange(bool& paused) {
  bool posted = gPausePosted.load();
  if (gPauseTaken.exchange(posted) == posted) return false;
  paused = posted;
  return true;
}

bool AppNotices::PausePosted() { return gPausePosted.load(); }

void AppNotices::Reset() {
  gQuitRequested.store(false);
  gQuitSignal.store(0);
  gPausePosted.store(false);
  gPauseTaken.store(false);
}

}  // namespace cubby
