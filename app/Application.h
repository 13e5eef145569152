// The cubby program's run: settings, window or headless, the session with its World and scenes,
// the automation script, the event log and the exit code.
#pragma once

#include <memory>

#include "app/AppOptions.h"

namespace cubby {
class DataFolderLock;
class GraphicsDevice;
class Session;
class Window;
}  // namespace cubby

namespace cubby::app {

// The program set up as the options say, ready to run: the event log open, the settings and
// the data folder in place, the window (or none), the session with the scenes registered and the
// first scene loaded. The program runs it; its tests drive the same object in-process.
class Program {
 public:
  explicit Program(const AppOptions& options);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // -1 when the program is ready; else the exit code of a run that could not start (the reason
  // has been printed).
  int startCode() const { return startCode_; }
  // The session (only when startCode() is -1).
  Session& session() { return *session_; }
  // Ends the run (see Session::Finish), prints what went wrong and returns the exit code.
  int Finish();

 private:
  int SetUp();

  const AppOptions options_;
  // Held until everything else is gone, so the last save happens under it.
  std::unique_ptr<DataFolderLock> dataLock_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<GraphicsDevice> graphics_;
  std::unique_ptr<Session> session_;
  int startCode_ = -1;
};

// Runs the program as the options say and returns the process exit code
// (0 normal, 2 bad arguments or script, 1 internal error or an output not written).
int RunApplication(const AppOptions& options);

}  // namespace cubby::app
