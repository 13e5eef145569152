// The per-world bake cache: each world has its own, on its data folder or the folder it was
// last given.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/navigation/NavMeshCacheSystem.h"
#include "engine/platform/DataFolder.h"
#include "engine/scene/World.h"
#include "tests/engine/navigation/NavTestMaps.h"
#include "tests/engine/platform/TempFolder.h"

namespace cubby {
namespace {

constexpr std::string_view kLevelFile = R"({"name":"two rooms"})";

NavCacheSource Load(World& world) {
  return NavMeshCacheSystem::Of(world)
      .cache()
      .Get("two-rooms", kLevelFile, {}, [] { return testing::TwoRooms(); })
      .source;
}

TEST(NavMeshCacheSystem, EachWorldCachesOnItsDataFolderOrTheFolderItWasLastGiven) {
  testing::TempFolder root;
  const std::string first = root.File("first"), second = root.File("second");
  World a, b;
  a.Provide<DataFolder>(std::make_unique<DataFolder>(first));
  EXPECT_EQ(NavMeshCacheSystem::Of(a).folder(), first + "/navcache");
  b.Provide<DataFolder>(std::make_unique<DataFolder>(root.File("unused")));
  NavMeshCacheSystem::Of(b).SetFolder(second);

  EXPECT_EQ(Load(a), NavCacheSource::Baked);
  EXPECT_EQ(Load(a), NavCacheSource::Memory);
  EXPECT_EQ(Load(b), NavCacheSource::Baked) << "another world does not share the memory";
  const std::string file = NavMeshCacheSystem::Of(a).cache().PathFor(kLevelFile, {});
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_TRUE(std::filesystem::exists(NavMeshCacheSystem::Of(b).cache().PathFor(kLevelFile, {})));

  // A new folder is a fresh cache on it: this world now reads what the other one wrote there.
  NavMeshCacheSystem::Of(a).SetFolder(second);
  EXPECT_EQ(Load(a), NavCacheSource::Disk);
  NavMeshCacheSystem::Of(a).SetFolder(second);
  EXPECT_EQ(Load(a), NavCacheSource::Memory) << "the same folder again keeps the memory";
}

}  // namespace
}  // namespace cubby
