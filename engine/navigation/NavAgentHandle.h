// A handle to one agent of a NavMeshWorld's crowd: its settings, its destination and the state
// a character reads to drive its animation and its own decisions.
#pragma once

#include <cstdint>

#include "engine/navigation/NavigationTypes.h"

namespace cubby {

class NavMeshWorld;

// Copyable; every copy names the same agent. Once the agent is removed (or its system is gone
// through RemoveAgent) valid() reads false, getters return their defaults and setters do nothing.
// Using a handle after its system was destroyed is a programmer error.
class NavAgentHandle {
 public:
  NavAgentHandle() = default;
  bool valid() const;

  // ---- settings (defaults in NavAgentParams) ---------------------------------------------
  const NavAgentParams& params() const;
  void SetParams(const NavAgentParams& params);
  float speed() const { return params().speed; }
  void SetSpeed(float metresPerSecond);
  float acceleration() const { return params().acceleration; }
  void SetAcceleration(float metresPerSecond2);
  float angularSpeed() const { return params().angularSpeed; }
  void SetAngularSpeed(float degreesPerSecond);
  float radius() const { return params().radius; }
  void SetRadius(float metres);
  float height() const { return params().height; }
  void SetHeight(float metres);
  float stoppingDistance() const { return params().stoppingDistance; }
  void SetStoppingDistance(float metres);
  bool updateRotation() const { return params().updateRotation; }
  void SetUpdateRotation(bool on);

  // ---- destination -----------------------------------------------------------------------
  // Asks for a path to destination (moved onto the surface within the system's snapDistance).
  // The path is computed during the next updates (pathPending until then). Returns false, and
  // clears the current path, when the agent is off the surface or destination is far from it.
  bool SetDestination(Vec3 destination);
  // The destination asked for last (on the surface), or the agent's position when it has none.
  Vec3 destination() const;
  // Drops the destination and the path; the agent brakes to a halt.
  void ResetPath();

  // A stopped agent keeps its destination and path but brakes (at its acceleration) and stays;
  // clearing the flag walks on along the same path.
  bool isStopped() const;
  void SetStopped(bool stopped);

  // ---- state -----------------------------------------------------------------------------
  // True from SetDestination until the path is computed.
  bool pathPending() const;
  // True while the agent has a path to follow (complete or partial).
  bool hasPath() const;
  // Whether the current path reaches the destination.
  NavPathStatus pathStatus() const;
  // Distance along the path to its end: 0 without a destination (or when no path could be
  // found), infinity while the path is pending, when off the surface, or when the path turns
  // too often to measure. The agent walks every path it has to its end, partial paths and ends
  // on the surface's edge included, so this falls to 0 (within the stopping distance and a
  // few millimetres of braking) where the walk ends. An end held by another agent standing on
  // it counts as reached once the agent touches that one: it reads 0 there and the agent stays.
  // Other agents standing in the way before the end (not on it) hold the agent up for as long
  // as they stand there.
  float remainingDistance() const;
  // The agent's velocity; setting it (typically to zero) replaces the current velocity, from
  // which the agent accelerates again unless stopped.
  Vec3 velocity() const;
  void SetVelocity(Vec3 velocity);
  // Where the agent stands and which way it faces (degrees, clockwise from +z): what a component
  // copies to its transform. The heading turns towards the motion at angularSpeed while
  // updateRotation is on; otherwise it stays as last set.
  Vec3 position() const;
  float heading() const;
  void SetHeading(float degrees);
  // False while the agent waits off the surface.
  bool isOnNavMesh() const;
  // Moves the agent to position (onto the surface within snapDistance) without walking, keeping
  // its destination. Returns false, leaving the agent waiting at position, when no surface is
  // near.
  bool Warp(Vec3 position);

 private:
  friend class NavMeshWorld;
  NavAgentHandle(NavMeshWorld* system, uint32_t slot, uint32_t generation)
      : system_(system), slot_(slot), generation_(generation) {}
  NavMeshWorld* system_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace cubby
