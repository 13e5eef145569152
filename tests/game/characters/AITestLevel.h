// A level to run the computer-controlled characters on in a test: a level instance (walls, hide
// points, navigation), the character manager with the game's character templates, the
// characters on their start points, and the level start's steps for AI characters.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/math/Math.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshBuilder.h"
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
#include "game/level/HidePositionManager.h"
#include "game/level/LevelBuilder.h"
#include "game/level/LevelController.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelLoader.h"
#include "game/level/LevelNavigation.h"

namespace cubby::game::testing {

inline constexpr float kFrame = 1.0f / 30.0f;

// A 16 m square room (the fallback room) split by a wall along x = 4 from z = -8 to z = 2, so the
// halves meet only through the gap at the +z end. Baked once for the test program.
inline std::shared_ptr<const LevelData> DividedRoom() {
  static std::shared_ptr<const LevelData> data = [] {
    auto d = std::make_shared<LevelData>(LevelData::Fallback());
    d->name = "Divided";
    d->walls.push_back({{4, 1, -3}, {0.3f, 2, 10}, 0});
    return d;
  }();
  return data;
}
inline std::shared_ptr<const NavMeshData> DividedRoomNavigation() {
  static std::shared_ptr<const NavMeshData> data = [] {
    NavBuildResult r = NavMeshBuilder::Build(LevelNavigation::MakeInput(*DividedRoom()),
                                             LevelNavigation::Settings());
    EXPECT_TRUE(r.ok()) << r.error;
    return r.data;
  }();
  return data;
}

class AILevel {
 public:
  AILevel(std::shared_ptr<const LevelData> data, std::shared_ptr<const NavMeshData> navigation) {
    level = world.Instantiate(LevelBuilder::MakeTemplate(std::move(data), std::move(navigation)));
    manager = world.CreateGameObject("CharacterManager")->AddComponent<CharacterManager>();
    manager->hiderTemplate = CharacterTemplates::HiderTemplate();
    manager->seekerTemplate = CharacterTemplates::SeekerTemplate();
    manager->Spawn();
    // Where the game flow puts them: hiders 0 to 5 on start points 3, 5, 1, 2, 4, 0, the seeker
    // at the centre, all facing +z.
    static constexpr int kPoints[6] = {3, 5, 1, 2, 4, 0};
    CharacterPoints& points = *level->GetComponent<LevelController>()->characterPoints;
    for (int i = 0; i < 6; ++i) hider(i).transform()->SetPosition(points.GetPosition(kPoints[i]));
    seeker().transform()->SetPosition(points.GetPosition(-1));
  }
  // A shipped level file, loaded through a memory cache.
  static std::unique_ptr<AILevel> Shipped(size_t index) {
    static NavMeshCache cache;
    LoadedLevel loaded = LevelLoader::Load(LevelFile::ShippedFiles().at(index), cache);
    EXPECT_TRUE(loaded.ok);
    return std::make_unique<AILevel>(loaded.data, loaded.navigationData);
  }

  Hider& hider(int i) { return *manager->hiders.at(static_cast<size_t>(i)); }
  Seeker& seeker() { return *manager->seeker; }
  const std::vector<Vec3>& hidePoints() { return HidePositionManager::current->positions; }

  // The level start for a computer-controlled hider: agent and controller added and set up, the
  // AI layers (HiderAIController::AddTo), rescuing on (Hide mode), then StartGame.
  HiderAIController& StartAIHider(int i) {
    HiderAIController& ai = AddHiderController(i);
    hider(i).canRescueOthers = true;
    hider(i).StartGame();
    return ai;
  }
  HiderAIController& AddHiderController(int i) { return HiderAIController::AddTo(hider(i)); }
  // The same for the seeker, up to (not including) its StartGame.
  SeekerAIController& AddSeekerController() { return SeekerAIController::AddTo(seeker()); }

  // Ticks frames of kFrame for at most seconds, or until done() holds after a frame; returns
  // whether it did.
  bool Run(float seconds, const std::function<bool()>& done = {}) {
    const int frames = static_cast<int>(seconds / kFrame + 0.5f);
    for (int i = 0; i < frames; ++i) {
      world.Tick(kFrame);
      if (done && done()) return true;
    }
    return false;
  }

  World world;
  GameObject* level = nullptr;
  CharacterManager* manager = nullptr;
};

inline float Heading(const Component& c) { return HeadingOf(c.transform()->forward()); }
inline float FlatDistance(Vec3 a, Vec3 b) { return Vec2::Distance(a.XZ(), b.XZ()); }

}  // namespace cubby::game::testing
