// Quit and pause notices for the application loop: SIGINT/SIGTERM and the window's
// minimise/restore both arrive here and are polled by the loop once per frame.
#pragma once

namespace cubby {

// Process-wide notices. Everything here is safe to call from any thread; the signal handler only
// stores into lock-free atomics, so it is async-signal-safe.
class AppNotices {
 public:
  // Installs handlers for SIGINT and SIGTERM that turn the signal into a quit notice, so the loop
  // can save the player's progress and leave normally. A second such signal while a quit is
  // still pending ends the process at once with that signal (for a loop that has hung).
  // Called once by the program at start-up; returns false when a handler cannot be installed.
  static bool Install();

  // True once a quit was asked for (by a signal or RequestQuit); stays true.
  static bool QuitRequested();
  // The signal that asked for the quit, or 0 when none did.
  static int QuitSignal();
  // Asks the loop to quit from inside the program (window closed, script step "quit").
  static void RequestQuit();

  // The window code posts true when the window is minimised or hidden, false when restored.
  static void PostPause(bool paused);
  // Polled by the loop: returns true and sets paused when the posted state differs from the one
  // last taken; a pause and resume both posted between two polls cancel out.
  static bool TakePauseChange(bool& paused);
  // The state last posted.
  static bool PausePosted();

  // Forgets every notice (tests and program restarts); the handlers stay installed.
  static void Reset();
};

}  // namespace cubby
