// The bake cache of one World: levels loaded into the world take their navigation data from it,
// so a level loaded again (a replay, a scene reload) is not baked again.
#pragma once

#include <string>

#include "engine/navigation/NavMeshCache.h"
#include "engine/scene/WorldSystem.h"

namespace cubby {

class NavMeshCacheSystem : public WorldSystem<NavMeshCacheSystem> {
 public:
  // Made by the World on first use; keeps baked data in memory only until a folder is set.
  explicit NavMeshCacheSystem(World& world);

  // Where baked data is written and looked for (the program passes a folder inside the
  // session's data folder). Changing the folder starts a fresh cache on it, so data baked for
  // one folder is never written to or read from another; setting the same folder again keeps
  // what is in memory. An empty folder keeps the cache in memory only.
  void SetFolder(std::string folder);
  const std::string& folder() const { return cache_.folder(); }

  NavMeshCache& cache() { return cache_; }

 private:
  NavMeshCache cache_;
};

}  // namespace cubby
