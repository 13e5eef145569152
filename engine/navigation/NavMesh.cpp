// The current world's navigation calls.
#include "engine/navigation/NavMesh.h"

#include "engine/navigation/NavigationSystem.h"
#include "engine/scene/World.h"

namespace cubby {

// Each static call is forwarded to the navigation of whichever world is current at that moment,
// and nothing is remembered between calls. A handle from AddNavMeshData is therefore looked for
// only in the world that is current when RemoveNavMeshData runs.
NavMeshWorld& NavMesh::WorldOf(World& world) { return NavigationSystem::Of(world).navMesh(); }

NavDataHandle NavMesh::AddNavMeshData(const NavMeshData& data) {
  return WorldOf(World::Current()).AddData(data);
}
bool NavMesh::RemoveNavMeshData(NavDataHandle handle) {
  return WorldOf(World::Current()).RemoveData(handle);
}
bool NavMesh::SamplePosition(Vec3 point, float maxDistance, NavHit* hit) {
  return WorldOf(World::Current()).SamplePosition(point, maxDistance, hit);
}
bool NavMesh::CalculatePath(Vec3 from, Vec3 to, NavPath& path) {
  return WorldOf(World::Current()).CalculatePath(from, to, path);
}
bool NavMesh::Raycast(Vec3 from, Vec3 to, NavHit* hit) {
  return WorldOf(World::Current()).Raycast(from, to, hit);
}

}  // namespace cubby
