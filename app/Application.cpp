// The program's run: set-up, the frame loop and an orderly quit.
#include "app/Application.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "app/Scenes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/platform/AppLifecycleSystem.h"
#include "engine/platform/AppNotices.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/DataFolderLock.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/ScriptRunner.h"
#include "engine/platform/Settings.h"
#include "engine/platform/Window.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderCamera.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/level/LevelCheck.h"

namespace cubby::app {

namespace {

using Clock = std::chrono::steady_clock;

class Runner {
 public:
  explicit Runner(const AppOptions& options) : options_(options) {}

  int Run() {
    if (int code = SetUp(); code >= 0) return code;
    int code = Loop();
    Quit(quitReason_);
    return code == 0 ? exitCode_ : code;
  }

 private:
  // Returns an exit code when the run cannot start, or -1 to go on.
  int SetUp() {
    if (!options_.eventsFile.empty() && !EventLog::Open(options_.eventsFile)) {
      std::fprintf(stderr, "cubby: cannot write the event log '%s'\n", options_.eventsFile.c_str());
      return 2;
    }
    std::string error;
    // The session's settings, data folder and preferences belong to its world, which the
    // program makes first and gives them to before anything else can ask.
    world_ = std::make_unique<World>();
    auto settings = std::make_unique<Settings>();
    if (!settings->Load(ContentFolder::File("settings.json"), options_.settingsFile, &error)) {
      std::fprintf(stderr, "cubby: %s\n", error.c_str());
      return 2;
    }
    const Settings& config = *settings;
    world_->Provide<Settings>(std::move(settings));
    if (!options_.scriptFile.empty()) {
      AutomationScript script = AutomationScript::Load(options_.scriptFile);
      if (!script.ok()) {
        std::fprintf(stderr, "cubby: bad script %s\n%s\n", options_.scriptFile.c_str(),
                     script.ErrorText().c_str());
        return 2;
      }
      script_ = std::make_unique<ScriptRunner>(script.steps(), MakeScriptHooks());
    }
    auto data = std::make_unique<DataFolder>(options_.dataDir);
    if (!data->Ensure(&error)) {
      std::fprintf(stderr, "cubby: the data folder cannot be used: %s\n", error.c_str());
      return 2;
    }
    // Two copies on one folder would overwrite each other's saves: the second one stops here.
    dataLock_ = DataFolderLock::TryAcquire(data->Path(), &error);
    if (!dataLock_) {
      std::fprintf(stderr, "cubby: %s; quit it or pass another --data-dir\n", error.c_str());
      return 2;
    }
    world_->Provide<DataFolder>(std::move(data));
    // The player's preferences are loaded before anything runs, and saved on pause and quit.
    world_->Service<PreferenceStore>();
    uint64_t seed = options_.seed ? *options_.seed
                                  : static_cast<uint64_t>(Clock::now().time_since_epoch().count());
    Random::Global().Seed(seed);
    AppNotices::Install();

    WindowSettings ws;
    ws.width = config.GetInt("window.width", 540);
    ws.height = config.GetInt("window.height", 960);
    ws.title = config.GetString("window.title", "cubby");
    ws.mode = options_.headless ? WindowMode::Headless : WindowMode::Auto;
    window_ = Window::Create(ws, &error);
    if (!window_) {
      Log::Warning("no window could be opened (" + error + "); running headless instead");
      ws.mode = WindowMode::Headless;
      window_ = Window::Create(ws, &error);
    }

    if (window_->HasGL()) {
      graphics_ = GraphicsDevice::Create(&error);
      if (!graphics_) Log::Warning("no renderer (" + error + "); the run goes on without drawing");
    }
    if (!options_.screenshotFile.empty() && !graphics_) {
      std::fprintf(stderr, "cubby: --screenshot needs a renderer (not with --headless)\n");
      return 2;
    }

    World* world = world_.get();
    EventLog::SetClock([world] { return static_cast<double>(world->time().unscaledTime); },
                       [world] { return world->time().frameCount; });
    lifecycle_ = &world_->Service<AppLifecycleSystem>();
    // Sound: silent when headless or when no output device opens (not an error). The game's
    // sounds are made up front in a windowed run; headless runs make them when first played.
    AudioSystem& audio = AudioSystem::Of(*world_);
    if (audio.Open(options_.headless || !config.GetBool("audio.enabled", true)))
      audio.PrepareSounds();
    // The frame's window and script events reach the input system at the start of the frame.
    InputSystem& input = world_->Service<InputSystem>();
    world_->AddPhaseHook(Phase::Input, [this, &input] { input.Feed(frameEvents_); });
    tap_ = [this](const std::string& name) { return Tap(name); };
    RegisterScenes(*world_, options_);

    std::string scene =
        options_.scene.empty() ? config.GetString("defaultScene", "main") : options_.scene;
    EventLog::Emit("start",
                   Json{{"scene", scene},
                        {"headless", !window_->HasGL()},
                        {"video", window_->VideoDriver()},
                        {"seed", seed},
                        {"fixed_dt", options_.fixedDt ? Json(*options_.fixedDt) : Json()}});
    if (!world_->LoadScene(scene)) {
      std::fprintf(stderr, "cubby: no scene is named '%s'\n", scene.c_str());
      return 2;
    }
    if (!options_.screenshotFile.empty() && options_.screenshotFrame)
      RenderSystem::Of(*world_).RequestScreenshot(options_.screenshotFile,
                                                  *options_.screenshotFrame);
    return -1;
  }

  int Loop() {
    std::vector<WindowEvent> events;
    auto last = Clock::now();
    double elapsed = 0;
    double lastDelta = 0;
    int64_t frames = 0;
    for (;;) {
      // A frame or time limit ends the run the way a player quitting would.
      if (options_.frames && frames >= *options_.frames) Stop("frames");
      if (options_.seconds && elapsed >= *options_.seconds - 1e-5) Stop("seconds");
      events.clear();
      window_->PollEvents(events);
      for (const WindowEvent& e : events) {
        if (e.type == WindowEvent::Type::Quit) Stop("window");
        if (e.type == WindowEvent::Type::Paused) AppNotices::PostPause(true);
        if (e.type == WindowEvent::Type::Resumed) AppNotices::PostPause(false);
      }
      if (script_ && !AppNotices::QuitRequested()) {
        script_->Step(lastDelta);
        if (script_->failed()) {
          std::fprintf(stderr, "cubby: %s\n", script_->failure().c_str());
          exitCode_ = ScriptRunner::kFailureExitCode;
          Stop("script failed");
        }
      }
      events.insert(events.end(), injected_.begin(), injected_.end());
      injected_.clear();
      frameEvents_.swap(events);
      // Notices are delivered here as well as in the frame, because a paused app has no frames.
      lifecycle_->Poll();
      if (lifecycle_->quitting()) {
        if (quitReason_.empty()) quitReason_ = AppNotices::QuitSignal() ? "signal" : "request";
        break;
      }

      float dt;
      auto now = Clock::now();
      if (options_.fixedDt) {
        dt = static_cast<float>(*options_.fixedDt);
      } else {
        dt = std::chrono::duration<float>(now - last).count();
        if (frames == 0) dt = 1.0f / 60.0f;
      }
      last = now;
      if (lifecycle_->paused() != audioPaused_) {
        audioPaused_ = lifecycle_->paused();
        AudioSystem::Of(*world_).SetPaused(audioPaused_);
      }
      if (lifecycle_->paused()) {
        // A paused app simulates nothing; in real time it also stops spinning.
        if (!options_.fixedDt) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      } else {
        RenderCamera::SetScreenSize(window_->DrawableWidth(), window_->DrawableHeight());
        world_->Tick(dt);
        window_->Swap();
      }
      lastDelta = options_.fixedDt ? *options_.fixedDt : dt;
      elapsed += lastDelta;
      ++frames;
    }
    return 0;
  }

  // The script drives the program through the same paths as a player: touches and keys join
  // the window's events, pause and quit go through the app notices.
  ScriptHooks MakeScriptHooks() {
    ScriptHooks hooks;
    hooks.touch = [this](ScriptTouch phase, float x, float y) {
      WindowEvent e;
      e.type = phase == ScriptTouch::Down   ? WindowEvent::Type::PointerDown
               : phase == ScriptTouch::Move ? WindowEvent::Type::PointerMove
                                            : WindowEvent::Type::PointerUp;
      e.pointerId = 0;
      e.x = x;
      e.y = y;
      injected_.push_back(e);
    };
    hooks.key = [this](const std::string& key) {
      WindowEvent down;
      down.type = WindowEvent::Type::KeyDown;
      down.key = key;
      injected_.push_back(down);
      WindowEvent up = down;
      up.type = WindowEvent::Type::KeyUp;
      injected_.push_back(up);
    };
    hooks.tap = [this](const std::string& name) { return tap_ ? tap_(name) : false; };
    hooks.pause = [](bool paused) { AppNotices::PostPause(paused); };
    hooks.quit = [this] { Stop("script"); };
    return hooks;
  }

  // Presses and releases the centre of the named UI element, as a finger would; false when no
  // such element is shown (inactive, fully transparent or off screen).
  bool Tap(const std::string& name) {
    Vec2 centre;
    if (!world_->Service<EventSystem>().ScreenPointOf(name, centre)) return false;
    // Shown means a finger there reaches it: what the touch hits is the element, lies inside it,
    // or holds it (a label inside a button).
    GameObject* hit = world_->Service<UiSystem>().Raycast(centre);
    if (!hit) return false;
    bool reaches = false;
    for (Transform* t = hit->transform(); t && !reaches; t = t->parent())
      reaches = t->gameObject()->name() == name;
    GameObject* target = world_->Find(name);
    if (!reaches && !(target && target->transform()->IsChildOf(hit->transform()))) return false;
    for (auto type : {WindowEvent::Type::PointerDown, WindowEvent::Type::PointerUp}) {
      WindowEvent e;
      e.type = type;
      e.x = centre.x;
      e.y = centre.y;
      injected_.push_back(e);
    }
    return true;
  }

  void Stop(const char* reason) {
    if (quitReason_.empty()) quitReason_ = reason;
    AppNotices::RequestQuit();
  }

  void Quit(const std::string& reason) {
    if (!world_) return;
    // Without a frame given, the screenshot shows the last frame drawn.
    if (!options_.screenshotFile.empty() && !options_.screenshotFrame && graphics_ &&
        !RenderSystem::Of(*world_).SaveScreenshot(options_.screenshotFile))
      exitCode_ = 1;
    EventLog::Emit("quit", Json{{"reason", reason}});
    script_.reset();
    world_.reset();
    graphics_.reset();  // the GL context goes with the window: release GL objects first
    window_.reset();
    EventLog::Close();
  }

  const AppOptions& options_;
  std::unique_ptr<DataFolderLock> dataLock_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<GraphicsDevice> graphics_;
  std::unique_ptr<World> world_;
  std::unique_ptr<ScriptRunner> script_;
  std::vector<WindowEvent> injected_;
  std::vector<WindowEvent> frameEvents_;
  // Presses and releases the centre of the named UI element; false when it is not shown.
  std::function<bool(const std::string&)> tap_;
  AppLifecycleSystem* lifecycle_ = nullptr;
  bool audioPaused_ = false;
  std::string quitReason_;
  int exitCode_ = 0;
};

}  // namespace

// Validates level files without opening a window: one line per fault, exit 2 when any.
int CheckLevels(const AppOptions& options) {
  std::vector<std::string> faults = game::CheckLevels(options.levelFiles);
  for (const std::string& f : faults) std::printf("%s\n", f.c_str());
  if (faults.empty()) std::printf("levels: all pass\n");
  return faults.empty() ? 0 : 2;
}

int RunApplication(const AppOptions& options) {
  if (options.checkLevels) return CheckLevels(options);
  return Runner(options).Run();
}

}  // namespace cubby::app
