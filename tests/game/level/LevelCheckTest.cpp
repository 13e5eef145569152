// The level check: faulty maps named by file and field, and every shipped level passing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "game/level/LevelCheck.h"
#include "game/level/LevelFile.h"

namespace cubby::game {
namespace {

// A 12 m room split by a wall along x at z = 0 with a doorway at x = 0; start in the south half.
LevelData Room() {
  // Fields not set below keep the fallback's values.
  LevelData d = LevelData::Fallback();
  d.name = "Room";
  d.floorSize = {12, 12};
  // The order matters, because the faults expected below name walls by index: 0 to 3 are the outer
  // walls, 4 and 5 the two halves of the divider. The halves end at x = -1 and x = 1, which leaves
  // a doorway 2 m wide.
  d.walls = {{{0, 1, 6}, {12, 2, 0.3f}, 0},    {{0, 1, -6}, {12, 2, 0.3f}, 0},
             {{6, 1, 0}, {0.3f, 2, 12}, 0},    {{-6, 1, 0}, {0.3f, 2, 12}, 0},
             {{-3.5f, 1, 0}, {5, 2, 0.3f}, 0}, {{3.5f, 1, 0}, {5, 2, 0.3f}, 0}};
  // Points 0 and 1 lie in the north half and can be reached from the start only through the
  // doorway; 2 and 3 lie in the south half.
  d.hidePoints = {{-5, 0, 5}, {5, 0, 5}, {-5, 0, -5}, {5, 0, -5}};
  d.startCenter = {0, 0, -3};
  d.startRadius = 1.6f;
  return d;
}

bool Has(const std::vector<std::string>& faults, const std::string& prefix) {
  // rfind from position 0 matches only at the start of the string. A fault may therefore go on
  // after the prefix, and other faults may stand beside it in the list.
  return std::any_of(faults.begin(), faults.end(),
                     [&](const std::string& f) { return f.rfind(prefix, 0) == 0; });
}

std::string Show(const std::vector<std::string>& faults) {
  std::string s;
  for (const auto& f : faults) s += f + "\n";
  return s;
}

TEST(LevelCheckTest, AGoodRoomPasses) {
  auto faults = CheckLevel(Room(), "room.json");
  EXPECT_TRUE(faults.empty()) << Show(faults);
}

TEST(LevelCheckTest, FaultyMapsAreRejectedNamingTheField) {
  struct Case {
    const char* what;
    void (*change)(LevelData&);
    const char* fault;
  } cases[] = {
      {"start centre inside a wall",
       [](LevelData& d) {
         // walls[4] covers x from -6 to -1 and z from -0.15 to 0.15, so this point is inside it.
         d.startCenter = {-3, 0, 0.1f};
       },
       "room.json: start.center: start.center at (-3.00, 0.10) is inside walls[4]"},
      {"start circle reaching into a wall",
       [](LevelData& d) {
         // The centre itself is on free floor, but start point 0 lies at x = 4.8 + 1.6 = 6.4,
         // beyond the east wall. The fault is therefore given for the radius and not for the
         // centre.
         d.startCenter = {4.8f, 0, -3};
       },
       "room.json: start.radius: start point 0 at"},
      {"hide point inside a wall",
       [](LevelData& d) {
         // walls[5] covers x from 1 to 6, so x = 3 at z = 0 is inside it.
         d.hidePoints[1] = {3, 0, 0};
       },
       "room.json: hidePoints[1]: hide point at (3.00, 0.00) is inside walls[5]"},
      {"hide point off the floor",
       [](LevelData& d) {
         // The floor is 12 m wide and centred, so it ends at x = 6.
         d.hidePoints[2] = {9, 0, 0};
       },
       "room.json: hidePoints[2]: hide point at (9.00, 0.00) is off the floor"},
      {"hide point behind a closed door",
       [](LevelData& d) {
         // A door 1.9 m wide in the 2 m doorway leaves 5 cm on either side, too little to pass,
         // which cuts off the north half.
         d.doors.push_back({{{0, 1, 0}, {1.9f, 2, 0.1f}, 0}, false});
       },
       "room.json: hidePoints[0]: hide point at (-5.00, 5.00) cannot be reached from start.center"},
      {"hide point up in the air",
       [](LevelData& d) {
         // Only the height differs from the good point in Room, so the floor check has nothing to
         // report and the navigation mesh does.
         d.hidePoints[3] = {5, 1.5f, -5};
       },
       "room.json: hidePoints[3]: hide point at (5.00, -5.00) is off the navigation mesh"},
      {"too few hide points", [](LevelData& d) { d.hidePoints.resize(2); },
       "room.json: hidePoints: a map needs at least 3 hide points, found 2"},
      {"coin in a wall",
       [](LevelData& d) {
         // x = 6 is the centre line of the east wall and also the very edge of the floor; the
         // fault reported is the one about the floor.
         d.coins.push_back({{6, 0.5f, 2}, 1});
       },
       "room.json: coins[0].position: coin at (6.00, 2.00) is off the floor"},
  };
  for (const Case& c : cases) {
    // Each case starts from a new room, so the changes do not add up.
    LevelData d = Room();
    c.change(d);
    auto faults = CheckLevel(d, "room.json");
    EXPECT_TRUE(Has(faults, c.fault)) << c.what << ":\n" << Show(faults);
  }
}

TEST(LevelCheckTest, APassableDoorLeavesTheWayOpen) {
  LevelData d = Room();
  // The same box as in the closed door case above; only the passable flag differs, so that flag
  // alone decides whether the north half can be reached.
  d.doors.push_back({{{0, 1, 0}, {1.9f, 2, 0.1f}, 0}, true});
  auto faults = CheckLevel(d, "room.json");
  EXPECT_TRUE(faults.empty()) << Show(faults);
}

TEST(LevelCheckTest, NamedFilesAreParsedAndChecked) {
  std::filesystem::path dir = std::filesystem::path(CUBBY_BINARY_DIR) / "tests" / "level-check";
  std::filesystem::create_directories(dir);
  std::string path = (dir / "broken.json").string();
  // Opening with "w" empties a file left by an earlier run.
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  // Two faults in one file, a wrong type and a missing field, to show that checking goes on after
  // the first.
  std::fputs(R"({"name": "x", "walls": 3})", f);
  std::fclose(f);
  auto faults = CheckLevels({path});
  // The path passed in is a full one, but faults begin with the bare file name.
  EXPECT_TRUE(Has(faults, "broken.json: walls: expected a list")) << Show(faults);
  EXPECT_TRUE(Has(faults, "broken.json: floor: missing field")) << Show(faults);
}

TEST(ShippedLevelsTest, EveryShippedLevelPasses) {
  std::vector<std::string> files = LevelFile::ShippedFiles();
  // Keeps the test from passing on a missing or nearly empty set of levels.
  ASSERT_GE(files.size(), 8u);
  auto faults = CheckLevels({});
  EXPECT_TRUE(faults.empty()) << Show(faults);
}

TEST(ShippedLevelsTest, LevelsOfferEnoughHidePointsAndGrowHarder) {
  // Starting from zero lets the first level pass. Each later one is compared with its predecessor
  // in the order ShippedFiles returns, and equal values are allowed.
  float lastDuration = 0, lastCatches = 0;
  for (const std::string& file : LevelFile::ShippedFiles()) {
    LevelParseResult r = LevelFile::Load(file);
    // Must stop here on failure, since a failed parse leaves the fallback room in data and the
    // checks below would then judge that.
    ASSERT_TRUE(r.ok) << file;
    EXPECT_GE(r.data.hidePoints.size(), 6u) << file;
    EXPECT_GE(r.data.duration, lastDuration) << file;
    EXPECT_GE(r.data.minHiderSeekCount, lastCatches) << file;
    EXPECT_FALSE(r.data.coins.empty()) << file;
    lastDuration = r.data.duration;
    lastCatches = r.data.minHiderSeekCount;
  }
}

}  // namespace
}  // namespace cubby::game
