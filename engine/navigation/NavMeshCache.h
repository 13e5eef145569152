// Keeps baked navigation data so that a level already baked loads in milliseconds: in memory
// per key (a level template's name) and on disk in a folder, keyed by a hash of the level file
// and the bake settings.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/navigation/NavMeshBuilder.h"

namespace cubby {

enum class NavCacheSource : uint8_t { Memory, Disk, Baked, Failed };

struct NavCacheResult {
  // Null only when the bake failed (source Failed); a warning was logged.
  std::shared_ptr<const NavMeshData> data;
  NavCacheSource source = NavCacheSource::Failed;
};

class NavMeshCache {
 public:
  // folder: where baked data is written and looked for (created on demand); empty keeps the
  // cache in memory only. The game passes a folder inside its data folder.
  explicit NavMeshCache(std::string folder = {});

  // The navigation data of a level. key names the level (a template name); levelFile is the
  // exact content of the level's file, whose hash with the settings keys the data on disk.
  // Looks in memory under key (and the same hash), then on disk, and only then calls makeInput
  // and bakes, storing the result in both. A cache file that is unreadable, corrupt or of
  // another version is ignored with a warning and replaced by a fresh bake.
  NavCacheResult Get(std::string_view key, std::string_view levelFile,
                     const NavBuildSettings& settings,
                     const std::function<NavBuildInput()>& makeInput);

  // The file a level with this content and these settings is cached in ("" without a folder).
  std::string PathFor(std::string_view levelFile, const NavBuildSettings& settings) const;
  static uint64_t HashOf(std::string_view levelFile, const NavBuildSettings& settings);

  // Forgets the in-memory entries (the disk files stay).
  void ClearMemory() { memory_.clear(); }
  const std::string& folder() const { return folder_; }

 private:
  struct Entry {
    uint64_t hash;
    std::shared_ptr<const NavMeshData> data;
  };
  std::string folder_;
  std::map<std::string, Entry, std::less<>> memory_;
};

}  // namespace cubby
