// A frame of a shipped level played by the computer alone: six AI hiders and the AI seeker on the
// level's navigation, started as the level start does, with no drawing. Each repetition plays the
// first minute of a fresh level (1,800 frames at 30 frames a second), so the figures cover walks,
// pauses, look-arounds, hearing, catches and rescues; the medians of the repetitions are reported.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/navigation/NavMeshCache.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/characters/CharacterManager.h"
#include "game/characters/CharacterTemplates.h"
#include "game/characters/Hider.h"
#include "game/characters/HiderAIController.h"
#include "game/characters/Seeker.h"
#include "game/characters/SeekerAIController.h"
#include "game/level/CharacterPoints.h"
#include "game/level/LevelController.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelLoader.h"

namespace {

using namespace cubby;
using namespace cubby::game;

constexpr float kFrame = 1.0f / 30.0f;
constexpr int kFramesPerRun = 1800;

struct AILevel {
  World world;
  std::vector<Component*> controllers;

  explicit AILevel(int levelIndex) {
    static NavMeshCache cache;
    LoadedLevel loaded =
        LevelLoader::Load(LevelFile::ShippedFiles().at(static_cast<size_t>(levelIndex)), cache);
    GameObject* level = world.Instantiate(loaded.levelTemplate);
    auto* manager = world.CreateGameObject("CharacterManager")->AddComponent<CharacterManager>();
    manager->hiderTemplate = CharacterTemplates::HiderTemplate();
    manager->seekerTemplate = CharacterTemplates::SeekerTemplate();
    manager->Spawn();
    static constexpr int kPoints[6] = {3, 5, 1, 2, 4, 0};
    CharacterPoints& points = *level->GetComponent<LevelController>()->characterPoints;
    for (int i = 0; i < 6; ++i) {
      Hider& h = *manager->hiders[static_cast<size_t>(i)];
      h.transform()->SetPosition(points.GetPosition(kPoints[i]));
      HiderAIController& ai = HiderAIController::AddTo(h);
      h.StartGame();
      controllers.push_back(&ai);
    }
    Seeker& seeker = *manager->seeker;
    seeker.transform()->SetPosition(points.GetPosition(-1));
    SeekerAIController& ai = SeekerAIController::AddTo(seeker);
    seeker.StartGame();
    controllers.push_back(&ai);
    world.Tick(kFrame);  // the Start calls
  }
};

// The whole world's frame: controllers, the hiders' rescue tests, the crowd step, animators and
// effects.
void BM_AIFrame(benchmark::State& state) {
  Random::Global().Seed(2026);
  AILevel level(static_cast<int>(state.range(0)));
  for (auto _ : state) level.world.Tick(kFrame);
}

// The seven controllers' updates alone (the seeker's includes the catch and hearing tests on
// every hider), run once more after each untimed world frame, on the positions it left.
void BM_AIControllersOnly(benchmark::State& state) {
  Random::Global().Seed(2026);
  AILevel level(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    level.world.Tick(kFrame);
    state.ResumeTiming();
    for (Component* c : level.controllers) c->Update();
  }
}

void Levels(benchmark::internal::Benchmark* b) {
  b->Arg(0)->Arg(2)->Iterations(kFramesPerRun)->Repetitions(5)->ReportAggregatesOnly(true);
  b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_AIFrame)->Apply(Levels);
BENCHMARK(BM_AIControllersOnly)->Apply(Levels);

}  // namespace

BENCHMARK_MAIN();
