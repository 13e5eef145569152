// CoinController: the spin, the pickup and the coin's objects.
#include "game/level/CoinController.h"

#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/log/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/audio/GameSounds.h"
#include "game/level/Character.h"
#include "game/models/PropModels.h"

namespace cubby::game {

namespace {

// Assembles a coin from child objects and runs its pickup. Build wires the parts into the
// controller's references, Update turns the pivot, and OnTriggerEnter looks for a Character behind
// the entering collider and passes it to OnCollected. The collected_ flag makes the pickup happen
// once per coin; nothing here resets it.
constexpr float kCoinRadius = 0.3f;
// The trigger reaches a little beyond the coin's rim.
constexpr float kTriggerRadius = 0.45f;

// The mesh is built on the first call and shared by every coin after that, so a change to it would
// show on all of them.
const std::shared_ptr<Mesh>& CoinMesh() {
  static const std::shared_ptr<Mesh> mesh = PropModels::Coin(kCoinRadius);
  return mesh;
}

GameObject* Child(GameObject& parent, const char* name) {
  return parent.world().CreateGameObject(name, parent.transform());
}

// Holds the settings both emitters share; Build adds the rest. The colour keys keep white
// throughout and take alpha from 1 to 0, so particles fade out instead of vanishing abruptly.
ParticleSystem* Emitter(GameObject& go) {
  auto* ps = go.AddComponent<ParticleSystem>();
  ps->shape = ParticleShape::Sphere;
  ps->simulationSpace = ParticleSimulationSpace::World;
  ps->colorOverLifetime.keys = {{0.0f, Color::White()}, {1.0f, Color{1, 1, 1, 0}}};
  go.AddComponent<ParticleSystemRenderer>();
  return ps;
}

}  // namespace

CoinController* CoinController::Build(GameObject& coin, int value) {
  auto* controller = coin.AddComponent<CoinController>();
  controller->value = value;

  GameObject* pivot = Child(coin, "Pivot");
  auto* renderer = pivot->AddComponent<MeshRenderer>();
  renderer->mesh = CoinMesh();
  renderer->SetSharedMaterial(Material::Lit(Color::White(), "Coin"));  // the model's own colours
  controller->pivot = pivot->transform();

  auto* trigger = coin.AddComponent<SphereCollider>();
  trigger->SetTrigger(true);
  trigger->SetRadius(kTriggerRadius);
  controller->collider = trigger;

  // A few slow golden glints around the coin while it lies there.
  ParticleSystem* sparkle = Emitter(*Child(coin, "Sparkle"));
  sparkle->looping = true;
  sparkle->duration = 1.0f;
  sparkle->playOnAwake = true;
  sparkle->rateOverTime = 3.0f;
  sparkle->shapeRadius = 0.35f;
  sparkle->startLifetime = {0.5f, 0.9f};
  sparkle->startSpeed = {0.05f, 0.2f};
  sparkle->startSize = {0.06f, 0.14f};
  sparkle->startColor = {Color::Hex(0xFFF3B0), Color::Hex(0xFFC629)};
  // Each glint starts at a fifth of its size, peaks at 40% of its life and shrinks to nothing; one
  // that lives 0.9 s is largest at 0.36 s.
  sparkle->sizeOverLifetime.keys = {{0.0f, 0.2f}, {0.4f, 1.0f}, {1.0f, 0.0f}};
  controller->particleNormal = sparkle;

  // One burst of gold flying out and falling.
  ParticleSystem* burst = Emitter(*Child(coin, "Collected"));
  burst->looping = false;
  burst->duration = 1.0f;
  // With no steady rate, the burst entry below is the only source of particles.
  burst->rateOverTime = 0.0f;
  burst->bursts = {Burst{0.0f, 20}};
  burst->shapeRadius = 0.2f;
  burst->startLifetime = {0.4f, 0.8f};
  burst->startSpeed = {2.0f, 4.0f};
  burst->startSize = {0.1f, 0.22f};
  burst->gravityModifier = 0.8f;
  burst->startColor = {Color::Hex(0xFFE14D), Color::Hex(0xFFB000)};
  controller->particleCollected = burst;

  auto* sound = Child(coin, "Sound")->AddComponent<AudioSource>();
  // The game's own sound; registering is idempotent and makes nothing until the clip is asked for.
  GameSounds::Register();
  sound->SetClip(AudioSystem::Of(coin.world()).Sound("Coin"));
  controller->audioSourceCollected = sound;
  return controller;
}

void CoinController::Update() {
  // Scaling by the frame time keeps the speed independent of frame rate: a 0.02 s frame turns the
  // coin 2 degrees, and a full turn takes 3.6 s.
  if (pivot) pivot->Rotate({0, kSpinDegreesPerSecond * time().deltaTime, 0});
}

void CoinController::OnTriggerEnter(Collider& other) {
  // A second collider of the same character can enter in the same physics step as the first.
  if (collected_) return;
  GameObject* go = other.gameObject();
  if (!go->CompareTag("Hider") && !go->CompareTag("Seeker")) return;
  // The tagged collider may sit on a different object from the Character, so the lookup goes
  // through the rigid body it belongs to. When that fails, collected_ is still false and a later
  // enter can take the coin.
  Rigidbody* body = other.attachedRigidbody();
  Character* character = body ? body->gameObject()->GetComponent<Character>() : nullptr;
  if (!character) {
    Log::Warning("CoinController: '" + go->name() + "' is tagged " + go->tag() +
                 " but no character's rigid body carries it; the coin stays");
    return;
  }
  OnCollected(*character);
}

void CoinController::OnCollected(Character& character) {
  // Set before anything else, so an enter that arrives during the steps below, even from an event
  // subscriber, returns early.
  collected_ = true;
  if (particleNormal) particleNormal->Stop();
  if (collider) collider->SetEnabled(false);
  // Only the pivot is hidden. The burst and the sound live on sibling children, and deactivating
  // the whole coin would silence them before they played.
  if (pivot) pivot->gameObject()->SetActive(false);
  if (particleCollected) particleCollected->Play();
  if (audioSourceCollected) audioSourceCollected->Play();
  // Raised last, so subscribers find collected() true and the pickup effects already started.
  CoinCollectedEvent.Emit(character, *this);
}

}  // namespace cubby::game
