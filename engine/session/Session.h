// The session driver: one run of the game in this process. It owns the World and drives it a
// frame at a time the way the program does for a player: the window's events and injected
// touches and keys go through the same input queue, the automation script runs before each
// frame, taps reach UI elements by name only where a finger could, app notices (pause, quit)
// reach the components, and the run ends with a save, an optional screenshot and the "quit"
// event. The program, its tests, the benchmarks and the game's tests all run through it, so a
// test needs no child process and sees the same input path as a finger.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/platform/AutomationScript.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Settings.h"
#include "engine/platform/Window.h"
#include "engine/session/FramePacer.h"

namespace cubby {

class AppLifecycleSystem;
class ScriptRunner;
class World;

struct SessionOptions {
  // Seconds every frame advances; unset: the real time between frames.
  std::optional<double> fixedDt;
  // The run ends by itself after this many frames ("frames") or this much frame time
  // ("seconds"), the way a player quitting would end it.
  std::optional<int64_t> frames;
  std::optional<double> seconds;
  // The program's window, when there is one: its events are polled each frame, its drawable
  // size is the screen size, and each frame is presented on it. Null runs without (tests).
  Window* window = nullptr;
  // Frames per second of a paced run; 0 paces nothing. Real-time runs are paced, and so are
  // fixed-dt runs shown in a visible window; fixed-dt runs with no visible window (headless,
  // offscreen, tests) go as fast as they can.
  int frameRate = 60;
  // The display's refresh rate when the window syncs to it (0: no sync). A rate at or above it
  // is held by the sync alone, so the pacer sleeps only for lower rates.
  int displayRate = 0;
  // A screenshot of frame screenshotFrame, or of the last frame drawn when unset.
  std::string screenshotPath;
  std::optional<int64_t> screenshotFrame;
};

// What the session gives its world before anything can ask for it. Each is optional: a world
// given none makes its own default on first use (the shipped settings, the default data folder).
struct SessionServices {
  std::unique_ptr<Settings> settings;
  std::unique_ptr<DataFolder> dataFolder;
};

// How a finished run went.
struct SessionResult {
  // 0 normal, 2 the script failed, 1 something the run had to write could not be written (the
  // preferences' last save, the event log, an asked-for screenshot).
  int exitCode = 0;
  // What ended the run: "frames", "seconds", "script", "script failed", "window", "signal",
  // "request", or the reason given to Stop.
  std::string quitReason;
  // One message per failure not yet reported anywhere else (the script's failure has already
  // been logged as an error when it happened).
  std::vector<std::string> errors;
};

class Session {
 public:
  explicit Session(SessionOptions options = {}, SessionServices services = {});
  // Finishes the run if Finish was not called, then destroys the World.
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  World& world() { return *world_; }
  const SessionOptions& options() const { return options_; }

  // Plays an automation script, one step per frame before the frame runs. A script that fails
  // ends the run (exit code 2). Its bot steps set the world's BotSwitch.
  void SetScript(std::vector<ScriptStep> steps);
  const ScriptRunner* script() const { return script_.get(); }

  // --- input, queued for the next frame as the window would deliver it ---
  // Screen pixels, origin bottom-left; finger 0 is the mouse.
  void TouchDown(Vec2 position, int finger = 0);
  void TouchMove(Vec2 position, int finger = 0);
  void TouchUp(Vec2 position, int finger = 0);
  // A key pressed and released within the next frame; or held down and let go separately.
  void Key(std::string_view name);
  void KeyDown(std::string_view name);
  void KeyUp(std::string_view name);
  // Presses and releases the centre of the named UI element in the next frame, as a finger
  // would. False (and nothing is queued) when no finger could reach it: not shown, covered,
  // fully transparent or off screen (the UI event system's rule).
  bool Tap(std::string_view name);
  // Posts the pause notice (as a window being minimised or restored would). While the world's
  // FrameSettings ask to run in the background a pause is not posted; a resume always is.
  void Pause(bool paused);
  // A platform event handled at the start of the next frame exactly as one the window delivered:
  // Quit ends the run, Paused and Resumed pause and resume it (Paused not while running in the
  // background), a lost focus pauses nothing, and every event reaches the input queue.
  void QueueWindowEvent(const WindowEvent& event);
  // Asks the run to end (the quit notice); it ends at the start of the next frame.
  void Stop(std::string_view reason);

  // --- the frame step ---
  // Runs one frame of the run: the window's events, the script's step, the app notices, then
  // World::Tick (not while paused), present and pacing. Returns false, running nothing, once
  // the run is over (the quit notice was delivered or a limit reached).
  bool StepFrame();
  // Runs up to n frames; returns how many ran (fewer when the run ended).
  int64_t StepFrames(int64_t n);
  // Runs frames until the named event is emitted or timeoutSeconds of frame time have passed
  // (or the run ends). True when the event came.
  bool RunUntilEvent(std::string_view name, double timeoutSeconds);
  // Runs frames until the run is over.
  void Run();
  // Ends the run: delivers the quit notice if it has not been (components see
  // OnApplicationQuit, the preferences are saved), takes the last-frame screenshot when one was
  // asked for, emits "quit" {"reason"} and closes the event log. Only the first call does
  // anything; later ones return the same result.
  const SessionResult& Finish();

  bool over() const { return over_; }
  bool paused() const;
  // Frames stepped so far (paused frames count: they take time and script steps) and the frame
  // time they added up to.
  int64_t frames() const { return frames_; }
  double elapsed() const { return elapsed_; }
  const std::string& quitReason() const { return result_.quitReason; }
  // The rate the pacer holds paced frames to now: the world's FrameRateCap when one was picked,
  // else the FrameSettings' target when set, else options().frameRate; 0 when the display's
  // sync holds it (or nothing is paced).
  int pacedFrameRate() const { return pacer_.framesPerSecond(); }
  // The swap interval last asked of the window for the world's FrameSettings (1 sync, 0 none);
  // unset while they never asked. Recorded with no window too, where nothing takes it.
  std::optional<int> requestedSwapInterval() const { return swapInterval_; }
  // The display rate the pacer counts on now: options().displayRate until FrameSettings turn
  // the sync off (0) or on (the window's refresh rate when it took the sync).
  int displayRate() const { return displayRate_; }

 private:
  void Queue(int type, Vec2 position, int finger, std::string_view key);
  bool ShouldPace() const;
  void FollowFrameSettings();
  bool RunsInBackground() const;

  SessionOptions options_;
  std::unique_ptr<World> world_;
  AppLifecycleSystem* lifecycle_ = nullptr;
  std::unique_ptr<ScriptRunner> script_;
  FramePacer pacer_;
  int displayRate_ = 0;
  std::optional<bool> vsync_;  // the sync last applied for FrameSettings
  std::optional<int> swapInterval_;
  std::vector<WindowEvent> injected_;  // QueueWindowEvent's, for the next frame
  int64_t frames_ = 0;
  double elapsed_ = 0.0;
  double lastDelta_ = 0.0;
  double lastTick_ = -1.0;  // steady-clock seconds of the previous frame; < 0 before the first
  bool over_ = false;
  bool finished_ = false;
  bool audioPaused_ = false;
  bool scriptFailed_ = false;
  SessionResult result_;
};

}  // namespace cubby
