// Plays an automation script against the running program, one call per frame, through hooks the
// program supplies (input injection, taps on named objects, pause, quit, the built-in player).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/AutomationScript.h"

namespace cubby {

enum class ScriptTouch { Down, Move, Up };

// What a script can do to the program. A step whose hook is empty fails the script.
struct ScriptHooks {
  // Screen pixels, origin bottom-left; Up repeats the last touch position.
  std::function<void(ScriptTouch phase, float x, float y)> touch;
  std::function<void(const std::string& key)> key;
  // Taps the shown object of that name; false when no such object is shown.
  std::function<bool(const std::string& objectName)> tap;
  std::function<void(bool paused)> pause;
  std::function<void()> quit;
  // Switches the built-in player on or off.
  std::function<void(bool on)> bot;
};

class ScriptRunner {
 public:
  enum class State { Running, Finished, Failed };
  // The exit code a program gives when its script failed.
  static constexpr int kFailureExitCode = 2;

  // Starts listening to the event log at once, so an event emitted before the wait_event step
  // that expects it is not missed: a wait_event is satisfied by a matching event emitted since the
  // previous wait_event finished (or since the runner was made).
  ScriptRunner(std::vector<ScriptStep> steps, ScriptHooks hooks);
  ~ScriptRunner();
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  // Called by the program once per frame with the frame's real (unscaled) duration in seconds.
  // Runs steps in order until one has to wait: wait_frames N lets the next step run N frames
  // later, wait_seconds S once S seconds of frame time have passed, wait_event when the event has
  // come (failing after its timeout). Any number of other steps run within one frame. quit calls
  // the hook and finishes the script. Does nothing once finished or failed.
  void Step(double frameDelta);

  State state() const { return state_; }
  bool finished() const { return state_ == State::Finished; }
  bool failed() const { return state_ == State::Failed; }
  // Why the script failed, naming the line: "script line 7: tap on \"Play\": no such object is
  // shown".
  const std::string& failure() const { return failure_; }
  // The line of the step running or waiting now (0 when done).
  int currentLine() const;

 private:
  struct EventInbox;
  // Runs the step at next_; returns false when it has to wait (or failed).
  bool Start(const ScriptStep& step);
  // Advances a wait begun by Start; returns true when it is over.
  bool Continue(const ScriptStep& step, double frameDelta);
  void Fail(const ScriptStep& step, const std::string& message);

  std::vector<ScriptStep> steps_;
  ScriptHooks hooks_;
  State state_ = State::Running;
  std::string failure_;
  size_t next_ = 0;
  bool waiting_ = false;
  int64_t framesLeft_ = 0;
  double elapsed_ = 0.0;
  Vec2 lastTouch_;
  std::shared_ptr<EventInbox> inbox_;
  int observer_ = 0;
};

}  // namespace cubby
