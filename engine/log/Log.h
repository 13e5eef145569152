// Levelled logging to stderr and the event log, and the event log itself: JSON lines of
// {"t":seconds,"frame":N,"event":"name",...} that tests and tools read to observe a run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "engine/json/JsonFwd.h"

namespace cubby {

enum class LogLevel { Info, Warning, Error };

namespace Log {
// Writes "[level] message" to stderr (unless quiet) and a "log" event to the event log.
void Write(LogLevel level, std::string_view message);
inline void Info(std::string_view m) { Write(LogLevel::Info, m); }
inline void Warning(std::string_view m) { Write(LogLevel::Warning, m); }
inline void Error(std::string_view m) { Write(LogLevel::Error, m); }
// Lines below this level are not written to stderr (they still reach the event log).
void SetStderrLevel(LogLevel minimum);
// Counts of lines written per level since start (tests read these).
int Count(LogLevel level);
}  // namespace Log

// The process's event log. Closed (events dropped) until Open is called.
class EventLog {
 public:
  // Opens path for writing (truncating); "-" writes to standard output. Returns false when it
  // cannot be created.
  static bool Open(const std::string& path);
  // Flushes and closes the log. Returns false when any event since Open could not be written
  // (Error() says why).
  static bool Close();
  static bool IsOpen();
  // Empty while every event reached the file; else why the first one did not ("cannot write the
  // event log '/dev/full': No space left on device"). After a failure the log stops writing; the
  // observers still see every event. Reset by Open.
  static std::string Error();
  // The source of the "t" and "frame" fields; set by the application loop.
  static void SetClock(std::function<double()> seconds, std::function<int64_t()> frame);
  // Appends one event line; fields are merged after t, frame and event. Flushed at once so a
  // killed process leaves every event it wrote; a failed write is kept for Error().
  static void Emit(std::string_view name);
  static void Emit(std::string_view name, const Json& fields);
  // Observers called for every emitted event (the script runner waits on them).
  using Observer = std::function<void(std::string_view name, const Json& fields)>;
  static int AddObserver(Observer observer);
  static void RemoveObserver(int id);
};

}  // namespace cubby
