// Component: enable state, routines and named delayed calls.
#include "engine/scene/Component.h"

#include <cassert>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace cubby {

// Connects a component to its object and world, which hold the state behind most of these calls.
// Enabling goes through the world so that its callbacks come at the right time, routines are kept
// by the world's scheduler under their owner, and delayed calls are entries in one world-wide
// list, found again by owner and name. Starting work needs an attached component that is not torn
// down, while the stop and cancel calls do nothing on an unattached one.
Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

World& Component::world() const {
  assert(world_ && "component used before it was added to a GameObject");
  return *world_;
}

const Time& Component::time() const { return world().time(); }

void Component::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  // Unattached or already being destroyed, the component only records the flag.
  if (!gameObject_ || destroying_) return;
  World& w = world();
  if (enabled) {
    if (w.building_ > 0)
      w.WakeAfterBuild(*gameObject_);  // enabled with the rest of the build
    else if (awoken_ && !enabledActive_ && gameObject_->activeInHierarchy())
      w.EnableComponent(*this);
  } else if (enabledActive_) {
    w.DisableComponent(*this);
  }
}

RoutineId Component::StartRoutine(Routine routine) {
  if (!gameObject_ || !gameObject_->activeInHierarchy()) {
    Log::Error("a routine cannot start on '" + (gameObject_ ? gameObject_->name() : "?") +
               "': the object is inactive");
    // 0 stands for no routine, and StopRoutine ignores it, so a caller can store and stop the
    // result unchecked.
    return 0;
  }
  if (tornDown_ || gameObject_->tornDown_) {
    Log::Error("a routine cannot start on '" + gameObject_->name() + "': it is being destroyed");
    return 0;
  }
  // The routine's first run is a lifecycle call: a destroy it asks for waits until it returns.
  World::ActivationScope scope(world());
  return world().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
  if (id != 0 && gameObject_) world().routines().Stop(id);
}

void Component::StopAllRoutines() {
  if (gameObject_) world().routines().StopAll(this);
}

void Component::Invoke(std::string name, float delaySeconds, std::function<void()> call) {
  // A rate of 0 marks a call that runs once.
  InvokeRepeating(std::move(name), delaySeconds, 0.0f, std::move(call));
}

void Component::InvokeRepeating(std::string name, float delaySeconds, float rateSeconds,
                                std::function<void()> call) {
  // world() asserts that the component is attached, which is why gameObject_ is used below without
  // a null test.
  World& w = world();
  if (tornDown_ || gameObject_->tornDown_) {
    Log::Warning("delayed call '" + name + "' of '" + gameObject_->name() +
                 "' refused: it is being destroyed");
    return;
  }
  // The due time is absolute: a delay of 2 asked for at world time 10 is stored as 12.
  w.delayed_.push_back(World::DelayedCall{this, std::move(name), w.timeD_ + delaySeconds,
                                          rateSeconds, std::move(call), false});
}

void Component::CancelInvoke(std::string_view name) {
  if (!gameObject_) return;
  for (auto& d : world().delayed_)
    if (d.owner == this && d.name == name) d.cancelled = true;
}

void Component::CancelInvoke() {
  if (!gameObject_) return;
  for (auto& d : world().delayed_)
    if (d.owner == this) d.cancelled = true;
}

bool Component::IsInvoking(std::string_view name) const {
  if (!gameObject_) return false;
  for (auto& d : world().delayed_)
    if (d.owner == this && !d.cancelled && d.name == name) return true;
  return false;
}

bool Component::IsInvoking() const {
  if (!gameObject_) return false;
  for (auto& d : world().delayed_)
    if (d.owner == this && !d.cancelled) return true;
  return false;
}

}  // namespace cubby
