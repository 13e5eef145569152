// The per-world bake cache.
#include "engine/navigation/NavMeshCacheSystem.h"

#include <utility>

#include "engine/platform/DataFolder.h"

namespace cubby {

// Sets up one world's bake cache in its data folder and replaces it whole when the folder changes.
NavMeshCacheSystem::NavMeshCacheSystem(World& world)
    : WorldSystem(world), cache_(world.Service<DataFolder>().File("navcache")) {}

void NavMeshCacheSystem::SetFolder(std::string folder) {
  if (folder == cache_.folder()) return;
  // Results already handed out survive this through their shared pointers.
  cache_ = NavMeshCache(std::move(folder));
}

}  // namespace cubby
