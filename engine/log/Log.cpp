// Logging and the JSON-lines event log.
#include "engine/log/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "engine/json/Json.h"

namespace cubby {

namespace {
// Log and EventLog share this state under one mutex. The mutex is not recursive, so code that
// holds it must not call back into either of them.
struct LogState {
  std::mutex mutex;
  LogLevel stderrLevel = LogLevel::Info;
  // Indexed by the LogLevel value (Info 0, Warning 1, Error 2); another level needs a longer
  // array.
  int counts[3] = {0, 0, 0};
  FILE* events = nullptr;
  bool eventsIsStdout = false;
  std::string eventsPath;
  // Holds the first failure and doubles as the stop flag: Emit writes only while it is empty.
  std::string eventsError;
  std::function<double()> seconds;
  std::function<int64_t()> frame;
  std::map<int, EventLog::Observer> observers;
  int nextObserver = 1;
};
LogState& State() {
  // Built on first use, so logging also works from the initialisers of other static objects.
  static LogState s;
  return s;
}
const char* LevelName(LogLevel l) {
  switch (l) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
  LogState& s = State();
  {
    // The inner block ends the lock before Emit, which takes the same mutex and would otherwise
    // deadlock. Lines too low for stderr are still counted.
    std::lock_guard lock(s.mutex);
    s.counts[static_cast<int>(level)]++;
    if (level >= s.stderrLevel) {
      std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()),
                   message.data());
    }
  }
  EventLog::Emit("log", Json{{"level", LevelName(level)}, {"message", std::string(message)}});
}

void Log::SetStderrLevel(LogLevel minimum) {
  std::lock_guard lock(State().mutex);
  State().stderrLevel = minimum;
}

int Log::Count(LogLevel level) {
  std::lock_guard lock(State().mutex);
  return State().counts[static_cast<int>(level)];
}

namespace {
// Called with the lock held: notes the first failure and stops writing.
void FailEvents(LogState& s, int error) {
  if (s.eventsError.empty())
    s.eventsError = "cannot write the event log '" + s.eventsPath + "': " + std::strerror(error);
}

bool CloseEvents(LogState& s) {
  // With nothing open this repeats the outcome of the last log, so a second Close gives the same
  // answer.
  if (!s.events) return s.eventsError.empty();
  int error = 0;
  if (std::fflush(s.events) != 0 || std::ferror(s.events)) error = errno ? errno : EIO;
  // fclose is called before error is looked at, so the file is closed even when the flush failed.
  // Standard output is only flushed.
  if (!s.eventsIsStdout && std::fclose(s.events) != 0 && !error) error = errno ? errno : EIO;
  if (error) FailEvents(s, error);
  s.events = nullptr;
  s.eventsIsStdout = false;
  return s.eventsError.empty();
}
}  // namespace

bool EventLog::Open(const std::string& path) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // Must come before the next two lines: a failure while closing is reported with the old
  // eventsPath and must not count against the new log.
  CloseEvents(s);
  s.eventsError.clear();
  s.eventsPath = path;
  s.eventsIsStdout = path == "-";
  s.events = s.eventsIsStdout ? stdout : std::fopen(path.c_str(), "w");
  if (!s.events) s.eventsIsStdout = false;
  return s.events != nullptr;
}

bool EventLog::Close() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  return CloseEvents(s);
}

std::string EventLog::Error() {
  std::lock_guard lock(State().mutex);
  return State().eventsError;
}

bool EventLog::IsOpen() {
  std::lock_guard lock(State().mutex);
  return State().events != nullptr;
}

void EventLog::SetClock(std::function<double()> seconds, std::function<int64_t()> frame) {
  std::lock_guard lock(State().mutex);
  // Emit calls both functions with the lock held, so they must not log or emit themselves.
  State().seconds = std::move(seconds);
  State().frame = std::move(frame);
}

void EventLog::Emit(std::string_view name) { Emit(name, Json::object()); }

void EventLog::Emit(std::string_view name, const Json& fields) {
  LogState& s = State();
  std::map<int, Observer> observers;
  {
    std::lock_guard lock(s.mutex);
    if (s.events && s.eventsError.empty()) {
      // Insertion order puts t, frame and event first. A field with one of those names replaces
      // the value but keeps the position.
      OrderedJson line;
      line["t"] = s.seconds ? s.seconds() : 0.0;
      line["frame"] = s.frame ? s.frame() : 0;
      line["event"] = std::string(name);
      if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = *it;
      // Invalid UTF-8 is replaced instead of throwing, and newlines inside strings are escaped, so
      // each event stays on one line.
      std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace);
      // Cleared so that an old errno is not blamed for this write.
      errno = 0;
      if (std::fprintf(s.events, "%s\n", text.c_str()) < 0 || std::fflush(s.events) != 0)
        FailEvents(s, errno ? errno : EIO);
    }
    // Observers run from a copy after the lock is released, so they may log, emit, or add and
    // remove observers. One removed during the pass can still get this event.
    observers = s.observers;
  }
  for (auto& [id, observer] : observers) observer(name, fields);
}

int EventLog::AddObserver(Observer observer) {
  std::lock_guard lock(State().mutex);
  // Ids only go up and the map is sorted by id, so observers are called in the order they were
  // added.
  int id = State().nextObserver++;
  State().observers[id] = std::move(observer);
  return id;
}

void EventLog::RemoveObserver(int id) {
  std::lock_guard lock(State().mutex);
  State().observers.erase(id);
}

}  // namespace cubby
