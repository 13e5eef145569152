// The variant's frames, with no drawing. BM_VariantHidePlayFrame: one frame of a hide play on the
// shipped level with seven units (the seeker, the player's hider standing still, five computer
// hiders), each iteration one 1/30 s frame of a play that runs on (restarted when it ends), so the
// figure covers the countdown, walks, the seeker's cones and catches. BM_HundredSeekersCones: 100
// seekers' cones and discs in a room of pillars, every shape near a wall so each clip casts; with
// the shipped random phases the casts spread over two frames, with all shapes on one phase every
// other frame carries them all (the counters show casts per frame).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/Context.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Settings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "variant/GameHud.h"
#include "variant/GameStartBehaviour.h"
#include "variant/GameStates.h"
#include "variant/GameView.h"
#include "variant/LevelView.h"
#include "variant/MenuHud.h"
#include "variant/RadarView.h"
#include "variant/VariantLevel.h"
#include "variant/VariantScenes.h"

namespace {

using namespace cubby;
using namespace cubby::variant;

constexpr float kFrame = 1.0f / 30.0f;

std::string TempDir() {
  std::string pattern = "/tmp/cubby-bench-variant-XXXXXX";
  if (!::mkdtemp(pattern.data())) std::abort();
  return pattern;
}

void BM_VariantHidePlayFrame(benchmark::State& state) {
  // The shipped level with seven units.
  std::string file;
  for (const std::string& f : VariantLevelFile::ShippedFiles())
    if (VariantLevelFile::Load(f).data.units.size() == 7) file = f;
  if (file.empty()) {
    state.SkipWithError("no shipped level has seven units");
    return;
  }
  World world;
  world.Provide<DataFolder>(std::make_unique<DataFolder>(TempDir()));
  RegisterVariantScenes(world, {file});
  world.LoadScene(0);
  for (int i = 0; i < 3; ++i) world.Tick(kFrame);
  auto* boot = world.Find("GameStart")->GetComponent<GameStartBehaviour>();
  auto* view = boot->Context()->Get<GameView>();
  auto* states = boot->Context()->Get<GameStateManager>();
  view->menuHud->BtnHide->onClick.Invoke();
  int frames = 0, plays = 1;
  for (auto _ : state) {
    world.Tick(kFrame);
    ++frames;
    // A play that ended goes on to the next level and is started again from the menu.
    if (view->endGameHud->gameObject()->activeSelf()) {
      state.PauseTiming();
      view->endGameHud->BtnRestart->onClick.Invoke();
      world.Tick(kFrame);
      state.ResumeTiming();
    }
    if (states->Current() &&
        states->Current()->ConcreteName() == core::TypeNameOf<GameMenuState>()) {
      state.PauseTiming();
      view->menuHud->BtnHide->onClick.Invoke();
      ++plays;
      state.ResumeTiming();
    }
  }
  state.counters["frames"] = frames;
  state.counters["plays"] = plays;
}
BENCHMARK(BM_VariantHidePlayFrame)->Unit(benchmark::kMicrosecond);

void BM_HundredSeekersCones(benchmark::State& state) {
  const bool spread = state.range(0) != 0;
  World world;
  std::vector<FanRadarView*> shapes;
  for (int i = 0; i < 100; ++i) {
    float x = static_cast<float>(i % 10) * 4.0f, z = static_cast<float>(i / 10) * 4.0f;
    GameObject* pillar = world.CreateGameObject("Pillar");
    pillar->SetLayer(Layer::Wall);
    pillar->transform()->SetPosition({x + 0.8f, 0.7f, z + 2.0f});
    pillar->AddComponent<BoxCollider>()->SetSize({1.0f, 1.4f, 0.4f});
    GameObject* seeker = world.CreateGameObject("Seeker");
    seeker->transform()->SetPosition({x, 0, z});
    auto* body = seeker->AddComponent<CapsuleCollider>();
    body->SetRadius(0.35f);
    body->SetCenter({0, 0.7f, 0});
    shapes.push_back(
        world.CreateGameObject("Radar", seeker->transform())->AddComponent<RadarView>());
    shapes.push_back(
        world.CreateGameObject("Disc", seeker->transform())->AddComponent<CircleRadarView>());
  }
  world.Tick(kFrame);
  for (size_t i = 0; i < shapes.size(); ++i) shapes[i]->SetEven(spread ? (i % 2 == 0) : true);
  // The seekers turn a little every frame, so the clip changes and the casts run. The counters
  // give the mean clips per frame and the most in any one frame: spreading halves the peak.
  auto total = [&shapes] {
    int n = 0;
    for (FanRadarView* s : shapes) n += s->castPasses();
    return n;
  };
  int frame = 0, peak = 0, before = total(), start = before;
  for (auto _ : state) {
    for (size_t i = 0; i < shapes.size(); i += 2)
      shapes[i]->transform()->parent()->Rotate({0, 3, 0});
    world.Tick(kFrame);
    ++frame;
    int now = total();
    peak = std::max(peak, now - before);
    before = now;
  }
  state.counters["clips_per_frame"] = static_cast<double>(before - start) / frame;
  state.counters["peak_clips"] = peak;
}
BENCHMARK(BM_HundredSeekersCones)
    ->Arg(1)
    ->Arg(0)
    ->ArgNames({"spread"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
