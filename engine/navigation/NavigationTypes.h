// Plain value types shared by the navigation bake, the navigation system and its agents.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/math/Math.h"

namespace cubby {

// A box of level geometry: centre, full size, and a turn about the vertical axis in degrees
// (clockwise seen from above, like every heading in the engine).
struct NavBox {
  Vec3 center{};
  Vec3 size{1, 1, 1};
  float yawDegrees = 0.0f;
};

// How the bake splits the walkable area into regions before making polygons. Monotone is the
// fastest and keeps narrow doorways open; Layers gives tidier polygons on overlapping floors;
// Watershed gives the best-shaped polygons but is the slowest.
enum class NavRegionMode : uint8_t { Monotone = 0, Layers = 1, Watershed = 2 };

// Bake settings. The defaults suit the game's characters: radius 0.1 m, and a 0.05 m cell, fine
// enough that a 0.8 m doorway stays open after the walls are grown by the radius.
struct NavBuildSettings {
  float agentRadius = 0.1f;
  float agentHeight = 1.8f;
  // Highest step an agent walks up.
  float agentMaxClimb = 0.2f;
  // Steepest walkable slope in degrees.
  float agentMaxSlope = 45.0f;
  // Horizontal and vertical voxel size of the bake.
  float cellSize = 0.05f;
  // The surface stands within half a cell height of the floor, so this is kept small.
  float cellHeight = 0.02f;
  NavRegionMode regionMode = NavRegionMode::Monotone;
  // Islands smaller than this (square metres) are dropped; regions smaller than mergeArea are
  // merged into a neighbour.
  float minRegionArea = 0.1f;
  float mergeRegionArea = 1.0f;
  // Longest polygon edge along a wall (metres) and how far a simplified outline may stray from
  // the voxel outline (in cells).
  float maxEdgeLength = 12.0f;
  float maxEdgeError = 1.3f;
};

// A point on the navigation surface.
struct NavHit {
  Vec3 position{};
  float distance = 0.0f;
  // Set by Raycast: the wall normal where the ray stopped (zero when it reached its end).
  Vec3 normal{};
  bool hit = false;
};

enum class NavPathStatus : uint8_t {
  // The path reaches the target.
  Complete,
  // The target cannot be reached; the path ends at the reachable point nearest to it.
  Partial,
  // No path: a point is off the navigation surface, or there is no data.
  Invalid,
};

struct NavPath {
  NavPathStatus status = NavPathStatus::Invalid;
  // The turning points from start to end, both included.
  std::vector<Vec3> corners;
  // Length along the corners.
  float Length() const {
    float l = 0;
    for (size_t i = 1; i < corners.size(); ++i) l += Vec3::Distance(corners[i - 1], corners[i]);
    return l;
  }
};

// Identifies navigation data added to a NavMeshWorld; id 0 is "none".
struct NavDataHandle {
  uint32_t id = 0;
  bool valid() const { return id != 0; }
  bool operator==(const NavDataHandle&) const = default;
};

// Settings of a new agent. These defaults are what a newly added agent gets when the caller sets
// nothing: a brisk walk that turns in about a second and a half and reaches full speed in under
// half a second, stopping exactly on its destination.
struct NavAgentParams {
  float speed = 3.5f;           // top speed, m/s
  float acceleration = 8.0f;    // m/s^2, also the braking rate
  float angularSpeed = 120.0f;  // turning speed of the reported rotation, degrees/s
  float radius = 0.1f;          // for avoiding other agents; the walls keep the baked radius
  float height = 1.8f;
  float stoppingDistance = 0.0f;  // the agent brakes once this close to its destination
  bool updateRotation = true;     // turn the reported rotation towards the motion
};

inline constexpr float kNavInfinity = std::numeric_limits<float>::infinity();

}  // namespace cubby
