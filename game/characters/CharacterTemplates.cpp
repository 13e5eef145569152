// The hider and seeker templates: bodies from the game's models, animators from the shipped
// controllers, trigger colliders, kinematic bodies and the small effects.
#include "game/characters/CharacterTemplates.h"

#include <algorithm>
#include <memory>

#include "effects/paint/PaintRigs.h"
#include "effects/small/EffectRigs.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/CharacterPoseTarget.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Settings.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/characters/CharacterManager.h"
#include "game/characters/Hider.h"
#include "game/characters/Seeker.h"
#include "game/level/CharacterTrigger.h"
#include "game/models/CharacterModels.h"
#include "game/models/PropModels.h"

namespace cubby::game::CharacterTemplates {

namespace {

GameObject* Child(GameObject& parent, const char* name, Vec3 localPosition = {}) {
  GameObject* go = parent.world().CreateGameObject(name, parent.transform());
  go->transform()->SetLocalPosition(localPosition);
  return go;
}

// Edge of a footprint quad in metres: the pair of soles spans about the body's feet (0.3 m apart
// on the hider, 0.4 m on the seeker).
constexpr float kHiderPrintSize = 0.6f;
constexpr float kSeekerPrintSize = 0.8f;

struct Parts {
  CharacterRenderer* renderer;
  Animator* animator;
  CapsuleCollider* trigger;
};

// The parts both characters share: the kinematic body on the root, the posed body and the
// trigger capsule around it.
Parts Assemble(GameObject& root, CharacterModel model,
               const std::shared_ptr<AnimatorController>& controller, const char* tag) {
  root.AddComponent<Rigidbody>();
  const float height = model.height, radius = model.radius;

  GameObject* body = Child(root, "Body");
  auto* renderer = body->AddComponent<CharacterRenderer>();
  renderer->SetModel(std::move(model));
  renderer->SetSharedMaterial(Material::Lit(Color::White(), "Character"));
  auto* animator = body->AddComponent<Animator>(controller);
  body->AddComponent<CharacterPoseTarget>();

  GameObject* triggerObject = Child(root, "Trigger");
  triggerObject->SetTag(tag);
  triggerObject->AddComponent<CharacterTrigger>();
  auto* trigger = triggerObject->AddComponent<CapsuleCollider>();
  trigger->SetTrigger(true);
  trigger->SetRadius(radius);
  trigger->SetHeight(std::max(height, 2.0f * radius));
  trigger->SetCenter({0, 0.5f * height, 0});
  return {renderer, animator, trigger};
}

// The speed booster's sparks: two markers where the model's feet rest, just above the ground,
// and the (disabled) effect that keeps the spark streams at them.
void AddBoostFeet(GameObject& root, const CharacterModel& model) {
  auto foot = [&](const char* part, const char* name, float side) {
    const int i = model.Find(part);
    const Vec3 at = i >= 0 ? model.parts[static_cast<size_t>(i)].rest.MultiplyPoint3x4({0, 0, 0})
                           : Vec3{side * 0.5f * model.radius, 0, 0};
    return Child(root, name, {at.x, 0.05f, at.z})->transform();
  };
  effects::AddSpeedBoostEffect(root, foot("footL", "FootL", -1), foot("footR", "FootR", 1));
}

// A burst of sparkles over the head, played once per Play.
ParticleSystem* RewardBurst(GameObject& root, const char* name, float height, Color a, Color b) {
  GameObject* go = Child(root, name, {0, height, 0});
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->looping = false;
  ps->duration = 1.0f;
  ps->rateOverTime = 0.0f;
  ps->bursts = {Burst{0.0f, 16}};
  ps->simulationSpace = ParticleSimulationSpace::World;
  ps->shape = ParticleShape::Sphere;
  ps->shapeRadius = 0.3f;
  ps->startLifetime = {0.5f, 0.9f};
  ps->startSpeed = {1.5f, 3.0f};
  ps->startSize = {0.12f, 0.24f};
  ps->gravityModifier = 0.4f;
  ps->startColor = {a, b};
  ps->colorOverLifetime.keys = {{0.0f, Color::White()}, {1.0f, Color{1, 1, 1, 0}}};
  go->AddComponent<ParticleSystemRenderer>();
  return ps;
}

void BuildHider(GameObject& root, int colour,
                const std::shared_ptr<AnimatorController>& controller) {
  auto* hider = root.AddComponent<Hider>();
  CharacterModel model = CharacterModels::Hider(CharacterModels::HiderColor(colour));
  const float height = model.height;
  // On the root, with the hider's MovingEffect, where the speed booster looks for it.
  AddBoostFeet(root, model);
  Parts parts = Assemble(root, std::move(model), controller, "Hider");
  hider->animator = parts.animator;
  hider->skinnedMeshRenderer = parts.renderer;
  hider->mainCollider = parts.trigger;
  hider->seekerInvisibleObjects = {parts.renderer->gameObject()};
  hider->cageEffect = effects::AddCageEffect(root, PropModels::Cage());
  hider->movingEffect = effects::AddMovingEffect(root);
  hider->particleRewardRescue =
      RewardBurst(root, "RewardRescue", height + 0.2f, Color::Hex(0xFFE14D), Color::Hex(0x7CF29A));
  effects::AddFootSteps(root, hider, kHiderPrintSize);
}

std::shared_ptr<AnimatorController> Controller(const char* file) {
  return AnimatorController::Load(ContentFolder::File(file));
}

}  // namespace

Template HiderTemplate(int index) {
  auto controller = Controller("anim/hider.json");
  return Template{"Hider",
                  [index, controller](GameObject& root) { BuildHider(root, index, controller); }};
}

Template HiderTemplate() {
  auto controller = Controller("anim/hider.json");
  auto made = std::make_shared<int>(0);
  return Template{"Hider", [made, controller](GameObject& root) {
                    BuildHider(root, (*made)++ % CharacterManager::kHiderCount, controller);
                  }};
}

Template SeekerTemplate() {
  auto controller = Controller("anim/seeker.json");
  return Template{"Seeker", [controller](GameObject& root) {
                    auto* seeker = root.AddComponent<Seeker>();
                    CharacterModel model = CharacterModels::Seeker();
                    const float height = model.height;
                    AddBoostFeet(root, model);
                    Parts parts = Assemble(root, std::move(model), controller, "Seeker");
                    seeker->animator = parts.animator;
                    seeker->skinnedMeshRenderer = parts.renderer;
                    seeker->mainCollider = parts.trigger;
                    seeker->particleRewardCatch =
                        RewardBurst(root, "RewardCatch", height + 0.2f, Color::Hex(0xFF5A5A),
                                    Color::Hex(0xFFC629));
                    effects::AddFootSteps(root, seeker, kSeekerPrintSize);
                  }};
}

}  // namespace cubby::game::CharacterTemplates
