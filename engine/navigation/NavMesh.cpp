// The current world's navigation calls.
#include "engine/navigation/NavMesh.h"

#include "engine/navigation/NavigationService.h"
#include "engine/scene/World.h"

namespace cubby {

NavMeshSystem& NavMesh::SystemOf(World& world) { return NavigationService::Of(world).system(); }

NavDataHandle NavMesh::AddNavMeshData(const NavMeshData& data) {
  return SystemOf(World::Current()).AddData(data);
}
bool NavMesh::RemoveNavMeshData(NavDataHandle handle) {
  return SystemOf(World::Current()).RemoveData(handle);
}
bool NavMesh::SamplePosition(Vec3 point, float maxDistance, NavHit* hit) {
  return SystemOf(World::Current()).SamplePosition(point, maxDistance, hit);
}
bool NavMesh::CalculatePath(Vec3 from, Vec3 to, NavPath& path) {
  return SystemOf(World::Current()).CalculatePath(from, to, path);
}
bool NavMesh::Raycast(Vec3 from, Vec3 to, NavHit* hit) {
  return SystemOf(World::Current()).Raycast(from, to, hit);
}

}  // namespace cubby
