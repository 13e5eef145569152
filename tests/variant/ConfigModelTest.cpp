// The variant's configuration text and saved model: defaults, partial documents, bad input.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/platform/PreferenceStore.h"
#include "tests/engine/platform/TempFolder.h"
#include "variant/GameConfig.h"
#include "variant/GameModel.h"

namespace cubby::variant {
namespace {

// Checks how outside text becomes game settings and progress: GameConfig::Apply lays a JSON
// document over the values a config already holds, and GameModel turns a stored record into a
// level and writes the next one. Faults have two grades in Apply: a bad single parameter is
// skipped with a warning, while a document of the wrong shape fails as a whole. GameModel::Load
// has no failure result and falls back to level 1. Each model case uses its own folder, so no
// record passes from one case to the next.
TEST(VariantConfig, APartialDocumentChangesOnlyWhatItNames) {
  GameConfig config;
  std::string error;
  std::vector<std::string> warnings;
  ASSERT_TRUE(GameConfig::Apply(
      R"({"ParamsMap":{"EnemySpeed":7.5,"MinDistanceToEnemy":2,"Nope":1,"CoinRadius":"big"},
          "Other":[1,2]})",
      config, &error, &warnings));
  EXPECT_FLOAT_EQ(config.GetValue(GameParam::EnemySpeed), 7.5f);
  EXPECT_FLOAT_EQ(config.GetValue(GameParam::MinDistanceToEnemy), 2.0f);
  // Not named, or named with something that is not a number: the defaults stay.
  EXPECT_FLOAT_EQ(config.GetValue(GameParam::Speed), 1.0f);
  EXPECT_FLOAT_EQ(config.GetValue(GameParam::UnitRotateSpeed), 300.0f);
  EXPECT_FLOAT_EQ(config.GetValue(GameParam::CoinRadius), 1.0f);
  EXPECT_FLOAT_EQ(config.GetValue(GameParam::RescueReloadDuration), 3.0f);
  // The unknown top-level "Other" gives no warning. The two warnings follow the document's order,
  // Nope before CoinRadius.
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0], "config: ParamsMap.Nope: unknown parameter (ignored)");
  EXPECT_NE(warnings[1].find("config: ParamsMap.CoinRadius: expected a number, found"),
            std::string::npos)
      << warnings[1];
}

TEST(VariantConfig, TextThatCannotBeAConfigurationFailsClearlyAndChangesNothing) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {R"({"ParamsMap":{"Speed":)", "config: not valid JSON"},
      {"", "config: not valid JSON"},
      {"[1,2]", "config: expected an object, found"},
      {R"({"ParamsMap":[1]})", "config: ParamsMap: expected an object, found"},
  };
  for (const Case& c : cases) {
    GameConfig config;
    // 9 differs from the default of 1, so a failed Apply that reset the config to its defaults
    // would be noticed as well.
    config.ParamsMap[GameParam::Speed] = 9;
    std::string error;
    EXPECT_FALSE(GameConfig::Apply(c.text, config, &error)) << c.text;
    // rfind from position 0 matches only at the start, so the cases need to give just the
    // beginning of each message.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave " << error;
    EXPECT_FLOAT_EQ(config.GetValue(GameParam::Speed), 9.0f);
  }
  // No "ParamsMap" at all is a valid document that changes nothing.
  GameConfig config;
  std::string error;
  EXPECT_TRUE(GameConfig::Apply(R"({"x":1})", config, &error));
  EXPECT_FLOAT_EQ(config.GetValue(GameParam::CameraMenuZoom), 88.0f);
}

TEST(VariantConfig, AMissingParameterFailsWithItsNameAndVectorsParseInBothForms) {
  GameConfig config;
  // A new config already holds every parameter read here, so one has to be erased to reach the
  // failure.
  config.ParamsMap.erase(GameParam::CoinsByRescue);
  try {
    config.GetValue(GameParam::CoinsByRescue);
    FAIL() << "no failure";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "CoinsByRescue");
  }
  struct Case {
    const char* text;
    bool ok;
    Vec3 v;
  } cases[] = {
      {"(1, 2.5, -3)", true, {1, 2.5f, -3}}, {R"({"x":1,"y":2,"z":3})", true, {1, 2, 3}},
      {"(1, 2)", false, {1, 2, 0}},          {"(1, x, 3)", false, {1, 0, 0}},
      {"nothing", false, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Starting from nines shows that a failed parse still overwrites the output: components read
    // before the fault are kept and the rest become 0. "(1, x, 3)" gives {1, 0, 0}, as the 3 after
    // the fault is not used.
    Vec3 v{9, 9, 9};
    EXPECT_EQ(GameConfig::TryParseVector3(c.text, v), c.ok) << c.text;
    EXPECT_EQ(v, c.v) << c.text;
  }
  config.ParamsMap[GameParam::AudibilityRadius] = std::string("(4, 5, 6)");
  EXPECT_EQ(config.GetV3Value(GameParam::AudibilityRadius), (Vec3{4, 5, 6}));
  // Reading has a side effect: the text in the map is replaced by the parsed vector, so the entry
  // changes its type.
  EXPECT_TRUE(std::holds_alternative<Vec3>(config.ParamsMap[GameParam::AudibilityRadius]));
}

// Load knows no scene count, so it accepts level 4 as it stands; a level beyond the last scene is
// dealt with at boot. Zero, negative numbers, a quoted number and 1e12, too large for an int, all
// give level 1.
TEST(VariantModel, LoadsTheSavedLevelAndReplacesABadRecordByLevelOne) {
  struct Case {
    const char* record;  // nullptr: no record
    int level;
  } cases[] = {{nullptr, 1},           {R"({"Level":4})", 4},    {"", 1},
               {"{not json", 1},       {R"({"Level":"4"})", 1},  {R"({"Level":0})", 1},
               {R"({"Level":-3})", 1}, {R"({"Level":1e12})", 1}, {"[4]", 1}};
  GameConfig config;
  for (const Case& c : cases) {
    testing::TempFolder dir;
    PreferenceStore store(dir.path());
    // Tests the pointer, not the text: nullptr leaves the key absent, while "" is stored as an
    // empty record.
    if (c.record) store.SetString(GameModel::kKey, c.record);
    std::unique_ptr<GameModel> model = GameModel::Load(store, config);
    EXPECT_EQ(model->Level, c.level) << (c.record ? c.record : "(none)");
    EXPECT_FALSE(model->IsTimeOut);
    // Loading never rewrites the record: a bad one is only replaced by the next save.
    if (c.record) {
      EXPECT_EQ(store.GetString(GameModel::kKey), c.record);
    }
  }
}

// The scene count includes the boot scene, so 7 scenes mean levels 1 to 6. Winning level 5 saves
// 6; winning level 6 would need scene 7, so the record is deleted. With 2 scenes, level 1 is
// already the last.
TEST(VariantModel, AWinMovesOnAndTheLastLevelOrALossDeletesTheRecord) {
  struct Case {
    int level;
    bool win;
    int scenes;  // the boot scene and the level scenes
    bool kept;
    int next;  // the level a fresh load starts at
  } cases[] = {
      {1, true, 7, true, 2},   {5, true, 7, true, 6},   {6, true, 7, false, 1},
      {1, false, 7, false, 1}, {3, false, 7, false, 1}, {1, true, 2, false, 1},
  };
  GameConfig config;
  for (const Case& c : cases) {
    testing::TempFolder dir;
    {
      // The inner scope destroys this store before the folder is opened again, so the checks below
      // see only what reached the disk.
      PreferenceStore store(dir.path());
      std::unique_ptr<GameModel> model = GameModel::Load(store, config);
      model->Level = c.level;
      model->Progress(c.win, c.scenes);
    }
    // What the next run reads from disk.
    PreferenceStore reopened(dir.path());
    EXPECT_EQ(reopened.HasKey(GameModel::kKey), c.kept) << c.level << " " << c.win;
    EXPECT_EQ(GameModel::Load(reopened, config)->Level, c.next) << c.level << " " << c.win;
    if (c.kept) {
      // The text is compared exactly, so a change in spacing or an added field in the saved record
      // fails here.
      EXPECT_EQ(reopened.GetString(GameModel::kKey), "{\"Level\":" + std::to_string(c.next) + "}");
    }
  }
}

}  // namespace
}  // namespace cubby::variant
