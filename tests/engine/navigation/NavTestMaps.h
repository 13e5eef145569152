// Small maps for the navigation tests: two rooms joined by one doorway, with or without a door.
#pragma once

#include <gtest/gtest.h>

#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshWorld.h"

namespace cubby::testing {

enum class Door { None, Open, Closed };

// A 12 m x 6 m floor (top at y = 0) split at x = 0 by a 0.2 m wall, 2 m high, with a doorway of
// doorwayWidth centred on z = 0. The left room is x < 0, the right room x > 0.
inline NavBuildInput TwoRooms(float doorwayWidth = 0.8f, Door door = Door::None) {
  NavBuildInput in;
  in.AddFloor({{0, -0.1f, 0}, {12, 0.2f, 6}});
  const float half = doorwayWidth * 0.5f;
  const float piece = 3.0f - half;
  in.AddObstacle({{0, 1, -(half + piece * 0.5f)}, {0.2f, 2, piece}});
  in.AddObstacle({{0, 1, half + piece * 0.5f}, {0.2f, 2, piece}});
  if (door != Door::None) in.AddDoor({{0, 1, 0}, {0.08f, 2, doorwayWidth}}, door == Door::Open);
  return in;
}

inline std::shared_ptr<NavMeshData> Bake(const NavBuildInput& in, NavBuildSettings s = {}) {
  NavBuildResult r = NavMeshBuilder::Build(in, s);
  EXPECT_TRUE(r.ok()) << r.error;
  return r.data;
}

// The two-room map baked once for the whole test program (a bake takes a while).
inline const NavMeshData& TwoRoomsData() {
  static std::shared_ptr<NavMeshData> data = Bake(TwoRooms());
  return *data;
}

// Runs the system for seconds of 1/60 s frames, or until done() holds; returns whether it did.
template <typename F>
bool RunUntil(NavMeshWorld& nav, float seconds, F done) {
  for (int i = 0; i < int(seconds * 60); ++i) {
    nav.Update(1.0f / 60.0f);
    if (done()) return true;
  }
  return false;
}

}  // namespace cubby::testing
