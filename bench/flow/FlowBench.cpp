// A frame of a running level of the game, in each mode, as the main scene builds it: the level
// flow, six hiders and the seeker with their controllers (the player's character standing still,
// the others walking, looking, hearing, catching and rescuing), coins, footprints, the in-level
// screen and the follow camera.
//
// BM_LevelFrame is the whole world's frame headless (no drawing): game logic, physics steps,
// the navigation crowd, animators, particles, tweens and the UI's layout. BM_GameLogicOnly runs
// the game's own per-frame work once more after each untimed frame, on the state it left: the
// flow's timer, every character's update (the hiders' rescue tests), every controller (the
// seeker's catch and hearing tests on every hider), the in-level screen and the follow camera.
// BM_DrawnFrame is a frame of a level in play drawn at 1080x1920 offscreen, with one pixel read
// back so the time includes the GPU's work.
//
// The player's hider cannot be caught here (as under the invisibility booster), so a Hide level
// runs to its time-out; a level that ends is replayed and started again outside the timing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/MainScene.h"
#include "data/UserData.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Settings.h"
#include "engine/platform/Window.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderCamera.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/session/Session.h"
#include "game/audio/GameSounds.h"
#include "game/characters/CameraFollowPlayer.h"
#include "game/characters/CharacterManager.h"
#include "game/characters/Hider.h"
#include "game/characters/HiderAIController.h"
#include "game/characters/HiderPlayerController.h"
#include "game/characters/Seeker.h"
#include "game/characters/SeekerAIController.h"
#include "game/characters/SeekerPlayerControler.h"
#include "game/flow/GameFlow.h"
#include "ui/screens/PlayView.h"

namespace cubby {
namespace {

using core::GameMode;

constexpr double kFrame = 1.0 / 30.0;

class RunningLevel {
 public:
  RunningLevel(GameMode mode, int level, Window* window = nullptr) : mode_(mode) {
    data::UserData::ResetForTesting();
    game::GameSounds::Register();  // as the program does at start-up
    SessionOptions options;
    options.fixedDt = kFrame;
    options.window = window;
    SessionServices services;
    services.settings = std::make_unique<Settings>(Json{{"audio", {{"enabled", false}}}});
    services.dataFolder = std::make_unique<DataFolder>(
        (std::filesystem::temp_directory_path() / "cubby-bench-flow").string());
    session_ = std::make_unique<Session>(options, std::move(services));
    World& w = session_->world();
    w.RegisterScene({0, "main", [level](World& world) { app::BuildMainScene(world, level); }});
    w.LoadScene(0);
    session_->StepFrames(2);
    flow_ = w.FindObjectsOfType<game::GameFlow>().at(0);
    Restart();
  }
  ~RunningLevel() {
    session_.reset();
    data::UserData::ResetForTesting();
  }

  // Starts the level in the mode and plays past the countdown.
  void Restart() {
    if (flow_->gameEnd) flow_->OnReplay();
    session_->StepFrame();
    if (mode_ == GameMode::Hide)
      flow_->OnPlayModeHide();
    else
      flow_->OnPlayModeSeek();
    session_->StepFrames(static_cast<int64_t>(0.6 / kFrame));
    if (mode_ == GameMode::Hide) flow_->characterManager->hiders[0]->canBeCaught = false;
    session_->StepFrames(static_cast<int64_t>(5.0 / kFrame));
    Collect();
  }

  // One frame of the running level; a level that has ended is replayed and started again first.
  template <typename Pause>
  void Frame(Pause&& pause) {
    if (flow_->gameEnd) {
      pause(true);
      Restart();
      pause(false);
    }
    session_->StepFrame();
  }

  // The game's own per-frame work, in the frame's order: updates, then late updates.
  void GameLogic() {
    for (Component* c : updates_) c->Update();
    for (Component* c : lateUpdates_) c->LateUpdate();
  }

  Session& session() { return *session_; }

 private:
  template <typename T>
  void Add(std::vector<Component*>& into) {
    for (T* c : session_->world().FindObjectsOfType<T>()) into.push_back(c);
  }
  void Collect() {
    updates_.clear();
    lateUpdates_.clear();
    updates_.push_back(flow_);
    Add<game::Hider>(updates_);
    Add<game::HiderAIController>(updates_);
    Add<game::HiderPlayerController>(updates_);
    Add<game::SeekerAIController>(updates_);
    Add<game::SeekerPlayerControler>(updates_);
    Add<ui::PlayView>(updates_);
    Add<game::CameraFollowPlayer>(lateUpdates_);
  }

  GameMode mode_;
  std::unique_ptr<Session> session_;
  game::GameFlow* flow_ = nullptr;
  std::vector<Component*> updates_;
  std::vector<Component*> lateUpdates_;
};

GameMode ModeOf(const benchmark::State& state) {
  return state.range(0) == 0 ? GameMode::Hide : GameMode::Seek;
}

void BM_LevelFrame(benchmark::State& state) {
  RunningLevel level(ModeOf(state), 3);
  for (auto _ : state) level.Frame([&](bool p) { p ? state.PauseTiming() : state.ResumeTiming(); });
}

void BM_GameLogicOnly(benchmark::State& state) {
  RunningLevel level(ModeOf(state), 3);
  for (auto _ : state) {
    state.PauseTiming();
    level.Frame([](bool) {});
    state.ResumeTiming();
    level.GameLogic();
  }
}

void Modes(benchmark::internal::Benchmark* b) {
  b->ArgName("seek")->Arg(0)->Arg(1)->Iterations(1800)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_LevelFrame)->Apply(Modes);
BENCHMARK(BM_GameLogicOnly)->Apply(Modes);

void BM_DrawnFrame(benchmark::State& state) {
  WindowSettings ws;
  ws.width = 1080;
  ws.height = 1920;
  ws.mode = WindowMode::Offscreen;
  std::string error;
  auto window = Window::Create(ws, &error);
  auto device = window ? GraphicsDevice::Create(&error) : nullptr;
  if (!device) {
    state.SkipWithError(("no GL context: " + error).c_str());
    return;
  }
  {
    RunningLevel level(ModeOf(state), 3, window.get());
    for (auto _ : state) {
      level.Frame([&](bool p) { p ? state.PauseTiming() : state.ResumeTiming(); });
      benchmark::DoNotOptimize(device->ReadPixels(0, 0, 1, 1));
    }
  }
  device.reset();
}
BENCHMARK(BM_DrawnFrame)
    ->ArgName("seek")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace cubby

BENCHMARK_MAIN();
