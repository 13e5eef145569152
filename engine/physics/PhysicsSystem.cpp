// PhysicsSystem: the per-world collider registry, transform sync and trigger delivery.
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <memory>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace cubby {

PhysicsSystem::PhysicsSystem(World& world) : WorldSystem(world) {
  AddHook(Phase::FixedStep, [this] { Step(); });
}

PhysicsSystem::~PhysicsSystem() {
  // Colliders still alive (the world destroys objects first, so normally none) must not reach
  // back into a dead system.
  for (Collider* c : colliders_) c->system_ = nullptr;
}

void PhysicsSystem::Register(Collider& c) {
  colliders_.push_back(&c);
  stale_ = true;
}

void PhysicsSystem::Unregister(Collider& c) { std::erase(colliders_, &c); }

Collider* PhysicsSystem::ColliderOf(ColliderId id) const {
  const ColliderDesc* d = physics_.Describe(id);
  return d ? static_cast<Collider*>(d->user) : nullptr;
}

void PhysicsSystem::SyncTransforms() {
  for (Collider* c : colliders_) c->Sync(*this);
  syncedFrame_ = world_.time().frameCount;
  syncedLayerChanges_ = world_.layerChanges();
  stale_ = false;
}

void PhysicsSystem::SyncIfStale() {
  if (stale_ || syncedFrame_ != world_.time().frameCount) {
    SyncTransforms();
  } else if (syncedLayerChanges_ != world_.layerChanges()) {
    for (Collider* c : colliders_) c->SyncLayer(*this);
    syncedLayerChanges_ = world_.layerChanges();
  }
}

void PhysicsSystem::Deliver(Collider& self, Collider& other, bool enter) {
  // Everything on the collider's object, then on its body's object when that is another one.
  std::vector<Ref<Component>> targets;
  GameObject* go = self.gameObject();
  for (auto& comp : go->components()) targets.emplace_back(comp.get());
  if (Rigidbody* body = self.attachedRigidbody(); body && body->gameObject() != go)
    for (auto& comp : body->gameObject()->components()) targets.emplace_back(comp.get());
  Ref<Collider> otherRef(&other);
  for (auto& target : targets) {
    // A callback may destroy either side; later calls then stop.
    if (!otherRef) return;
    Component* comp = target.Get();
    if (!comp || comp->IsDestroying()) continue;
    if (enter)
      comp->OnTriggerEnter(*otherRef);
    else
      comp->OnTriggerExit(*otherRef);
  }
}

void PhysicsSystem::Step() {
  SyncTransforms();
  // Copy: callbacks may add or remove colliders, which changes the world's event list.
  // Handles are taken before any callback runs, so a collider destroyed by one callback reads
  // as gone in the events after it.
  struct Pending {
    Ref<Collider> a, b;
    bool enter;
  };
  std::vector<Pending> pending;
  for (const TriggerEvent& e : physics_.Step())
    pending.push_back({static_cast<Collider*>(e.firstUser), static_cast<Collider*>(e.secondUser),
                       e.kind == TriggerEventKind::Enter});
  for (Pending& p : pending) {
    if (p.a && p.b) Deliver(*p.a, *p.b, p.enter);
    if (p.a && p.b) Deliver(*p.b, *p.a, p.enter);
  }
}

}  // namespace cubby
