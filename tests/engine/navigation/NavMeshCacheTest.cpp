// The bake cache in memory and on disk, and the damage checks of stored navigation data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/log/Log.h"
#include "engine/navigation/NavMeshCache.h"
#include "engine/navigation/NavMeshWorld.h"
#include "tests/engine/navigation/CraftedTile.h"
#include "tests/engine/navigation/NavTestMaps.h"
#include "tests/engine/platform/TempFolder.h"

namespace cubby {
namespace {

// To the cache this is only text that identifies the level. The doorway value in it is not parsed
// here, as the geometry comes from the callback.
constexpr std::string_view kLevelFile = R"({"name":"two rooms","doorway":0.8})";

// Each test gets its own temporary folder and a bake counter starting at zero, so no stored file
// or count carries over from another test.
class NavMeshCacheTest : public ::testing::Test {
 protected:
  NavCacheResult Get(NavMeshCache& cache, std::string_view file = kLevelFile,
                     NavBuildSettings settings = {}) {
    // The callback runs only when the cache asks for geometry, so bakes_ counts real builds and
    // stays put on a memory or disk hit.
    return cache.Get("two-rooms", file, settings, [this] {
      ++bakes_;
      return testing::TwoRooms();
    });
  }
  static std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
    // Truncating matters when the new bytes are shorter than the old file: a leftover tail would
    // change what the damage cases test.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  testing::TempFolder folder_;
  int bakes_ = 0;
};

TEST_F(NavMeshCacheTest, SecondLoadComesFromMemoryAndANewRunFromDisk) {
  NavMeshCache cache(folder_.path() + "/navmesh");
  NavCacheResult first = Get(cache);
  ASSERT_TRUE(first.data);
  EXPECT_EQ(first.source, NavCacheSource::Baked);
  EXPECT_TRUE(std::filesystem::exists(cache.PathFor(kLevelFile, {})));

  NavCacheResult again = Get(cache);
  EXPECT_EQ(again.source, NavCacheSource::Memory);
  EXPECT_EQ(again.data, first.data);

  // A second cache object on the same folder stands for a new run: its memory is empty, so only
  // the file can answer.
  NavMeshCache nextRun(folder_.path() + "/navmesh");
  NavCacheResult fromDisk = Get(nextRun);
  ASSERT_TRUE(fromDisk.data);
  EXPECT_EQ(fromDisk.source, NavCacheSource::Disk);
  EXPECT_EQ(fromDisk.data->bytes(), first.data->bytes());
  EXPECT_EQ(bakes_, 1) << "the geometry is not even built for a cached level";

  NavMeshWorld nav;
  nav.AddData(*fromDisk.data);
  NavPath path;
  EXPECT_TRUE(nav.CalculatePath({-4, 0, 0}, {4, 0, 0}, path));
  EXPECT_EQ(path.status, NavPathStatus::Complete);
}

TEST_F(NavMeshCacheTest, ChangedLevelFileOrSettingsBakeAgain) {
  NavMeshCache cache(folder_.path());
  NavBuildSettings coarse;
  coarse.cellSize = 0.1f;
  EXPECT_EQ(Get(cache).source, NavCacheSource::Baked);
  // The callback still returns the same rooms; the changed text alone has to cause the bake.
  EXPECT_EQ(Get(cache, R"({"name":"two rooms","doorway":0.9})").source, NavCacheSource::Baked);
  EXPECT_EQ(Get(cache, kLevelFile, coarse).source, NavCacheSource::Baked);
  EXPECT_EQ(bakes_, 3);
  // Settings are part of the file name too, so bakes with different cell sizes do not overwrite
  // each other.
  EXPECT_NE(cache.PathFor(kLevelFile, {}), cache.PathFor(kLevelFile, coarse));
}

TEST_F(NavMeshCacheTest, DamagedCacheFileIsIgnoredAndReplaced) {
  NavMeshCache writer(folder_.path());
  ASSERT_TRUE(Get(writer).data);
  const std::string path = writer.PathFor(kLevelFile, {});
  const std::vector<uint8_t> good = ReadAll(path);
  // Makes sure the offsets edited below, byte 4 and the middle, lie inside the file.
  ASSERT_GT(good.size(), 100u);

  std::vector<uint8_t> flipped = good;
  // XOR with a nonzero mask always changes the byte, whatever the bake stored there.
  flipped[good.size() / 2] ^= 0x5a;
  std::vector<uint8_t> otherVersion = good;
  otherVersion[4] ^= 1;
  // A link count 2^30 too high: its 32-bit byte size wraps back to the real one, and Detour
  // would lay out its link list far past the buffer.
  std::vector<uint8_t> wrappedLinks =
      testing::CraftTile(good, [](testing::TileEdit& e) { e.header.maxLinkCount += 1 << 30; });
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"truncated", std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 2))},
      {"flipped byte", flipped},
      {"other version", otherVersion},
      {"wrapped link count", wrappedLinks},
      {"text", std::vector<uint8_t>{'n', 'o', 't', ' ', 'n', 'a', 'v'}},
  };
  // Every case writes to the same path and opens a fresh cache, whose empty memory forces it to
  // read the damaged file.
  for (const Case& c : cases) {
    WriteAll(path, c.bytes);
    NavMeshCache cache(folder_.path());
    // The log count is shared, so the check is on the difference: exactly one more warning per
    // damaged file.
    int warnings = Log::Count(LogLevel::Warning);
    NavCacheResult r = Get(cache);
    ASSERT_TRUE(r.data) << c.name;
    EXPECT_EQ(r.source, NavCacheSource::Baked) << c.name;
    EXPECT_EQ(Log::Count(LogLevel::Warning), warnings + 1) << c.name;
    // Comparing with the first bake also requires that baking the same input gives the same bytes
    // each time.
    EXPECT_EQ(ReadAll(path), good) << c.name << ": the file is rewritten";
  }
}

TEST_F(NavMeshCacheTest, WithoutAFolderTheCacheIsMemoryOnly) {
  // With no folder there is no file to name, so PathFor gives an empty string and the second load
  // can only come from memory.
  NavMeshCache cache;
  EXPECT_EQ(cache.PathFor(kLevelFile, {}), "");
  EXPECT_EQ(Get(cache).source, NavCacheSource::Baked);
  EXPECT_EQ(Get(cache).source, NavCacheSource::Memory);
}

TEST_F(NavMeshCacheTest, FailedBakeIsReportedAndNotCached) {
  NavMeshCache cache(folder_.path());
  // Input without any floor cannot be baked. The fixture's Get is bypassed because it always
  // supplies the two rooms.
  auto empty = [] { return NavBuildInput{}; };
  NavCacheResult r = cache.Get("empty", "{}", {}, empty);
  EXPECT_EQ(r.source, NavCacheSource::Failed);
  EXPECT_FALSE(r.data);
  EXPECT_FALSE(std::filesystem::exists(cache.PathFor("{}", {})));
}

TEST(NavMeshData, DamagedBytesAreRefusedWithAReason) {
  const std::vector<uint8_t>& good = testing::TwoRoomsData().bytes();
  std::string error;
  ASSERT_TRUE(NavMeshData::FromBytes(good, &error)) << error;
  // One extra byte at the end must be refused as well, so the stored size has to match exactly and
  // not merely be large enough.
  std::vector<uint8_t> padded = good;
  padded.push_back(0);
  std::vector<uint8_t> badMagic = good;
  badMagic[0] ^= 0xff;
  for (const auto& bytes : {std::vector<uint8_t>{}, padded, badMagic,
                            std::vector<uint8_t>(good.begin(), good.begin() + 47)}) {
    // Cleared for each input, so a reason left from the previous one cannot satisfy the check
    // below.
    error.clear();
    EXPECT_FALSE(NavMeshData::FromBytes(bytes, &error));
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace cubby
