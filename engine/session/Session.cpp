// The session driver: the frame step, injected input, taps, the script and the end of a run.
#include "engine/session/Session.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/audio/AudioSystem.h"
#include "engine/input/BotSwitch.h"
#include "engine/input/InputSystem.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/platform/AppLifecycleSystem.h"
#include "engine/platform/AppNotices.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/ScriptRunner.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderCamera.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "engine/session/FrameRateCap.h"
#include "engine/session/FrameSettings.h"
#include "engine/ui/EventSystem.h"

namespace cubby {

namespace {

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// What the pacer sleeps to for a wanted rate: nothing when the display's sync already holds it.
int PaceRate(int wanted, int displayRate) {
  // A zero rate turns the pacer off. With the display synced at 60, a wanted 60 or 90 gives 0
  // because the sync already limits the loop; with the display at 120, a wanted 60 stays 60 and
  // the pacer has to sleep.
  if (wanted <= 0) return 0;
  if (displayRate > 0 && displayRate <= wanted) return 0;
  return wanted;
}

}  // namespace

// Members are initialised in declaration order, so options_ is already filled when the pacer and
// displayRate_ read it; the options parameter has been moved from by then. The services are
// provided before the first Service call, so no default takes their place.
Session::Session(SessionOptions options, SessionServices services)
    : options_(std::move(options)),
      pacer_(PaceRate(options_.frameRate, options_.displayRate)),
      displayRate_(options_.displayRate) {
  world_ = std::make_unique<World>();
  if (services.settings) world_->Provide<Settings>(std::move(services.settings));
  if (services.dataFolder) world_->Provide<DataFolder>(std::move(services.dataFolder));
  World* world = world_.get();
  // Both functions hold a raw pointer to the world, which is why the destructor clears the event
  // log's clock.
  EventLog::SetClock([world] { return static_cast<double>(world->time().unscaledTime); },
                     [world] { return world->time().frameCount; });
  lifecycle_ = &world_->Service<AppLifecycleSystem>();
  world_->Service<InputSystem>();
  if (!options_.screenshotPath.empty() && options_.screenshotFrame)
    RenderSystem::Of(*world_).RequestScreenshot(options_.screenshotPath, *options_.screenshotFrame);
}

// Finish comes first because it still needs the world to deliver the quit and take the screenshot.
// The script goes before the world, as its hooks call back into this session and reach the world
// through it.
Session::~Session() {
  Finish();
  script_.reset();
  world_.reset();
  EventLog::SetClock(nullptr, nullptr);
  // The notices are process-wide: the next session in this process starts with none.
  AppNotices::Reset();
}

bool Session::paused() const { return lifecycle_->paused(); }

void Session::SetScript(std::vector<ScriptStep> steps) {
  ScriptHooks hooks;
  hooks.touch = [this](ScriptTouch phase, float x, float y) {
    Vec2 p{x, y};
    // Scripted touches leave the finger at its default 0, so they arrive as mouse events, just as
    // Tap's do.
    if (phase == ScriptTouch::Down) TouchDown(p);
    if (phase == ScriptTouch::Move) TouchMove(p);
    if (phase == ScriptTouch::Up) TouchUp(p);
  };
  hooks.key = [this](const std::string& key) { Key(key); };
  hooks.tap = [this](const std::string& name) { return Tap(name); };
  hooks.pause = [this](bool paused) { Pause(paused); };
  hooks.quit = [this] { Stop("script"); };
  hooks.bot = [this](bool on) { world_->Service<BotSwitch>().Set(on); };
  script_ = std::make_unique<ScriptRunner>(std::move(steps), std::move(hooks));
}

void Session::Queue(int type, Vec2 position, int finger, std::string_view key) {
  WindowEvent e;
  e.type = static_cast<WindowEvent::Type>(type);
  e.pointerId = finger;
  // Finger 0 is the mouse; any other number marks the event as a touch.
  e.isTouch = finger != 0;
  e.x = position.x;
  e.y = position.y;
  e.key = std::string(key);
  world_->Service<InputSystem>().Queue(e);
}

void Session::TouchDown(Vec2 p, int finger) {
  Queue(static_cast<int>(WindowEvent::Type::PointerDown), p, finger, {});
}
void Session::TouchMove(Vec2 p, int finger) {
  Queue(static_cast<int>(WindowEvent::Type::PointerMove), p, finger, {});
}
void Session::TouchUp(Vec2 p, int finger) {
  Queue(static_cast<int>(WindowEvent::Type::PointerUp), p, finger, {});
}
void Session::KeyDown(std::string_view name) {
  Queue(static_cast<int>(WindowEvent::Type::KeyDown), {}, 0, name);
}
void Session::KeyUp(std::string_view name) {
  Queue(static_cast<int>(WindowEvent::Type::KeyUp), {}, 0, name);
}
void Session::Key(std::string_view name) {
  KeyDown(name);
  KeyUp(name);
}

bool Session::Tap(std::string_view name) {
  Vec2 centre;
  // The element is looked up now, but the press and release are only queued, both for the same
  // frame. A layout that changes in between does not move the point.
  if (!world_->Service<EventSystem>().TapPoint(name, centre)) return false;
  TouchDown(centre);
  TouchUp(centre);
  return true;
}

void Session::Pause(bool paused) {
  if (paused && RunsInBackground()) return;
  AppNotices::PostPause(paused);
}

void Session::QueueWindowEvent(const WindowEvent& event) { injected_.push_back(event); }

bool Session::RunsInBackground() const {
  const FrameSettings* settings = world_->FindService<FrameSettings>();
  return settings && settings->runInBackground();
}

void Session::Stop(std::string_view reason) {
  // The first reason wins. If the frame and time limits are both reached at once, "frames" is
  // kept, and a later Finish cannot replace it with its own.
  if (result_.quitReason.empty()) result_.quitReason = std::string(reason);
  AppNotices::RequestQuit();
}

bool Session::ShouldPace() const {
  if (pacer_.framesPerSecond() <= 0) return false;
  if (!options_.fixedDt) return true;
  const Window* w = options_.window;
  return w && w->HasGL() && !w->IsOffscreen();
}

// Runs after each frame that was not paused. The window is touched only when the asked-for sync
// differs from the one last applied, while the rate is worked out afresh every time; the pacer
// ignores an unchanged rate, so its slots carry on undisturbed.
void Session::FollowFrameSettings() {
  const FrameSettings* settings = world_->FindService<FrameSettings>();
  if (settings && settings->vsync() && settings->vsync() != vsync_) {
    vsync_ = settings->vsync();
    swapInterval_ = *vsync_ ? 1 : 0;
    Window* w = options_.window;
    if (!*vsync_) {
      if (w) w->SetVsync(false);
      // With no sync to hold the loop, a display rate of 0 makes PaceRate hand the whole wanted
      // rate to the pacer.
      displayRate_ = 0;
    } else if (w) {
      // Only a sync the driver took holds the pace; otherwise the pacer sleeps to the rate.
      displayRate_ = w->SetVsync(true) ? w->RefreshRate() : 0;
    } else {
      displayRate_ = options_.displayRate;
    }
  }
  // The player's pick first, then the game's target, then the run's own rate.
  const FrameRateCap* cap = world_->FindService<FrameRateCap>();
  int wanted = options_.frameRate;
  if (settings && settings->targetFrameRate() > 0) wanted = settings->targetFrameRate();
  if (cap && cap->requested() > 0) wanted = cap->requested();
  pacer_.SetFramesPerSecond(PaceRate(wanted, displayRate_));
}

// The order matters: limits and events may post a quit, the script may add input or a quit of its
// own, and only then does the poll deliver the notices. A run that ends here returns before
// ticking, so a limit of 3 frames gives three calls that return true and a fourth that returns
// false.
bool Session::StepFrame() {
  if (over_) return false;
  // A frame or time limit ends the run the way a player quitting would.
  if (options_.frames && frames_ >= *options_.frames) Stop("frames");
  // Adding up many small steps can land just short of the limit; sixty steps of 1/60 may not reach
  // 1 exactly. The tolerance keeps that from costing an extra frame.
  if (options_.seconds && elapsed_ >= *options_.seconds - 1e-5) Stop("seconds");
  InputSystem& input = world_->Service<InputSystem>();
  // The injected events are taken out before anything is handled, so one queued while this frame
  // runs waits for the next.
  std::vector<WindowEvent> events = std::move(injected_);
  injected_.clear();
  if (options_.window) options_.window->PollEvents(events);
  if (!events.empty()) {
    // A minimised or hidden window pauses the run unless the game runs in the background; a
    // window that only lost the focus (another window in front) goes on stepping either way.
    const bool background = RunsInBackground();
    for (const WindowEvent& e : events) {
      if (e.type == WindowEvent::Type::Quit) Stop("window");
      if (e.type == WindowEvent::Type::Paused && !background) AppNotices::PostPause(true);
      if (e.type == WindowEvent::Type::Resumed) AppNotices::PostPause(false);
    }
    input.Queue(events);
  }
  // The script is given the previous frame's length, which is 0 on the first frame. It is skipped
  // once a quit has been requested, so no step plays after the end was decided.
  if (script_ && !AppNotices::QuitRequested()) {
    script_->Step(lastDelta_);
    if (script_->failed() && !scriptFailed_) {
      // Remembered apart from the quit reason, because an earlier reason may already be set and
      // Finish still has to report the script's exit code.
      scriptFailed_ = true;
      Stop("script failed");
    }
  }
  // Notices are delivered here as well as in the frame, because a paused app has no frames.
  lifecycle_->Poll();
  if (lifecycle_->quitting()) {
    // An empty reason means the quit did not come through Stop, so it is named after the notice
    // itself.
    if (result_.quitReason.empty())
      result_.quitReason = AppNotices::QuitSignal() ? "signal" : "request";
    over_ = true;
    return false;
  }

  double now = SteadySeconds();
  float dt;
  if (options_.fixedDt)
    dt = static_cast<float>(*options_.fixedDt);
  else
    dt = lastTick_ < 0 ? 1.0f / 60.0f : static_cast<float>(now - lastTick_);
  // Updated on paused frames too; otherwise the first frame after a resume would advance the game
  // by the whole length of the pause.
  lastTick_ = now;
  // The audio system is told only when the pause state changes, not on each frame.
  if (lifecycle_->paused() != audioPaused_) {
    audioPaused_ = lifecycle_->paused();
    AudioSystem::Of(*world_).SetPaused(audioPaused_);
  }
  if (lifecycle_->paused()) {
    // A paused app simulates nothing; in real time it also stops spinning.
    if (!options_.fixedDt) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } else {
    if (options_.window)
      RenderCamera::SetScreenSize(options_.window->DrawableWidth(),
                                  options_.window->DrawableHeight());
    world_->Tick(dt);
    if (options_.window) options_.window->Swap();
    // Follows the tick and the swap, so a rate set during this frame already governs the wait
    // below, while a changed sync first shows at the next swap.
    FollowFrameSettings();
    if (ShouldPace()) pacer_.Wait();
  }
  // A fixed step is kept as the original double rather than the float given to Tick, so elapsed_
  // does not gather float rounding. Paused frames are added as well, so the time limit and script
  // keep moving during a pause.
  lastDelta_ = options_.fixedDt ? *options_.fixedDt : dt;
  elapsed_ += lastDelta_;
  ++frames_;
  return true;
}

int64_t Session::StepFrames(int64_t n) {
  int64_t ran = 0;
  while (ran < n && StepFrame()) ++ran;
  return ran;
}

// Only events emitted after the call count, and the frame that emits one is finished before the
// loop stops. The small tolerance keeps a timeout of 0.5 at steps of 0.1 to five frames even when
// the sum falls a hair short.
bool Session::RunUntilEvent(std::string_view name, double timeoutSeconds) {
  bool seen = false;
  std::string wanted(name);
  int observer = EventLog::AddObserver([&](std::string_view event, const Json&) {
    if (event == wanted) seen = true;
  });
  double start = elapsed_;
  while (!seen && elapsed_ - start < timeoutSeconds - 1e-6 && StepFrame()) {
  }
  // The observer refers to locals of this call, so it must be removed before returning.
  EventLog::RemoveObserver(observer);
  return seen;
}

void Session::Run() {
  while (StepFrame()) {
  }
}

const SessionResult& Session::Finish() {
  if (finished_) return result_;
  finished_ = true;
  if (!over_) {
    // Keeps the reason of a Stop that no frame has acted on yet. The poll then delivers the quit
    // notice directly, since no further frame will.
    Stop("finish");
    lifecycle_->Poll();
    over_ = true;
  }
  char frame[32];
  std::snprintf(frame, sizeof frame, "%lld", static_cast<long long>(world_->time().frameCount));
  if (!options_.screenshotPath.empty()) {
    RenderSystem& render = RenderSystem::Of(*world_);
    const std::string& path = options_.screenshotPath;
    if (!options_.screenshotFrame) {
      // Without a frame given, the screenshot shows the last frame drawn.
      if (!render.SaveScreenshot(path))
        result_.errors.push_back("the screenshot '" + path + "' could not be taken");
    } else if (render.screenshotPending()) {
      // Still pending means the run ended before the asked-for frame came; a failed one was
      // attempted but could not be written.
      result_.errors.push_back("the screenshot '" + path + "' of frame " +
                               std::to_string(*options_.screenshotFrame) +
                               " was not taken: the run ended at frame " + frame);
    } else if (render.screenshotFailed()) {
      result_.errors.push_back("the screenshot '" + path + "' could not be written");
    }
  }
  // Checked after the quit was delivered, because that is when the last save happens.
  if (lifecycle_->lastSaveFailed()) {
    const PreferenceStore* store = world_->FindService<PreferenceStore>();
    result_.errors.push_back(
        store && store->SavingDisabled()
            ? "the player's preferences were not saved: saving is off for this run (see the "
              "warning above)"
            : "the player's preferences were not saved: the last save failed (see the error "
              "above)");
  }
  // Must come before the log is closed, or the run's last event would be missing from it.
  EventLog::Emit("quit", Json{{"reason", result_.quitReason}});
  // Only the log this run wrote to counts (a failure stays readable until the next Open).
  if (EventLog::IsOpen() && !EventLog::Close()) result_.errors.push_back(EventLog::Error());
  // Worked out last, since closing the log can still add an error. A script failure takes
  // precedence over the errors.
  result_.exitCode = scriptFailed_            ? ScriptRunner::kFailureExitCode
                     : result_.errors.empty() ? 0
                                              : 1;
  return result_;
}

}  // namespace cubby
