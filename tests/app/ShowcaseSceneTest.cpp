// The showcase scene's builder: what it leaves behind must stay valid after it returns.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

#include "app/ShowcaseScene.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "game/characters/CharacterManager.h"
#include "game/models/CharacterModels.h"

namespace cubby::app {
namespace {

// The palette index whose colour the hider's body is painted in, or -1.
int BodyColourIndex(game::Character& hider) {
  auto* renderer = hider.gameObject()->GetComponentInChildren<CharacterRenderer>();
  if (!renderer) return -1;
  int body = renderer->model().Find("body");
  if (body < 0) return -1;
  const auto& colours = renderer->model().parts[static_cast<size_t>(body)].mesh->colors();
  for (int k = 0; k < 8; ++k) {
    Color want = game::CharacterModels::HiderColor(k);
    for (const Color& c : colours)
      if (c.r == want.r && c.g == want.g && c.b == want.b) return k;
  }
  return -1;
}

std::set<int> HiderColours(game::CharacterManager& manager) {
  std::set<int> found;
  for (auto& ref : manager.hiders)
    if (game::Character* h = ref.Get()) found.insert(BodyColourIndex(*h));
  return found;
}

// The game's level flow clears and respawns the characters from the templates the builder set;
// those templates must not depend on anything that lived only during the build.
TEST(ShowcaseScene, CharactersRespawnFromItsTemplatesAfterTheBuild) {
  World world;
  world.Provide<DataFolder>(std::make_unique<DataFolder>(
      (std::filesystem::temp_directory_path() / "cubby-test-showcase").string()));
  world.RegisterScene({0, "showcase", [](World& w) { BuildShowcase(w, 1); }});
  ASSERT_TRUE(world.LoadScene(0));
  world.Tick(1.0f / 60.0f);
  auto* manager = world.FindObjectOfType<game::CharacterManager>();
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(manager->hiders.size(), 6u);
  std::set<int> first = HiderColours(*manager);
  EXPECT_EQ(first.size(), 6u) << "six hiders in six palette colours";
  EXPECT_EQ(first.count(-1), 0u);

  for (int round = 0; round < 2; ++round) {
    manager->Clear();
    world.Tick(1.0f / 60.0f);
    manager->Spawn();
    world.Tick(1.0f / 60.0f);
    ASSERT_EQ(manager->hiders.size(), 6u);
    ASSERT_NE(manager->seeker.Get(), nullptr);
    std::set<int> again = HiderColours(*manager);
    EXPECT_EQ(again.size(), 6u) << "round " << round;
    EXPECT_EQ(again.count(-1), 0u) << "round " << round;
  }
}

}  // namespace
}  // namespace cubby::app
