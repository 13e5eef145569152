// Shipped levels on their baked navigation data: loading through the cache, and agents walking
// from the start to every hide point.
#include <gtest/gtest.h>

#include "engine/navigation/NavMeshWorld.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/scene/World.h"
#include "game/level/CharacterPoints.h"
#include "game/level/LevelBuilder.h"
#include "game/level/LevelController.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelLoader.h"

namespace cubby::game {
namespace {

// Follows navigation data from the loader, through the level template, into a world where agents
// walk on it. LevelLoader::Load takes a file and a cache and returns the level data, its
// navigation data and a template. Instantiating that template adds the data to the world's
// navigation, and destroying the instance removes it again. The last test skips the scene
// altogether and adds the loaded data to a bare NavMeshWorld. Each test has a cache of its own, so
// no bake carries over from one to another.
TEST(LevelLoaderTest, SecondLoadComesFromTheCacheAndInstancesCarryTheData) {
  NavMeshCache cache;  // memory only
  std::string file = LevelFile::ShippedFiles().at(0);
  LoadedLevel first = LevelLoader::Load(file, cache);
  ASSERT_TRUE(first.ok);
  ASSERT_NE(first.navigationData, nullptr);
  LoadedLevel second = LevelLoader::Load(file, cache);
  // Compares pointers, so an equal result baked a second time would fail.
  EXPECT_EQ(second.navigationData, first.navigationData) << "the warm load reuses the bake";

  World world;
  GameObject* root = world.Instantiate(first.levelTemplate);
  auto* level = root->GetComponent<LevelController>();
  ASSERT_NE(level, nullptr);
  // The instance refers to the same navigation data and level data that the loader returned, not
  // to copies.
  EXPECT_EQ(level->navigationData, first.navigationData);
  EXPECT_EQ(level->data, first.data);
}

TEST(LevelControllerTest, ALevelKeepsItsNavigationDataInItsWorldWhileItExists) {
  NavMeshCache cache;
  LoadedLevel loaded = LevelLoader::Load(LevelFile::ShippedFiles().at(0), cache);
  ASSERT_NE(loaded.navigationData, nullptr);
  World world;
  NavMeshWorld& navigation = NavigationSystem::Of(world).navMesh();

  GameObject* first = world.Instantiate(loaded.levelTemplate);
  GameObject* second = world.Instantiate(loaded.levelTemplate);
  // Read before the level is destroyed, since the component that holds the handle goes with it.
  const NavDataHandle firstData = first->GetComponent<LevelController>()->navigationHandle();
  EXPECT_TRUE(navigation.HasData(firstData));
  // Two instances of one template each add data of their own, although both come from the same
  // bake.
  EXPECT_EQ(navigation.dataCount(), 2);
  NavHit hit;
  EXPECT_TRUE(navigation.SamplePosition(loaded.data->hidePoints.at(0), 0.5f, &hit));

  world.Destroy(first);
  // No tick runs between Destroy and this check, so the data has to go at once and not at the end
  // of a frame.
  EXPECT_FALSE(navigation.HasData(firstData)) << "a destroyed level takes its data along";
  EXPECT_EQ(navigation.dataCount(), 1);
  world.Destroy(second);
  EXPECT_EQ(navigation.dataCount(), 0);
  // The same query succeeded above while the levels existed, so the miss comes from the removed
  // data.
  EXPECT_FALSE(navigation.SamplePosition(loaded.data->hidePoints.at(0), 0.5f, &hit));

  // A template made without data (tools that only look at the tree) adds nothing.
  world.Instantiate(LevelBuilder::MakeTemplate(loaded.data));
  EXPECT_EQ(navigation.dataCount(), 0);
}

TEST(LevelLoaderTest, ABadFileGivesTheFallbackRoomWithNavigation) {
  NavMeshCache cache;
  LoadedLevel bad = LevelLoader::Load("no-such-folder/level42.json", cache);
  EXPECT_FALSE(bad.ok);
  ASSERT_EQ(bad.errors.size(), 1u);
  // Loading fails with the file's error, yet the checks below find a room, navigation data and a
  // valid template, so a caller can carry on with the result.
  EXPECT_EQ(bad.errors[0], "level42.json: cannot be read: No such file or directory");
  EXPECT_EQ(bad.data->name, "Fallback");
  EXPECT_NE(bad.navigationData, nullptr);
  EXPECT_TRUE(bad.levelTemplate.Valid());
}

// An agent leaving the player's start point reaches each hide point of every shipped level.
TEST(ShippedLevelNavigationTest, AgentsWalkFromTheStartToEveryHidePoint) {
  NavMeshCache cache;
  for (const std::string& file : LevelFile::ShippedFiles()) {
    LoadedLevel loaded = LevelLoader::Load(file, cache);
    ASSERT_TRUE(loaded.ok) << file;
    ASSERT_NE(loaded.navigationData, nullptr) << file;
    NavMeshWorld navigation;
    ASSERT_TRUE(navigation.AddData(*loaded.navigationData).valid()) << file;
    // Point 3 lies at 180 degrees, which is startRadius from the centre towards -x.
    Vec3 start =
        CharacterPoints::PointOnCircle(loaded.data->startCenter, loaded.data->startRadius, 3);
    for (size_t i = 0; i < loaded.data->hidePoints.size(); ++i) {
      Vec3 target = loaded.data->hidePoints[i];
      NavAgentHandle agent = navigation.AddAgent(start);
      // Accepting a destination does not yet show that it can be reached; the walk below does.
      ASSERT_TRUE(agent.SetDestination(target)) << file << " hide point " << i;
      // Two simulated minutes at 3.5 m/s cover any of these maps many times over.
      for (int step = 0; step < 1200 && Vec2::Distance(agent.position().XZ(), target.XZ()) > 0.3f;
           ++step)
        navigation.Update(0.1f);
      // The loop also ends when its 1200 steps of 0.1 s run out, so the distance is checked again
      // here. It is measured in the ground plane, so a difference in height between agent and hide
      // point does not count.
      EXPECT_LE(Vec2::Distance(agent.position().XZ(), target.XZ()), 0.3f)
          << file << " hide point " << i << " stopped at (" << agent.position().x << ", "
          << agent.position().z << ")";
      // Removed before the next agent is added, so each one walks alone.
      navigation.RemoveAgent(agent);
    }
  }
}

}  // namespace
}  // namespace cubby::game
