// The navigation data of one world (owned by its NavigationSystem): the data added at run time (by
// handle), path and surface queries over it, and the crowd of agents that walk on it.
#pragma once

#include <memory>

#include "engine/navigation/NavAgentHandle.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavigationTypes.h"

namespace cubby {

class NavMeshWorld {
 public:
  struct Config {
    // Agents the crowd holds at once (the 700-agent benchmark fits).
    int maxAgents = 1024;
    // Crowd slots made at first. Detour walks every slot on each update, so the crowd starts
    // at about a level's characters and doubles (up to maxAgents) when an agent finds it full;
    // the agents already in move over with their paths and motion.
    int initialAgents = 8;
    // Largest agent radius; bigger requests are clamped to it.
    float maxAgentRadius = 1.0f;
    // Pieces of navigation data that can be added at once.
    int maxData = 32;
    // How far (in every direction) a new or warped agent, or a destination, may lie from the
    // navigation surface and still be moved onto it.
    float snapDistance = 2.0f;
  };

  NavMeshWorld();
  explicit NavMeshWorld(const Config& config);
  ~NavMeshWorld();
  NavMeshWorld(const NavMeshWorld&) = delete;
  NavMeshWorld& operator=(const NavMeshWorld&) = delete;

  // ---- data ---------------------------------------------------------------------------------

  // Adds baked data; its surface is walkable until removed. The system keeps a copy, so data may
  // be dropped by the caller. Returns an invalid handle, with a warning, for empty or damaged
  // data or when maxData pieces are already in. Agents waiting off the surface are placed on the
  // new surface when they are near it.
  NavDataHandle AddData(const NavMeshData& data);
  // Removes data by its handle. Agents standing on it move to other data under them or wait off
  // the surface. Returns false for a handle that is not (or no longer) in.
  bool RemoveData(NavDataHandle handle);
  bool HasData(NavDataHandle handle) const;
  int dataCount() const;
  // The smallest box holding every vertex of the surface's polygons, over all data added. False
  // (min and max untouched) when no data with vertices is in.
  bool VertexBounds(Vec3* min, Vec3* max) const;

  // ---- queries (any time; they see the data added so far) -----------------------------------

  // The nearest point of the surface within maxDistance of point. False when there is none.
  bool SamplePosition(Vec3 point, float maxDistance, NavHit* hit) const;
  // The path from one point to another. Both are first moved to the surface (within
  // snapDistance); the status says whether it reaches to. Returns path.status != Invalid.
  bool CalculatePath(Vec3 from, Vec3 to, NavPath& path) const;
  // Walks a straight line over the surface from from towards to. Returns true and fills hit
  // (where it stopped, the wall normal) when an edge of the surface blocks it; false when the
  // line reaches to (hit then holds to's projection) or from is off the surface (hit untouched).
  bool Raycast(Vec3 from, Vec3 to, NavHit* hit) const;

  // ---- agents -------------------------------------------------------------------------------

  // Adds an agent at position (moved onto the nearest surface within snapDistance), facing
  // headingDegrees. An agent with no surface near it is kept and waits off the surface (a
  // warning is logged) until data arrives under it or it is warped. Returns an invalid handle
  // only when the crowd is full.
  NavAgentHandle AddAgent(Vec3 position, const NavAgentParams& params = {},
                          float headingDegrees = 0.0f);
  // Removes the agent; the handle (and every copy of it) reads invalid afterwards.
  void RemoveAgent(NavAgentHandle handle);
  int agentCount() const;

  // Advances every agent by dt seconds of game time: path requests, steering, avoidance, moving,
  // turning. Called once per frame (by the world's navigation service after the components'
  // updates). dt <= 0 does nothing. While the crowd is at rest (the last update moved no agent,
  // none has speed or a path request in flight, and nothing was changed since), Detour's update
  // is skipped: it would change nothing.
  void Update(float dt);
  // Counts Update calls; agents cache their remaining distance per tick.
  uint64_t tickCount() const;
  // Slots in the crowd now (grows with the agents placed, up to Config::maxAgents).
  int crowdCapacity() const;
  // Updates that ran Detour's crowd step (the others found the crowd at rest).
  uint64_t crowdSteps() const;
  // Times the crowd was rebuilt with its agents in slot order by where they stand (crowds of 64
  // agents or more, when the order has drifted; the agents keep their paths and motion).
  uint64_t crowdReorders() const;

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace cubby
