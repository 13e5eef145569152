// The unit views.
#include "variant/UnitView.h"

#include "core/LayerUtils.h"
#include "engine/anim/Animator.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "variant/RadarView.h"

namespace cubby::variant {

namespace {
// Turns a unit's role and condition into engine state: animation, layer, visibility and view
// shapes. IsVictim picks the layer by which seekers' casts find a unit and gives the view shapes
// to non-victims only; Die builds on it and then switches those shapes off. GetSeenVictim asks the
// active shapes in turn. The names returned here must match the animator's states, and an unknown
// type falls back to Idle.
const char* StateName(AnimationType type) {
  switch (type) {
    case AnimationType::Idle:
      return "Idle";
    case AnimationType::Walk:
      return "Walk";
    case AnimationType::Died:
      return "Died";
  }
  return "Idle";
}
}  // namespace

Vec2 BaseUnitView::Position() const {
  Vec3 p = transform()->position();
  return {p.x, p.z};
}

// The plane's second coordinate is world z. Height is set to 0, so a unit always lands on floor
// level.
void BaseUnitView::Position(Vec2 p) { transform()->SetPosition({p.x, 0, p.y}); }

float BaseUnitView::Rotation() const { return transform()->localEulerAngles().y; }

// Drops any pitch and roll. The yaw is relative to the parent, while Position is in world space.
void BaseUnitView::Rotation(float yaw) { transform()->SetLocalRotation(Quat::Euler(0, yaw, 0)); }

void AnimationUnitView::PlayAnimation(AnimationType type) {
  // Lets callers ask for the same animation repeatedly without restarting it.
  if (type == _animationType) return;
  _animationType = type;
  if (!_animator) return;
  // The base layer plays the state; an arms layer that has a state of the same name plays it
  // too (otherwise it stays as it was); then the pose is applied at once.
  const char* state = StateName(type);
  _animator->Play(state, 0);
  if (_animator->HasState(state, 1)) _animator->Play(state, 1);
  _animator->Advance(0.0f);
}

void UnitView::Awake() { IsAI(false); }

void UnitView::IsVictim(bool value) {
  _isVictim = value;
  gameObject()->SetLayer(core::LayerUtils::GetVictimLayer(value));
  // The capsule may sit on another object, and physics masks go by the collider's object, so it
  // needs the layer too.
  if (_capsuleCollider) _capsuleCollider->gameObject()->SetLayer(gameObject()->layer());
  if (_radar) _radar->gameObject()->SetActive(!value);
  if (_circleRadar) _circleRadar->gameObject()->SetActive(!value);
}

void UnitView::IsVissible(bool value) {
  _isVissible = value;
  // Only the drawing stops; colliders and view shapes carry on, so an invisible unit can still be
  // found by casts.
  if (_meshRenderer) _meshRenderer->SetEnabled(value);
}

void UnitView::IsAI(bool value) {
  if (_enemyBehaviour) _enemyBehaviour->SetEnabled(value);
}

float UnitView::Radius() const { return _capsuleCollider ? _capsuleCollider->radius() : 0.35f; }

void UnitView::Die() {
  AnimationUnitView::Die();
  IsVissible(true);
  IsAI(false);
  // Takes the body off the victim layer, but also turns both view shapes on. The two lines below
  // must therefore come after it, or a dead unit would go on seeing.
  IsVictim(false);
  if (_radar) _radar->gameObject()->SetActive(false);
  if (_circleRadar) _circleRadar->gameObject()->SetActive(false);
}

void UnitView::FireNodeEnter(Node* node) { NodeEntered.Invoke(node); }

void UnitView::RestartNodes() {
  if (!_enemyBehaviour) return;
  _enemyBehaviour->Rebind();
  // Set after the rebind, so the behaviour waits at its start until it is given a speed.
  _enemyBehaviour->SetSpeed(0);
}

Collider* UnitView::GetSeenVictim() const {
  if (_isVictim) return nullptr;
  Collider* seen = nullptr;
  if (_radar && _radar->gameObject()->activeInHierarchy()) seen = _radar->GetSeenVictim();
  // The disc is asked only when the cone found nothing, so the cone's victim wins.
  if (!seen && _circleRadar && _circleRadar->gameObject()->activeInHierarchy())
    seen = _circleRadar->GetSeenVictim();
  return seen;
}

void UnitView::SetOutline(const std::vector<std::shared_ptr<Material>>& materials) {
  if (!_meshRenderer) return;
  // Starts from the base material, not the current list, so repeated calls do not pile up outlines
  // and an empty list removes them.
  std::vector<std::shared_ptr<Material>> all{baseMaterial};
  all.insert(all.end(), materials.begin(), materials.end());
  _meshRenderer->SetSharedMaterials(std::move(all));
}

}  // namespace cubby::variant
