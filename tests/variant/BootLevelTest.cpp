// The variant's boot: states from initialise to the menu over a loaded level scene, and the
// level files' reader and check.
#include <gtest/gtest.h>

#include "core/Context.h"
#include "engine/log/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/session/FrameSettings.h"
#include "engine/ui/Text.h"
#include "tests/engine/platform/TempFolder.h"
#include "variant/GameModel.h"
#include "variant/GameStartBehaviour.h"
#include "variant/GameStates.h"
#include "variant/LevelView.h"
#include "variant/MenuHud.h"
#include "variant/VariantLevel.h"
#include "variant/VariantScenes.h"

namespace cubby::variant {
namespace {

// Boots a World on a temporary data folder with three copies of one small room and checks what the
// boot leaves behind: the loaded scenes, the menu, the frame settings and the starting level. The
// fixture writes the level files before each test, MakeWorld stores any saved record and registers
// the scenes, and Boot then loads scene 0 and ticks. A record has to be stored before Boot for it
// to choose the level. The two VariantLevelFile tests use no fixture and look only at the fault
// lists and data that the level reader and check return.
constexpr const char* kRoom = R"({"title":"Tiny","floor":[8,8],"duration":0,
  "walls":[{"center":[0,3.8],"size":[8,0.4]},{"center":[0,-3.8],"size":[8,0.4]}],
  "units":[{"position":[0,-2]},{"position":[2,2]}],"coins":[{"position":[-2,2]}]})";

// Each test holds its world in a local, so the world is destroyed before the folders it reads
// from, which the fixture owns.
class BootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Scene 0 is the boot, so the file number is also the build index: level03.json becomes scene
    // 3, and three files make four scenes.
    for (int i = 1; i <= 3; ++i) {
      std::string name = "level0" + std::to_string(i) + ".json";
      levels.Write(name, kRoom);
      files.push_back(levels.File(name));
    }
  }
  // A world on its own data folder, with the boot and three level scenes registered.
  std::unique_ptr<World> MakeWorld(const std::string& record = "") {
    auto world = std::make_unique<World>();
    world->Provide<DataFolder>(std::make_unique<DataFolder>(data.path()));
    // An empty string means no record here, so this helper cannot store an empty one.
    if (!record.empty()) world->Service<PreferenceStore>().SetString(GameModel::kKey, record);
    RegisterVariantScenes(*world, files);
    return world;
  }
  static GameStartBehaviour* Boot(World& world) {
    world.LoadScene(0);
    // The tests read the boot's results after these three frames, 0.1 s of game time; a boot that
    // needs more frames fails them.
    for (int i = 0; i < 3; ++i) world.Tick(1.0f / 30);
    GameObject* go = world.Find("GameStart");
    // Null when the object or its component is absent, so callers assert on the result before
    // using it.
    return go ? go->GetComponent<GameStartBehaviour>() : nullptr;
  }
  testing::TempFolder data, levels;
  std::vector<std::string> files;
};

TEST_F(BootTest, FirstStartLoadsLevelOneAdditivelyAndShowsTheMenuWithItsLevel) {
  auto world = MakeWorld();
  EXPECT_EQ(world->sceneCountInBuild(), 4);
  GameStartBehaviour* boot = Boot(*world);
  ASSERT_NE(boot, nullptr);
  auto* states = boot->Context()->Get<GameStateManager>();
  ASSERT_NE(states->Current(), nullptr);
  EXPECT_EQ(states->Current()->ConcreteName(), core::TypeNameOf<GameMenuState>());
  std::vector<Scene*> scenes = world->LoadedScenes();
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[0]->buildIndex(), 0);
  EXPECT_EQ(scenes[1]->buildIndex(), 1);
  EXPECT_EQ(world->activeScene(), scenes[1]);
  EXPECT_EQ(boot->Context()->Get<LevelView>()->Duration, 0.0f);
  // The navigation surface of the 8 m room, less the agents' radius.
  const auto& bounds = boot->Context()->Get<GameModel>()->LevelBounds;
  // The order is min x, min y, max x, max y. The floor ends at x = 4 and the walls' inner faces
  // lie at y = 3.8 - 0.2 = 3.6; taking about 0.3 off each gives 3.7 and 3.3.
  EXPECT_NEAR(bounds[0], -3.7f, 0.2f);
  EXPECT_NEAR(bounds[1], -3.3f, 0.2f);
  EXPECT_NEAR(bounds[2], 3.7f, 0.2f);
  EXPECT_NEAR(bounds[3], 3.3f, 0.2f);
  auto* menu = world->Find("MenuHud")->GetComponent<MenuHud>();
  EXPECT_TRUE(menu->gameObject()->activeSelf());
  EXPECT_EQ(menu->TxtLevelName->text(), "LEVEL 1");
}

TEST_F(BootTest, BootAsksForSixtyFramesWithoutSyncAndRunningInTheBackground) {
  auto world = MakeWorld();
  // Nothing provides the settings before the boot, so the values read below come from it.
  EXPECT_EQ(world->FindService<FrameSettings>(), nullptr);
  ASSERT_NE(Boot(*world), nullptr);
  const FrameSettings* frames = world->FindService<FrameSettings>();
  ASSERT_NE(frames, nullptr);
  EXPECT_EQ(frames->targetFrameRate(), 60);
  // The optional must hold false: one left unset would not compare equal.
  EXPECT_EQ(frames->vsync(), std::optional<bool>(false));
  EXPECT_TRUE(frames->runInBackground());
}

// With three level files, level 4 has no scene, so it falls back to level 1 just as unreadable
// text does.
TEST_F(BootTest, TheSavedLevelIsLoadedAndAnImpossibleOneStartsAtLevelOne) {
  struct Case {
    const char* record;
    int scene;
    const char* menuText;
  } cases[] = {{R"({"Level":3})", 3, "LEVEL 3"},
               {R"({"Level":2})", 2, "LEVEL 2"},
               {R"({"Level":4})", 1, "LEVEL 1"},
               {"garbage", 1, "LEVEL 1"}};
  for (const Case& c : cases) {
    // The cases share one data folder, but each record is non-empty and replaces the one before
    // it.
    auto world = MakeWorld(c.record);
    GameStartBehaviour* boot = Boot(*world);
    ASSERT_NE(boot, nullptr);
    std::vector<Scene*> scenes = world->LoadedScenes();
    ASSERT_EQ(scenes.size(), 2u) << c.record;
    EXPECT_EQ(scenes[1]->buildIndex(), c.scene) << c.record;
    EXPECT_EQ(boot->Context()->Get<GameModel>()->Level, c.scene);
    EXPECT_EQ(world->Find("MenuHud")->GetComponent<MenuHud>()->TxtLevelName->text(), c.menuText)
        << c.record;
  }
}

TEST(VariantLevelFile, ABadFileNamesEveryFaultAndPlaysAsTheFallbackRoom) {
  VariantLevelParse p = VariantLevelFile::Parse(
      R"({"floor":[8],"walls":[{"center":[0,0]}],"units":[{"position":[0,0]}],
          "coins":[{"position":[1,1],"value":0}],"doors":[{"center":[0,0],"width":"wide"}],
          "extra":1})",
      "level09.json");
  std::vector<std::string> expected = {
      "level09.json: floor: expected a list of 2 numbers, found a list",
      "level09.json: walls[0].size: missing field",
      "level09.json: doors[0].width: expected a number from 0.6 to 6, found a string",
      "level09.json: coins[0].value: expected a whole number from 1 to 1000, found 0",
  };
  // At least, not exactly: the document also has a single unit, one short of the minimum that the
  // second parse below reports.
  ASSERT_GE(p.errors.size(), expected.size());
  for (const std::string& e : expected)
    EXPECT_NE(std::find(p.errors.begin(), p.errors.end(), e), p.errors.end())
        << "missing: " << e << "\nall: " << ::testing::PrintToString(p.errors);
  EXPECT_EQ(p.warnings, (std::vector<std::string>{"level09.json: extra: unknown field (ignored)"}));
  EXPECT_EQ(p.data.name, "level09");
  // The file lists one unit, so three show that the data is the fallback room and not a partly
  // read file. Only the name still comes from the file.
  EXPECT_EQ(p.data.units.size(), 3u);
  VariantLevelParse lonely =
      VariantLevelFile::Parse(R"({"floor":[8,8],"units":[{"position":[0,0]}]})", "one.json");
  // The whole list is compared, so leaving out walls, coins, doors, title and duration is no
  // error.
  EXPECT_EQ(lonely.errors, (std::vector<std::string>{
                               "one.json: units: expected at least 2 units (the seeker and a "
                               "hider), found 1"}));
}

TEST(VariantLevelFile, TheCheckFindsUnitsInWallsAndCoinsOutOfReach) {
  testing::TempFolder dir;
  // A wall across the whole room cuts the coin at z = 3 off from the seeker at z = -2; the hider
  // stands inside the wall (its nearest walkable point is on the seeker's side).
  dir.Write("cut.json", R"({"floor":[8,8],
    "walls":[{"center":[0,0.5],"size":[8,0.6]}],
    "units":[{"position":[0,-2]},{"position":[1,0.5]}],"coins":[{"position":[0,3]}]})");
  std::vector<std::string> faults = CheckLevels({dir.File("cut.json")});
  // The wall covers y from 0.2 to 0.8, so the hider at y = 0.5 is inside it. The order counts too:
  // unit faults come before coin faults.
  EXPECT_EQ(faults, (std::vector<std::string>{"cut.json: units[1]: inside walls[0]",
                                              "cut.json: coins[0]: not reachable from units[0]"}));
  EXPECT_TRUE(CheckLevels({}).empty()) << ::testing::PrintToString(CheckLevels({}));
}

}  // namespace
}  // namespace cubby::variant
