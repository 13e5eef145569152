// A world with the character manager, six hiders and the seeker from the game's templates,
// spread far apart so that only what a test places near each other interacts.
#pragma once

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "game/characters/CharacterManager.h"
#include "game/characters/CharacterTemplates.h"

namespace cubby::game {

class CharacterFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = world.CreateGameObject("CharacterManager")->AddComponent<CharacterManager>();
    manager->hiderTemplate = CharacterTemplates::HiderTemplate();
    manager->seekerTemplate = CharacterTemplates::SeekerTemplate();
    manager->Spawn();
    for (int i = 0; i < 6; ++i) Place(*hider(i), {20.0f * static_cast<float>(i + 1), 0, 50});
    Place(seeker(), {0, 0, 0});
  }

  Hider* hider(int i) { return manager->hiders[static_cast<size_t>(i)].Get(); }
  Seeker& seeker() { return *manager->seeker; }
  static void Place(Character& c, Vec3 at, float heading = 0.0f) {
    c.transform()->SetPositionAndRotation(at, Quat::Euler(0, heading, 0));
  }
  void StartAll() {
    for (int i = 0; i < 6; ++i) hider(i)->StartGame();
    seeker().StartGame();
  }
  // A box collider on layer (walls stand on the floor, 2 m high like the shipped levels').
  GameObject* Box(int layer, Vec3 center, Vec3 size) {
    GameObject* go = world.CreateGameObject("Box");
    go->SetLayer(layer);
    go->transform()->SetLocalPosition(center);
    go->transform()->SetLocalScale(size);
    go->AddComponent<BoxCollider>();
    return go;
  }
  void Frame() { world.Tick(0.02f); }

  World world;
  CharacterManager* manager = nullptr;
};

}  // namespace cubby::game
