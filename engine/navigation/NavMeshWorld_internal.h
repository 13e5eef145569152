// Private state of NavMeshWorld and its agents, on Detour; included only by this module's .cpp
// files.
#pragma once

#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <vector>

#include "engine/navigation/NavMeshWorld.h"

namespace cubby {

// One agent's record. Detour's crowd knows nothing of a stopped flag, of agents waiting off the
// surface, or of the distance left to walk: those live here.
struct NavAgentRecord {
  bool alive = false;
  uint32_t generation = 0;
  int crowdIndex = -1;  // -1 while off the surface
  NavAgentParams params;
  Vec3 position{};
  float heading = 0.0f;
  bool stopped = false;
  bool hasDestination = false;
  bool destinationFailed = false;
  Vec3 destination{};
  // What the crowd was last told, to skip needless parameter updates.
  float appliedMaxSpeed = -1.0f;
  bool appliedAvoidance = false;
  uint64_t remainingTick = ~0ull;  // tick the cached remaining distance belongs to
  float remaining = 0.0f;
};

struct NavMeshWorld::Impl {
  explicit Impl(const Config& c);
  ~Impl();

  Config config;
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  dtQueryFilter filter;
  struct DataSlot {
    uint32_t generation = 0;
    dtTileRef tile = 0;  // 0: free
  };
  std::vector<DataSlot> data;
  std::vector<NavAgentRecord> agents;
  std::vector<uint32_t> freeAgents;
  // The record slot of the agent in each crowd slot (-1: free). The pass after each step walks
  // the crowd's slots in order, so it reads Detour's agent records in the order they lie.
  std::vector<int32_t> owners;
  int liveAgents = 0;
  int placedAgents = 0;  // agents in the crowd
  int capacity = 0;      // the crowd's slots
  uint64_t tick = 0;
  uint64_t crowdSteps = 0;
  uint64_t reorders = 0;
  uint64_t orderCheckTick = 0;  // tick from which the slot order is next compared
  // Counts changes to the crowd from outside its update (agents placed, removed, retargeted,
  // re-parameterised, given a velocity; data added or removed), so that an update can tell
  // whether anything happened since the crowd came to rest.
  uint64_t changes = 0;
  uint64_t changesAtRest = ~0ull;  // changes when the last update found the crowd at rest
  float lastDt = 1.0f / 60.0f;

  // The nearest polygon within extents of p, and the nearest point on it.
  dtPolyRef Nearest(Vec3 p, Vec3 extents, Vec3* nearest) const;
  Vec3 SnapExtents() const {
    return {config.snapDistance, config.snapDistance, config.snapDistance};
  }

  NavAgentRecord* Agent(uint32_t slot, uint32_t generation);
  const NavAgentRecord* Agent(uint32_t slot, uint32_t generation) const;
  // A Detour crowd of n slots with our avoidance settings.
  dtCrowd* MakeCrowd(int n) const;
  // Doubles the crowd's slots (up to maxAgents) and moves every placed agent over with its
  // corridor, target and motion; false when already at maxAgents.
  bool GrowCrowd();
  // Moves the placed agents, in the given order, to a new crowd of n slots, each with its
  // corridor, target and motion.
  void Rebuild(int n, const std::vector<NavAgentRecord*>& order);
  // Rebuilds the crowd with its agents in slot order along a curve through space, so that
  // agents standing near one another lie near one another in Detour's records, when the walk
  // through their positions in slot order is much longer than along the curve. True when it did.
  bool ReorderBySpace();
  void Touch() { ++changes; }
  // Puts an off-surface agent on the surface near its position; false when none is near.
  bool Place(NavAgentRecord& a);
  // Takes an agent off the crowd, keeping its record.
  void Unplace(NavAgentRecord& a);
  dtCrowdAgentParams CrowdParams(const NavAgentRecord& a, float maxSpeed, bool avoid) const;
  bool WantsAvoidance(const NavAgentRecord& a) const;
  void PushParams(NavAgentRecord& a);
  // Pushes the agent's parameters when its braking speed or avoidance has changed from what the
  // crowd was last told. Done for every agent after each crowd step, and at once by whatever
  // changes an agent between steps, so that the next step reads them up to date without a pass
  // of its own over the agents.
  void Recheck(NavAgentRecord& a);
  bool RequestTarget(NavAgentRecord& a);
  float EffectiveSpeed(const NavAgentRecord& a) const;
  // True when another agent stands (neither moving nor wanting to) on the end of the agent's
  // path, closer to it than their two radii, and the agent already touches it: the agent is as
  // near the end as it can get, and its walk is over.
  bool HeldOffEnd(const dtCrowdAgent& ag) const;
  float Remaining(NavAgentRecord& a);
};

// A Vec3 as the float[3] Detour takes.
struct F3 {
  float v[3];
  explicit F3(Vec3 p) : v{p.x, p.y, p.z} {}
  operator const float*() const { return v; }
};
inline Vec3 V3(const float* f) { return {f[0], f[1], f[2]}; }

}  // namespace cubby
