// Logging and the JSON-lines event log.
#include "engine/log/Log.h"

#include <cstdio>
#include <map>
#include <mutex>

#include "engine/json/Json.h"

namespace cubby {

namespace {
struct LogState {
  std::mutex mutex;
  LogLevel stderrLevel = LogLevel::Info;
  int counts[3] = {0, 0, 0};
  FILE* events = nullptr;
  std::function<double()> seconds;
  std::function<int64_t()> frame;
  std::map<int, EventLog::Observer> observers;
  int nextObserver = 1;
};
LogState& State() {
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

bool EventLog::Open(const std::string& path) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.events) std::fclose(s.events);
  s.events = std::fopen(path.c_str(), "w");
  return s.events != nullptr;
}

void EventLog::Close() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.events) std::fclose(s.events);
  s.events = nullptr;
}

bool EventLog::IsOpen() {
  std::lock_guard lock(State().mutex);
  return State().events != nullptr;
}

void EventLog::SetClock(std::function<double()> seconds, std::function<int64_t()> frame) {
  std::lock_guard lock(State().mutex);
  State().seconds = std::move(seconds);
  State().frame = std::move(frame);
}

void EventLog::Emit(std::string_view name) { Emit(name, Json::object()); }

void EventLog::Emit(std::string_view name, const Json& fields) {
  LogState& s = State();
  std::map<int, Observer> observers;
  {
    std::lock_guard lock(s.mutex);
    if (s.events) {
      OrderedJson line;
      line["t"] = s.seconds ? s.seconds() : 0.0;
      line["frame"] = s.frame ? s.frame() : 0;
      line["event"] = std::string(name);
      if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = *it;
      std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace);
      std::fprintf(s.events, "%s\n", text.c_str());
      std::fflush(s.events);
    }
    observers = s.observers;
  }
  for (auto& [id, observer] : observers) observer(name, fields);
}

int EventLog::AddObserver(Observer observer) {
  std::lock_guard lock(State().mutex);
  int id = State().nextObserver++;
  State().observers[id] = std::move(observer);
  return id;
}

void EventLog::RemoveObserver(int id) {
  std::lock_guard lock(State().mutex);
  State().observers.erase(id);
}

}  // namespace cubby
