// The animator's pose reaching a part-built character's renderer.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/CharacterPoseTarget.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"

namespace cubby {
namespace {

float MaxDifference(const Mat4& a, const Mat4& b) {
  float d = 0;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) d = std::max(d, std::fabs(a.m[c][r] - b.m[c][r]));
  return d;
}

// A model with one small box part per name, each at its own pivot.
CharacterModel PartModel(std::initializer_list<const char*> names) {
  CharacterModel m;
  float y = 0.1f;
  for (const char* name : names) {
    MeshBuilder b;
    b.AddBox({0, 0, 0}, {0.1f, 0.1f, 0.1f}, Color::White());
    m.parts.push_back({name, b.Build(name), Mat4::Translate({0, y, 0})});
    y += 0.2f;
  }
  return m;
}

TEST(CharacterPoseTargetTest, IdlePoseMovesTheBodyAndFollowsAModelSwap) {
  World world;
  GameObject* go = world.CreateGameObject("hider");
  auto* renderer = go->AddComponent<CharacterRenderer>();
  renderer->SetModel(PartModel({"body", "footL", "footR", "handL", "handR"}));
  go->AddComponent<Animator>(AnimatorController::Default());
  go->AddComponent<CharacterPoseTarget>();
  const CharacterModel& model = renderer->model();
  int body = model.Find("body");
  ASSERT_GE(body, 0);

  float moved = 0;
  for (int i = 0; i < 60; ++i) {
    world.Tick(1.0f / 30.0f);
    ASSERT_EQ(renderer->pose.size(), model.parts.size());
    moved = std::max(moved, MaxDifference(renderer->pose[static_cast<size_t>(body)],
                                          model.parts[static_cast<size_t>(body)].rest));
  }
  EXPECT_GT(moved, 1e-3f);  // the idle breathing moves the body off its rest placement

  // A swapped model gets its own parts posed on the next frame.
  renderer->SetModel(PartModel({"handR", "body", "footL"}));
  world.Tick(1.0f / 30.0f);
  EXPECT_EQ(renderer->pose.size(), renderer->model().parts.size());
}

}  // namespace
}  // namespace cubby
