// The navigation calls of the running World (World::Current()): adding and removing baked data
// and the surface and path queries, for engine code and tests. Components use their own world's:
// NavMesh::WorldOf(world()).SamplePosition(...).
#pragma once

#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavigationTypes.h"

namespace cubby {

class NavMeshWorld;
class World;

class NavMesh {
 public:
  // Adds data to the current world's navigation (a level at load); see NavMeshWorld::AddData.
  static NavDataHandle AddNavMeshData(const NavMeshData& data);
  // Removes it again (a level cleared); false for a handle not in.
  static bool RemoveNavMeshData(NavDataHandle handle);

  static bool SamplePosition(Vec3 point, float maxDistance, NavHit* hit);
  static bool CalculatePath(Vec3 from, Vec3 to, NavPath& path);
  static bool Raycast(Vec3 from, Vec3 to, NavHit* hit);

  // The navigation data and queries of a world.
  static NavMeshWorld& WorldOf(World& world);
};

}  // namespace cubby
