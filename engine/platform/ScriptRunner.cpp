// Step-per-frame execution of automation scripts, with waits on frames, time and events.
#include "engine/platform/ScriptRunner.h"

#include <cstdio>
#include <mutex>
#include <set>

#include "engine/json/Json.h"
#include "engine/log/Log.h"

namespace cubby {

// Events seen since the last wait_event finished; filled by the event-log observer, which may
// run on any thread that emits.
struct ScriptRunner::EventInbox {
  std::mutex mutex;
  // Repeats are kept as separate entries, but how often an event came makes no difference: Take
  // only asks whether the name is present and then empties the set.
  std::multiset<std::string, std::less<>> seen;
  // A match empties the whole inbox, not just the matched name. With "a" and "b" seen, Take("b")
  // also forgets "a", so a later wait for "a" needs a fresh emission. A miss leaves everything in
  // place.
  bool Take(const std::string& name) {
    std::lock_guard lock(mutex);
    if (seen.find(name) == seen.end()) return false;
    seen.clear();
    return true;
  }
};

ScriptRunner::ScriptRunner(std::vector<ScriptStep> steps, ScriptHooks hooks)
    : steps_(std::move(steps)), hooks_(std::move(hooks)), inbox_(std::make_shared<EventInbox>()) {
  // The observer holds neither the runner nor a strong reference to the inbox, so a call that
  // arrives once the runner is gone finds the lock empty and does nothing.
  std::weak_ptr<EventInbox> weak = inbox_;
  observer_ = EventLog::AddObserver([weak](std::string_view name, const Json&) {
    if (auto inbox = weak.lock()) {
      std::lock_guard lock(inbox->mutex);
      inbox->seen.emplace(name);
    }
  });
  if (steps_.empty()) state_ = State::Finished;
}

ScriptRunner::~ScriptRunner() { EventLog::RemoveObserver(observer_); }

int ScriptRunner::currentLine() const {
  return state_ == State::Running && next_ < steps_.size() ? steps_[next_].line : 0;
}

// Runs with the inbox mutex free, since Take releases it on return. That matters because emitting
// script_failed can reach this runner's own observer, which locks the same mutex.
void ScriptRunner::Fail(const ScriptStep& step, const std::string& message) {
  state_ = State::Failed;
  failure_ = "script line " + std::to_string(step.line) + ": " + message;
  Log::Error(failure_);
  EventLog::Emit("script_failed", Json{{"line", step.line}, {"message", failure_}});
}

// A false result covers three cases: a wait has begun, the step failed, or the script quit. Step
// tells them apart by looking at state_.
bool ScriptRunner::Start(const ScriptStep& step) {
  using Kind = ScriptStep::Kind;
  auto missing = [&](const char* hook) {
    Fail(step, std::string("the program gives no ") + hook + " hook");
    return false;
  };
  switch (step.kind) {
    case Kind::WaitFrames:
      framesLeft_ = step.frames;
      // A count of 3 begun in frame 10 is counted down in frames 11, 12 and 13, and the next step
      // runs in frame 13.
      return framesLeft_ == 0;
    case Kind::WaitSeconds:
      elapsed_ = 0.0;
      return step.seconds <= 0.0;
    case Kind::WaitEvent:
      elapsed_ = 0.0;
      return inbox_->Take(step.name);
    case Kind::TouchDown:
    case Kind::TouchMove:
    case Kind::TouchUp: {
      if (!hooks_.touch) return missing("touch");
      ScriptTouch phase = step.kind == Kind::TouchDown   ? ScriptTouch::Down
                          : step.kind == Kind::TouchMove ? ScriptTouch::Move
                                                         : ScriptTouch::Up;
      // Up ignores the step's own position, so the release lands where the last Down or Move was.
      if (phase != ScriptTouch::Up) lastTouch_ = step.position;
      hooks_.touch(phase, lastTouch_.x, lastTouch_.y);
      return true;
    }
    case Kind::KeyDown:
      if (!hooks_.key) return missing("key");
      hooks_.key(step.name);
      return true;
    case Kind::Tap:
      if (!hooks_.tap) return missing("tap");
      if (!hooks_.tap(step.name)) {
        Fail(step, "tap on \"" + step.name + "\": no such object is shown");
        return false;
      }
      return true;
    case Kind::Pause:
      if (!hooks_.pause) return missing("pause");
      hooks_.pause(step.paused);
      return true;
    case Kind::Bot:
      if (!hooks_.bot) return missing("bot");
      hooks_.bot(step.on);
      return true;
    case Kind::Quit:
      if (!hooks_.quit) return missing("quit");
      hooks_.quit();
      state_ = State::Finished;
      return false;
  }
  return true;
}

bool ScriptRunner::Continue(const ScriptStep& step, double frameDelta) {
  using Kind = ScriptStep::Kind;
  switch (step.kind) {
    case Kind::WaitFrames:
      return --framesLeft_ <= 0;
    case Kind::WaitSeconds:
      // Time counts from the frame after the one that began the wait. With 0.2 s frames, a 0.5 s
      // wait ends on the third, at about 0.6.
      elapsed_ += frameDelta;
      return elapsed_ >= step.seconds;
    case Kind::WaitEvent:
      // Looked at before the clock, so an event that arrived by the frame in which the timeout
      // expires still satisfies the wait.
      if (inbox_->Take(step.name)) return true;
      elapsed_ += frameDelta;
      if (elapsed_ >= step.seconds) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", step.seconds);
        Fail(step, "timed out after " + std::string(seconds) + " s waiting for event \"" +
                       step.name + "\"");
      }
      return false;
    default:
      return true;
  }
}

void ScriptRunner::Step(double frameDelta) {
  if (state_ != State::Running) return;
  // Written as a negated comparison so that NaN is caught too; once added to elapsed_, it would
  // make every later time check false and the wait endless.
  if (!(frameDelta >= 0.0)) frameDelta = 0.0;  // a bad clock must not make waits run backwards
  if (waiting_) {
    // When the wait ends, control falls through to the loop, so the following steps run in this
    // same frame.
    if (!Continue(steps_[next_], frameDelta)) return;
    waiting_ = false;
    ++next_;
  }
  while (state_ == State::Running && next_ < steps_.size()) {
    if (!Start(steps_[next_])) {
      // After a failure or a quit the state is no longer Running, so no wait is recorded.
      waiting_ = state_ == State::Running;
      return;
    }
    ++next_;
  }
  if (state_ == State::Running) state_ = State::Finished;
}

}  // namespace cubby
