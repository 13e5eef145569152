// The component that walks its object on the navigation surface: while enabled it owns a crowd
// agent of its world's navigation, placed at the object's position, and every frame (after the
// components' updates) the object is moved, and turned when updateRotation is on, to match it.
#pragma once

#include "engine/navigation/NavAgentHandle.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/scene/Component.h"

namespace cubby {

class NavigationSystem;

class NavMeshAgent : public Component {
 public:
  // ---- settings: kept while disabled, applied at once while enabled (defaults: NavAgentParams)
  float speed() const { return params_.speed; }
  void SetSpeed(float v);
  float acceleration() const { return params_.acceleration; }
  void SetAcceleration(float v);
  float angularSpeed() const { return params_.angularSpeed; }
  void SetAngularSpeed(float v);
  float radius() const { return params_.radius; }
  void SetRadius(float v);
  float height() const { return params_.height; }
  void SetHeight(float v);
  float stoppingDistance() const { return params_.stoppingDistance; }
  void SetStoppingDistance(float v);
  bool updateRotation() const { return params_.updateRotation; }
  void SetUpdateRotation(bool on);
  // Kept while disabled too.
  bool isStopped() const { return stopped_; }
  void SetStopped(bool stopped);

  // ---- walking: only while enabled (false / defaults otherwise); see NavAgentHandle --------
  bool SetDestination(Vec3 destination);
  Vec3 destination() const;
  void ResetPath();
  bool pathPending() const { return handle_.pathPending(); }
  bool hasPath() const { return handle_.hasPath(); }
  NavPathStatus pathStatus() const { return handle_.pathStatus(); }
  float remainingDistance() const { return handle_.remainingDistance(); }
  Vec3 velocity() const { return handle_.velocity(); }
  void SetVelocity(Vec3 v) { handle_.SetVelocity(v); }
  bool isOnNavMesh() const { return handle_.isOnNavMesh(); }
  // Moves agent and object to position (onto the surface) without walking.
  bool Warp(Vec3 position);
  // The crowd agent (invalid while disabled).
  const NavAgentHandle& agent() const { return handle_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationSystem;
  // Before the crowd step: a transform moved by other code since the last step warps the agent;
  // with updateRotation off the agent takes the object's facing.
  void BeforeStep();
  // After it: the object takes the agent's position (and facing with updateRotation on).
  void AfterStep();
  void WriteTransform();

  NavAgentParams params_;
  bool stopped_ = false;
  NavAgentHandle handle_;
  NavigationSystem* navigation_ = nullptr;
  Vec3 written_{};
};

}  // namespace cubby
