// The unit views: a unit's placement (BaseUnitView), its body animation (AnimationUnitView) and
// everything a play reads of it (UnitView): victim or seeker, its two view shapes, its behaviour
// graph, its body, collider and navigation agent.
#pragma once

#include <memory>
#include <vector>

#include "core/MulticastCallback.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace cubby {
class Animator;
class CapsuleCollider;
class CharacterRenderer;
class Collider;
class Material;
class NavMeshAgent;
}  // namespace cubby

namespace cubby::variant {

class CircleRadarView;
class Node;
class RadarView;

enum class AnimationType : int32_t { Idle = 0, Walk = 1, Died = 2 };

class BaseUnitView : public Component {
 public:
  // (world x, world z); writing places the unit at height 0.
  Vec2 Position() const;
  void Position(Vec2 p);
  // The local yaw in degrees; writing sets the local rotation to (0, yaw, 0).
  float Rotation() const;
  void Rotation(float yaw);
};

class AnimationUnitView : public BaseUnitView {
 public:
  // The body's state machine (states "Idle", "Walk", "Died").
  Animator* _animator = nullptr;

  void PlayAnimation(AnimationType type);
  virtual void Idle() { PlayAnimation(AnimationType::Idle); }
  void Walk() { PlayAnimation(AnimationType::Walk); }
  virtual void Die() { PlayAnimation(AnimationType::Died); }
  bool IsDied() const { return _animationType == AnimationType::Died; }
  AnimationType animationType() const { return _animationType; }

 protected:
  AnimationType _animationType = AnimationType::Idle;
};

class UnitView : public AnimationUnitView {
 public:
  core::MulticastCallback<Node*> NodeEntered;
  RadarView* _radar = nullptr;
  CircleRadarView* _circleRadar = nullptr;
  Animator* _enemyBehaviour = nullptr;
  CharacterRenderer* _meshRenderer = nullptr;
  CapsuleCollider* _capsuleCollider = nullptr;
  NavMeshAgent* MeshAgent = nullptr;

  void Awake() override;

  // A victim is on the "Victim" layer and has its view shapes off; a seeker on "Default" with
  // them on.
  void IsVictim(bool value);
  bool IsVictim() const { return _isVictim; }
  void IsVissible(bool value);
  bool IsVissible() const { return _isVissible; }
  void IsAI(bool value);
  float Radius() const;
  // Caught: Died, shown, graph off, on "Default" with its shapes off.
  void Die() override;
  void FireNodeEnter(Node* node);
  // The graph back at its entry state, held (speed 0).
  void RestartNodes();
  // The victim collider the forward cone sees, else the one the disc sees; none for a victim.
  Collider* GetSeenVictim() const;
  // The body's base material followed by materials.
  void SetOutline(const std::vector<std::shared_ptr<Material>>& materials);

  // The body's own material (what SetOutline puts first).
  std::shared_ptr<Material> baseMaterial;

 private:
  bool _isVictim = false;
  bool _isVissible = true;
};

}  // namespace cubby::variant
