// The program's run: set-up from the command line, the session that drives the frames, and an
// orderly end with an exit code that says whether everything the run had to write was written.
#include "app/Application.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/Scenes.h"
#include "core/MathUtil.h"
#include "engine/adpanel/AdPanelViewer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/BotSwitch.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/platform/AppNotices.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/DataFolderLock.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Settings.h"
#include "engine/platform/Window.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/scene/World.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/session/Session.h"
#include "engine/ui/FontLookupCache.h"
#include "game/audio/GameSounds.h"
#include "game/bot/PlayerBot.h"
#include "game/level/LevelCheck.h"
#include "game/level/LevelFile.h"
#include "variant/VariantBot.h"
#include "variant/VariantLevel.h"
#include "variant/VariantScenes.h"

namespace cubby::app {

Program::Program(const AppOptions& options) : options_(options) { startCode_ = SetUp(); }

Program::~Program() {
  session_.reset();
  graphics_.reset();  // the GL context goes with the window: release GL objects first
  window_.reset();
  EventLog::Close();
}

int Program::Finish() {
  if (!session_) return startCode_;
  const SessionResult& result = session_->Finish();
  for (const std::string& e : result.errors) std::fprintf(stderr, "cubby: %s\n", e.c_str());
  return result.exitCode;
}

// Returns an exit code when the run cannot start, or -1 to go on.
int Program::SetUp() {
  if (!options_.eventsFile.empty() && !EventLog::Open(options_.eventsFile)) {
    std::fprintf(stderr, "cubby: cannot write the event log '%s'\n", options_.eventsFile.c_str());
    return 2;
  }
  std::string error;
  // The session's settings and data folder, which it gives its world before anything can ask.
  auto settings = std::make_unique<Settings>();
  if (!settings->Load(ContentFolder::File("settings.json"), options_.settingsFile, &error)) {
    std::fprintf(stderr, "cubby: %s\n", error.c_str());
    return 2;
  }
  // The command line's service options go over the settings files.
  if (options_.remoteConfigUrl)
    settings->SetValue("sdk.remoteConfigAddress", *options_.remoteConfigUrl);
  if (options_.analyticsUrl) settings->SetValue("sdk.collectorAddress", *options_.analyticsUrl);
  if (options_.adPolicy) settings->SetValue("ads.policy", *options_.adPolicy);
  const Settings& config = *settings;
  std::vector<ScriptStep> steps;
  if (!options_.scriptFile.empty()) {
    AutomationScript script = AutomationScript::Load(options_.scriptFile);
    if (!script.ok()) {
      std::fprintf(stderr, "cubby: bad script %s\n%s\n", options_.scriptFile.c_str(),
                   script.ErrorText().c_str());
      return 2;
    }
    steps = script.steps();
  }
  int frameRate = options_.frameRate ? *options_.frameRate : config.GetInt("frameRate", 60);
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
  uint64_t seed =
      options_.seed
          ? *options_.seed
          : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  Random::Global().Seed(seed);
  // The variant's computer units draw from the framework's own generator: the same seed, so a
  // seeded run of either game repeats.
  core::MathUtil::SeedRandomSystem(seed);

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

  SessionOptions so;
  so.fixedDt = options_.fixedDt;
  so.frames = options_.frames;
  so.seconds = options_.seconds;
  so.window = window_.get();
  so.frameRate = frameRate;
  // A visible window syncs to the display; when the display's rate is at most the one asked for
  // (also one the player picks later), the sync alone holds the pace, otherwise the session's
  // pacer sleeps to it.
  if (window_->HasGL() && !window_->IsOffscreen() && window_->SetVsync(true)) {
    int refresh = window_->RefreshRate();
    if (refresh > 0) so.displayRate = refresh;
  }
  so.screenshotPath = options_.screenshotFile;
  so.screenshotFrame = options_.screenshotFrame;
  // Without a visible window nobody can watch or close an ad: ads follow the policy (fill unless
  // told otherwise) and the automatic viewer watches each to its end.
  const bool adsVisible = window_->HasGL() && !window_->IsOffscreen();
  if (!adsVisible && settings->GetString("ads.policy").empty())
    settings->SetValue("ads.policy", "fill");
  // The default font's lookup is kept with the player's data, so a later start skips fontconfig.
  SetFontLookupCacheFile(data->File("fontlookup.json"));
  SessionServices services;
  services.settings = std::move(settings);
  services.dataFolder = std::move(data);
  session_ = std::make_unique<Session>(so, std::move(services));
  AppNotices::Install();
  World& world = session_->world();
  if (adsVisible) world.Provide<sdk::AdViewer>(std::make_unique<AdPanelViewer>(world));
  // The player's preferences are loaded before anything runs, and saved on pause and quit.
  world.Service<PreferenceStore>();
  // Sound: silent when headless or when no output device opens (not an error). The game's
  // sound recipes are registered here; with a device their clips are made up front, and silent
  // runs make none (nobody hears them: their clips have lengths only).
  game::GameSounds::Register();
  AudioSystem& audio = AudioSystem::Of(world);
  if (audio.Open(options_.headless || !config.GetBool("audio.enabled", true)))
    audio.PrepareSounds();
  RegisterScenes(world, options_);
  // The bot of the game being run plays its player, lives across scene loads and plays only
  // while its switch is on.
  if (options_.game == "variant")
    variant::VariantBot::Install(world);
  else
    game::PlayerBot::Install(world);
  world.Service<BotSwitch>().Set(options_.bot);

  std::string scene =
      !options_.scene.empty()       ? options_.scene
      : options_.game == "variant" ? std::string("VariantBoot")
                                    : config.GetString("defaultScene", "main");
  EventLog::Emit("start",
                 Json{{"scene", scene},
                      {"headless", !window_->HasGL()},
                      {"video", window_->VideoDriver()},
                      {"seed", seed},
                      {"fixed_dt", options_.fixedDt ? Json(*options_.fixedDt) : Json()}});
  if (!world.LoadScene(scene)) {
    std::fprintf(stderr, "cubby: no scene is named '%s'\n", scene.c_str());
    return 2;
  }
  if (!steps.empty()) session_->SetScript(std::move(steps));
  bool ends = options_.frames || options_.seconds || !options_.scriptFile.empty();
  if (window_->IsOffscreen() && !ends)
    std::fprintf(stderr,
                 "cubby: no display, so nothing is shown: the game runs offscreen until it is "
                 "stopped (Ctrl+C, or kill -TERM %d; --frames N or --seconds S end it by "
                 "themselves)\n",
                 static_cast<int>(::getpid()));
  return -1;
}

// Validates level files without opening a window: one line per fault, then what was checked;
// exit 2 when anything is wrong.
int CheckLevels(const AppOptions& options) {
  if (options.game == "variant") {
    std::vector<std::string> files =
        options.levelFiles.empty() ? variant::VariantLevelFile::ShippedFiles() : options.levelFiles;
    std::vector<std::string> faults = variant::CheckLevels(files);
    for (const std::string& f : faults) std::printf("%s\n", f.c_str());
    std::printf(
        "variant levels: checked %zu file%s: the format, the seeker and a hider at least, every "
        "unit and coin on the floor and clear of walls and door swings, and reachable from the "
        "seeker's start\n",
        files.size(), files.size() == 1 ? "" : "s");
    if (faults.empty())
      std::printf("variant levels: all pass\n");
    else
      std::printf("variant levels: %zu fault(s)\n", faults.size());
    return faults.empty() && !files.empty() ? 0 : 2;
  }
  std::vector<std::string> files =
      options.levelFiles.empty() ? game::LevelFile::ShippedFiles() : options.levelFiles;
  std::vector<std::string> faults = game::CheckLevels(options.levelFiles);
  for (const std::string& f : faults) std::printf("%s\n", f.c_str());
  std::string names;
  for (const std::string& f : files)
    names += (names.empty() ? "" : ", ") + f.substr(f.find_last_of('/') + 1);
  std::printf(
      "levels: checked %zu file%s (%s): the format, at least three hide points, every hide "
      "point, coin and start point on the floor and clear of walls and doors, and every hide "
      "point and coin reachable from every start point\n",
      files.size(), files.size() == 1 ? "" : "s", names.c_str());
  if (faults.empty())
    std::printf("levels: all pass\n");
  else
    std::printf("levels: %zu fault%s\n", faults.size(), faults.size() == 1 ? "" : "s");
  return faults.empty() ? 0 : 2;
}

int RunApplication(const AppOptions& options) {
  if (options.checkLevels) return CheckLevels(options);
  Program program(options);
  if (program.startCode() >= 0) return program.startCode();
  program.session().Run();
  return program.Finish();
}

}  // namespace cubby::app
