// The bake cache of one World: levels loaded into the world take their navigation data from it,
// so a level loaded again (a replay, a scene reload) is not baked again.
#pragma once

#include <string>

#include "engine/navigation/NavMeshCache.h"
#include "engine/scene/WorldSystem.h"

namespace cubby {

class NavMeshCacheSystem : public WorldSystem<NavMeshCacheSystem> {
 public:
  // Made by the World on first use, on navcache/ in the world's data folder (the session's
  // DataFolder service); nothing touches the disk until a bake is written.
  explicit NavMeshCacheSystem(World& world);

  // Moves the cache to another folder (tools and tests). Changing the folder starts a fresh
  // cache on it, so data baked for one folder is never written to or read from another;
  // setting the same folder again keeps what is in memory. An empty folder keeps the cache in
  // memory only.
  void SetFolder(std::string folder);
  const std::string& folder() const { return cache_.folder(); }

  NavMeshCache& cache() { return cache_; }

 private:
  NavMeshCache cache_;
};

}  // namespace cubby
