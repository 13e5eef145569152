// Base of everything attached to a GameObject, with the lifecycle the World drives:
// Awake (once, when the object is first active), OnEnable/OnDisable, Start (once, before the
// first frame update), Update, FixedUpdate (each physics step), LateUpdate, OnDestroy, the
// application pause/quit notices and the physics trigger callbacks. Also the component's timed
// routines and its named delayed calls.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

namespace cubby {

class GameObject;
class Transform;
class World;
class Collider;  // defined by the physics module
struct Time;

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
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledActive_ = false;  // OnEnable has been called and OnDisable not since
  bool destroying_ = false;
  bool tornDown_ = false;  // OnDisable/OnDestroy of its destruction have begun
  bool startQueued_ = false;
  int updateSlot_ = -1;  // index in the World's update list while enabledActive_
};

}  // namespace cubby
