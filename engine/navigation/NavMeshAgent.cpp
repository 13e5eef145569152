// The agent component: a crowd agent kept in step with its object's transform.
#include "engine/navigation/NavMeshAgent.h"

#include "engine/navigation/NavigationSystem.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace cubby {
namespace {
// Further than this from where the agent last put it, the transform counts as moved by others.
constexpr float kMovedByOthers = 1e-4f;
}  // namespace

// Settings are written both to params_ or stopped_, which outlast a disable, and to the handle,
// which ignores them when invalid. OnEnable builds the crowd agent from those copies; then
// BeforeStep carries outside transform changes to the agent and AfterStep carries the agent's
// result back. written_ links the two by holding the position last synchronised.
void NavMeshAgent::SetSpeed(float v) {
  params_.speed = v;
  handle_.SetSpeed(v);
}
void NavMeshAgent::SetAcceleration(float v) {
  params_.acceleration = v;
  handle_.SetAcceleration(v);
}
void NavMeshAgent::SetAngularSpeed(float v) {
  params_.angularSpeed = v;
  handle_.SetAngularSpeed(v);
}
void NavMeshAgent::SetRadius(float v) {
  params_.radius = v;
  handle_.SetRadius(v);
}
void NavMeshAgent::SetHeight(float v) {
  params_.height = v;
  handle_.SetHeight(v);
}
void NavMeshAgent::SetStoppingDistance(float v) {
  params_.stoppingDistance = v;
  handle_.SetStoppingDistance(v);
}
void NavMeshAgent::SetUpdateRotation(bool on) {
  params_.updateRotation = on;
  handle_.SetUpdateRotation(on);
}
void NavMeshAgent::SetStopped(bool stopped) {
  stopped_ = stopped;
  handle_.SetStopped(stopped);
}

bool NavMeshAgent::SetDestination(Vec3 destination) {
  BeforeStep();  // a teleport this frame counts before the path is asked for
  return handle_.SetDestination(destination);
}

Vec3 NavMeshAgent::destination() const {
  return handle_.valid() ? handle_.destination() : transform()->position();
}

void NavMeshAgent::ResetPath() { handle_.ResetPath(); }

bool NavMeshAgent::Warp(Vec3 position) {
  if (!handle_.valid()) return false;
  const bool placed = handle_.Warp(position);
  WriteTransform();
  return placed;
}

void NavMeshAgent::OnEnable() {
  navigation_ = &NavigationSystem::Of(world());
  handle_ = navigation_->navMesh().AddAgent(transform()->position(), params_,
                                        HeadingOf(transform()->forward()));
  // AddAgent receives only params_, so a stop set while disabled is passed on separately.
  handle_.SetStopped(stopped_);
  navigation_->Register(this);
  WriteTransform();
}

void NavMeshAgent::OnDisable() {
  if (!navigation_) return;
  navigation_->Unregister(this);
  navigation_->navMesh().RemoveAgent(handle_);
  handle_ = {};
  navigation_ = nullptr;
}

void NavMeshAgent::BeforeStep() {
  if (!handle_.valid()) return;
  const Vec3 p = transform()->position();
  // Compares squares to avoid a root: a 0.001 move gives 1e-6, above the 1e-8 limit, and warps the
  // agent.
  if ((p - written_).SqrLength() > kMovedByOthers * kMovedByOthers) {
    handle_.Warp(p);
    // Recorded at once, so that a step following SetDestination in the same frame does not warp
    // again.
    written_ = p;
  }
  if (!params_.updateRotation) handle_.SetHeading(HeadingOf(transform()->forward()));
}

void NavMeshAgent::AfterStep() { WriteTransform(); }

void NavMeshAgent::WriteTransform() {
  if (!handle_.valid()) return;
  if (handle_.isOnNavMesh()) transform()->SetPosition(handle_.position());
  if (params_.updateRotation) transform()->SetRotation(Quat::Euler(0, handle_.heading(), 0));
  // Read back from the transform because off the surface no position was written; BeforeStep must
  // compare with what the transform really holds.
  written_ = transform()->position();
}

}  // namespace cubby
