// The cubby program's run: settings, window or headless, the World and its scenes, the frame
// loop with its stop conditions, the automation script, the event log and saving on quit.
#pragma once

#include "app/AppOptions.h"

namespace cubby::app {

// Runs the program as the options say and returns the process exit code
// (0 normal, 2 bad arguments or script, 1 internal error).
int RunApplication(const AppOptions& options);

}  // namespace cubby::app
