// Agent operations: each finds the agent's record (or reads the defaults for a stale handle) and
// reads or steers the crowd agent behind it.
#include "engine/navigation/NavAgentHandle.h"

#include <cstring>

#include "engine/navigation/NavMeshWorld_internal.h"

namespace cubby {
namespace {

// Each call looks its record up again by slot and generation, so a stale handle ends in a default
// value or does nothing. Setting changes go through SetParams, which stores the whole block and
// passes the record to PushParams; state reads combine the record's flags with the crowd agent's
// targetState. A negative crowdIndex means the record has no crowd agent at present, so it is
// tested before the index is used. ResetPath and SetVelocity change the motion directly and end
// with Touch and Recheck.
bool Pending(unsigned char s) {
  return s == DT_CROWDAGENT_TARGET_REQUESTING || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace

bool NavAgentHandle::valid() const {
  return system_ && system_->impl().Agent(slot_, generation_) != nullptr;
}

namespace {
// Lives as long as the program, so params() can return a reference to it when there is no record.
const NavAgentParams kNoParams{};
}

// The reference points into the record itself, so it shows later changes and must not be kept past
// the agent's removal; copy it to hold on to the values.
const NavAgentParams& NavAgentHandle::params() const {
  const NavAgentRecord* a = system_ ? system_->impl().Agent(slot_, generation_) : nullptr;
  return a ? a->params : kNoParams;
}

void NavAgentHandle::SetParams(const NavAgentParams& params) {
  if (!system_) return;
  if (NavAgentRecord* a = system_->impl().Agent(slot_, generation_)) {
    a->params = params;
    system_->impl().PushParams(*a);
  }
}

namespace {
// Changes one setting of the agent behind h.
template <typename T>
void SetOne(NavAgentHandle& h, T NavAgentParams::*field, T value) {
  // A copy, because params() gives read-only access. With a stale handle the copy holds the
  // defaults, and SetParams then drops it.
  NavAgentParams p = h.params();
  p.*field = value;
  h.SetParams(p);
}
}  // namespace

void NavAgentHandle::SetSpeed(float v) { SetOne(*this, &NavAgentParams::speed, v); }
void NavAgentHandle::SetAcceleration(float v) { SetOne(*this, &NavAgentParams::acceleration, v); }
void NavAgentHandle::SetAngularSpeed(float v) { SetOne(*this, &NavAgentParams::angularSpeed, v); }
void NavAgentHandle::SetRadius(float v) { SetOne(*this, &NavAgentParams::radius, v); }
void NavAgentHandle::SetHeight(float v) { SetOne(*this, &NavAgentParams::height, v); }
void NavAgentHandle::SetStoppingDistance(float v) {
  SetOne(*this, &NavAgentParams::stoppingDistance, v);
}
void NavAgentHandle::SetUpdateRotation(bool v) {
  SetOne(*this, &NavAgentParams::updateRotation, v);
}

bool NavAgentHandle::SetDestination(Vec3 destination) {
  if (!system_) return false;
  NavAgentRecord* a = system_->impl().Agent(slot_, generation_);
  if (!a || a->crowdIndex < 0) return false;
  a->hasDestination = true;
  a->destination = destination;
  a->remainingTick = ~0ull;
  // RequestTarget is handed only the record, so the destination has to be stored there first.
  return system_->impl().RequestTarget(*a);
}

Vec3 NavAgentHandle::destination() const {
  const NavAgentRecord* a = system_ ? system_->impl().Agent(slot_, generation_) : nullptr;
  if (!a) return {};
  // A failed destination reads as none: with (5, 0, 5) asked for and destinationFailed set, the
  // result is the agent's position although hasDestination is still true.
  return a->hasDestination && !a->destinationFailed ? a->destination : a->position;
}

void NavAgentHandle::ResetPath() {
  if (!system_) return;
  NavAgentRecord* a = system_->impl().Agent(slot_, generation_);
  if (!a) return;
  a->hasDestination = false;
  a->destinationFailed = false;
  // The crowd has a target to reset only for a placed agent; the flags above are cleared either
  // way, so an agent off the surface forgets its destination too.
  if (a->crowdIndex >= 0) system_->impl().crowd->resetMoveTarget(a->crowdIndex);
  system_->impl().Touch();
  system_->impl().Recheck(*a);
}

bool NavAgentHandle::isStopped() const {
  const NavAgentRecord* a = system_ ? system_->impl().Agent(slot_, generation_) : nullptr;
  return a && a->stopped;
}

void NavAgentHandle::SetStopped(bool stopped) {
  if (!system_) return;
  if (NavAgentRecord* a = system_->impl().Agent(slot_, generation_)) {
    // The flag is kept beside params, not in it, so SetParams never changes it, and the
    // destination is left alone here.
    a->stopped = stopped;
    system_->impl().PushParams(*a);
  }
}

bool NavAgentHandle::pathPending() const {
  const NavAgentRecord* a = system_ ? system_->impl().Agent(slot_, generation_) : nullptr;
  if (!a || !a->hasDestination || a->crowdIndex < 0) return false;
  return Pending(system_->impl().crowd->getAgent(a->crowdIndex)->targetState);
}

bool NavAgentHandle::hasPath() const {
  const NavAgentRecord* a = system_ ? system_->impl().Agent(slot_, generation_) : nullptr;
  if (!a || !a->hasDestination || a->crowdIndex < 0) return false;
  const dtCrowdAgent* ag = system_->impl().crowd->getAgent(a->crowdIndex);
  const unsigned char s = ag->targetState;
  // TARGET_REQUESTING is left out, though Pending counts it: in that state pathPending() is true
  // and hasPath() false. In the two waiting states both can be true, as the corridor may already
  // hold polygons to walk.
  return (s == DT_CROWDAGENT_TARGET_VALID || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
          s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH) &&
         ag->corridor.getPathCount() > 0;
}

NavPathStatus NavAgentHandle::pathStatus() const {
  if (!hasPath()) return NavPathStatus::Invalid;
  // No null or index checks are needed from here on: hasPath() returning true has already shown
  // that the system, the record and the crowd agent exist.
  const NavAgentRecord* a = system_->impl().Agent(slot_, generation_);
  const dtCrowdAgent* ag = system_->impl().crowd->getAgent(a->crowdIndex);
  // Groups as (partial or pending) ? Partial : Complete. An agent waiting for its path with four
  // polygons in its corridor has a path, but reads Partial until the wait ends.
  return ag->partial || pathPending() ? NavPathStatus::Partial : NavPathStatus::Complete;
}

float NavAgentHandle::remainingDistance() const {
  if (!system_) return 0.0f;
  NavAgentRecord* a = system_->impl().Agent(slot_, generation_);
  return a ? system_->impl().Remaining(*a) : 0.0f;
}

Vec3 NavAgentHandle::velocity() const {
  const NavAgentRecord* a = system_ ? system_->impl().Agent(slot_, generation_) : nullptr;
  if (!a || a->crowdIndex < 0) return {};
  return V3(system_->impl().crowd->getAgent(a->crowdIndex)->vel);
}

void NavAgentHandle::SetVelocity(Vec3 velocity) {
  if (!system_) return;
  NavAgentRecord* a = system_->impl().Agent(slot_, generation_);
  if (!a || a->crowdIndex < 0) return;
  dtCrowdAgent* ag = system_->impl().crowd->getEditableAgent(a->crowdIndex);
  ag->vel[0] = velocity.x;
  ag->vel[1] = velocity.y;
  ag->vel[2] = velocity.z;
  // The steering result of the last update is dropped too, so nothing of the old motion is
  // carried into the next one.
  std::memcpy(ag->nvel, ag->vel, sizeof ag->vel);
  system_->impl().Touch();
  system_->impl().Recheck(*a);
}

Vec3 NavAgentHandle::position() const {
  const NavAgentRecord* a = system_ ? system_->impl().Agent(slot_, generation_) : nullptr;
  return a ? a->position : Vec3{};
}

float NavAgentHandle::heading() const {
  const NavAgentRecord* a = system_ ? system_->impl().Agent(slot_, generation_) : nullptr;
  return a ? a->heading : 0.0f;
}

void NavAgentHandle::SetHeading(float degrees) {
  if (!system_) return;
  if (NavAgentRecord* a = system_->impl().Agent(slot_, generation_))
    a->heading = Repeat360(degrees);
}

bool NavAgentHandle::isOnNavMesh() const {
  const NavAgentRecord* a = system_ ? system_->impl().Agent(slot_, generation_) : nullptr;
  return a && a->crowdIndex >= 0;
}

bool NavAgentHandle::Warp(Vec3 position) {
  if (!system_) return false;
  NavAgentRecord* a = system_->impl().Agent(slot_, generation_);
  if (!a) return false;
  // The order matters: the record leaves the crowd, takes the new position, and only then is
  // placed again, since Place learns the position from the record.
  system_->impl().Unplace(*a);
  a->position = position;
  return system_->impl().Place(*a);
}

}  // namespace cubby
