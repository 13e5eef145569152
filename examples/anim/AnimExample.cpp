// The anim module: an animator controller read from JSON driving part-built characters.
// Three characters are built from five parts each (body, two hands, two feet); one controller
// with Idle, Walk and Win states is shared. The middle one is told to "move" and the right one
// to "win", so after a second the screenshot shows an idle, a walking and a cheering pose.
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/CharacterPoseTarget.h"
#include "engine/render/CharacterModel.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "examples/common/Example.h"

using namespace cubby;

constexpr const char* kController = R"({
  "parameters": { "move": false, "win": false },
  "defaultState": "Idle",
  "states": [
    { "name": "Idle", "motion": "idle" },
    { "name": "Walk", "motion": "walk", "speed": 1.0 },
    { "name": "Win", "motion": "win" }
  ],
  "transitions": [
    { "from": "Any", "to": "Win", "conditions": ["win"], "duration": 0.15 },
    { "from": "Idle", "to": "Walk", "conditions": ["move"], "duration": 0.12 },
    { "from": "Walk", "to": "Idle", "conditions": ["!move"], "duration": 0.15 }
  ]
})";

// A part: an ellipsoid mesh around the part's own origin, placed at `at` in the rest pose.
CharacterModel::Part Part(const char* name, Vec3 at, Vec3 radii, Color colour) {
  MeshBuilder b;
  b.AddEllipsoid({0, 0, 0}, radii, colour);
  return {name, b.Build(name), Mat4::Translate(at)};
}

CharacterModel Figure(Color colour) {
  CharacterModel model;
  const Color dark = Color::Lerp(colour, Color::Black(), 0.4f);
  model.parts = {Part("body", {0, 0.55f, 0}, {0.35f, 0.42f, 0.32f}, colour),
                 Part("handL", {-0.42f, 0.5f, 0}, {0.1f, 0.1f, 0.1f}, dark),
                 Part("handR", {0.42f, 0.5f, 0}, {0.1f, 0.1f, 0.1f}, dark),
                 Part("footL", {-0.16f, 0.07f, 0.05f}, {0.12f, 0.07f, 0.16f}, dark),
                 Part("footR", {0.16f, 0.07f, 0.05f}, {0.12f, 0.07f, 0.16f}, dark)};
  model.height = 1.0f;
  model.radius = 0.45f;
  return model;
}

int main(int argc, char** argv) {
  examples::Example ex(argc, argv);
  ex.AddCamera({0, 1.6f, -4.5f}, {0, 0.6f, 0}, Color::Hex(0xFEF3C7));
  ex.AddBox("Ground", {0, -0.05f, 0}, {8, 0.1f, 4}, Color::Hex(0xA3E635));
  std::shared_ptr<const AnimatorController> controller =
      AnimatorController::Parse(kController, "example controller");

  const Color colours[] = {Color::Hex(0x60A5FA), Color::Hex(0xF472B6), Color::Hex(0xFBBF24)};
  Animator* animators[3];
  for (int i = 0; i < 3; ++i) {
    GameObject* go = ex.world().CreateGameObject("Figure" + std::to_string(i));
    go->transform()->SetPosition({-1.4f + 1.4f * i, 0, 0});
    go->transform()->SetRotation(Quat::Euler(0, 180, 0));  // facing the camera
    auto* renderer = go->AddComponent<CharacterRenderer>();
    renderer->SetModel(Figure(colours[i]));
    renderer->SetSharedMaterial(Material::Lit(Color::White()));
    animators[i] = go->AddComponent<Animator>(controller);
    go->AddComponent<CharacterPoseTarget>();
  }
  animators[1]->SetBool("move", true);
  animators[2]->SetBool("win", true);
  ex.RunFrames(32);
  return animators[1]->IsInState("Walk") && animators[2]->IsInState("Win") ? ex.Finish() : 1;
}
