// The per-world bake cache.
#include "engine/navigation/NavMeshCacheSystem.h"

#include <utility>

namespace cubby {

NavMeshCacheSystem::NavMeshCacheSystem(World& world) : WorldSystem(world) {}

void NavMeshCacheSystem::SetFolder(std::string folder) {
  if (folder == cache_.folder()) return;
  cache_ = NavMeshCache(std::move(folder));
}

}  // namespace cubby
