// Base of everything attached to a GameObject, with the lifecycle the World drives:
// Awake (once, when the object is first active), OnEnable/OnDisable, Start (once, before the
// first frame update), Update, FixedUpdate (each physics step), LateUpdate, OnDestroy, the
// application pause/quit notices and the physics trigger callbacks. Also the component's timed
// routines and its named delayed calls.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

namespace cubby {

class GameObject;
class Transform;
class World;
class Collider;  // defined by the physics module
struct Time;

// The per-frame calls a component type overrides, so that the frame loop passes over the others
// without touching them (bits of Component::phases_).
enum ComponentPhase : uint8_t {
  kPhaseUpdate = 1,
  kPhaseFixedUpdate = 2,
  kPhaseLateUpdate = 4,
  kPhaseAll = kPhaseUpdate | kPhaseFixedUpdate | kPhaseLateUpdate,
};

class Component : public Object {
 public:
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  World& world() const;
  const Time& time() const;

  // A disabled component gets no Update/FixedUpdate/LateUpdate; its routines keep running.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const { return enabledActive_; }

  // --- lifecycle, overridden by derived components ---
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}

  // --- routines: stopped all at once, when the object is deactivated, and on destroy ---
  // Runs routine at once up to its first wait; returns its id (0 when it already finished).
  // Starting a routine on an inactive object is a programmer error (asserted) and does nothing;
  // so is starting one from OnDisable/OnDestroy while the component is being destroyed (logged,
  // 0, the routine never runs).
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  // --- named delayed calls on game time; cancelled on destroy (and refused, with a warning,
  // once the component's destruction has begun) ---
  void Invoke(std::string name, float delaySeconds, std::function<void()> call);
  // Calls after delaySeconds, then every rateSeconds (> 0).
  void InvokeRepeating(std::string name, float delaySeconds, float rateSeconds,
                       std::function<void()> call);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;
  bool IsInvoking() const;

  // True between Destroy and the end of the frame that removes it.
  bool IsDestroying() const { return destroying_; }

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class World;
  GameObject* gameObject_ = nullptr;
  World* world_ = nullptr;  // the object's world, kept here so time() needs no trip through it
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledActive_ = false;  // OnEnable has been called and OnDisable not since
  bool destroying_ = false;
  bool tornDown_ = false;  // OnDisable/OnDestroy of its destruction have begun
  bool startQueued_ = false;
  int updateSlot_ = -1;  // index in the World's update list while enabledActive_
  // The per-frame calls this component's type overrides (all unless AddComponent learnt better).
  uint8_t phases_ = kPhaseAll;
};

// The per-frame calls T overrides: a call T takes unchanged from Component is left out. When the
// member cannot be named from here (private in T, overloaded), T counts as overriding it.
template <typename T>
constexpr uint8_t OverriddenPhases() {
  uint8_t phases = kPhaseAll;
  if constexpr (requires { requires std::is_same_v<decltype(&T::Update), void (Component::*)()>; })
    phases &= uint8_t(~kPhaseUpdate);
  if constexpr (requires {
                  requires std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
                })
    phases &= uint8_t(~kPhaseFixedUpdate);
  if constexpr (requires {
                  requires std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
                })
    phases &= uint8_t(~kPhaseLateUpdate);
  return phases;
}

}  // namespace cubby
