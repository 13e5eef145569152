// Level files: a good file read in full, and bad files rejected with the file and field named.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "game/level/LevelFile.h"
#include "tests/engine/platform/TempFolder.h"

namespace cubby::game {
namespace {

// A small valid level; tests replace one piece of it with REPLACE markers.
std::string Level(const std::string& walls = R"([{"center": [0, 1, 5], "size": [10, 2, 0.3]}])",
                  const std::string& extra = "") {
  // Both arguments are pasted in as raw JSON text, so a test can pass a value of the wrong type.
  // The extra text follows the last field and must begin with its own comma. Naming a field again
  // there overrides the value given earlier.
  return R"({
    "name": "Test",
    "floor": {"size": [12, 12], "color": "#808080"},
    "wallColor": [0.2, 0.4, 0.6],
    "walls": )" +
         walls + R"(,
    "doors": [{"center": [1, 1, 0], "size": [1.2, 2, 0.1], "rotation": 90, "passable": false}],
    "hidePoints": [[-5, 0, -5], [5, 0, -5], [5, 0, 5.5]],
    "coins": [{"position": [0, 0.5, 2], "value": 3}, {"position": [1, 0.5, 2]}],
    "puddles": [{"position": [2, 0, -2], "size": [1, 0.5], "color": [1, 0, 0, 0.5]}],
    "start": {"center": [0, 0, -2], "radius": 1.2},
    "duration": 40,
    "minHiderSeekCount": 4.5)" +
         extra + "}";
}

TEST(LevelFileTest, ReadsEveryField) {
  LevelParseResult r = LevelFile::Parse(Level(), "good.json");
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  EXPECT_TRUE(r.warnings.empty());
  const LevelData& d = r.data;
  EXPECT_EQ(d.name, "Test");
  EXPECT_EQ(d.floorSize, (Vec2{12, 12}));
  // The hex pair 80 is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(d.floorColor.r, 128 / 255.0f, 1e-6f);
  // A colour given as three numbers gets an alpha of 1.
  EXPECT_EQ(d.wallColor, (Color{0.2f, 0.4f, 0.6f, 1.0f}));
  ASSERT_EQ(d.walls.size(), 1u);
  EXPECT_EQ(d.walls[0].size, (Vec3{10, 2, 0.3f}));
  // The wall in Level gives no rotation, which reads as 0.
  EXPECT_FLOAT_EQ(d.walls[0].rotationY, 0.0f);
  ASSERT_EQ(d.doors.size(), 1u);
  EXPECT_FALSE(d.doors[0].passable);
  EXPECT_FLOAT_EQ(d.doors[0].box.rotationY, 90.0f);
  EXPECT_EQ(d.hidePoints.size(), 3u);
  ASSERT_EQ(d.coins.size(), 2u);
  EXPECT_EQ(d.coins[0].value, 3);
  EXPECT_EQ(d.coins[1].value, 1) << "value defaults to 1";
  ASSERT_EQ(d.puddles.size(), 1u);
  EXPECT_EQ(d.puddles[0].color, (Color{1, 0, 0, 0.5f}));
  EXPECT_EQ(d.startCenter, (Vec3{0, 0, -2}));
  EXPECT_FLOAT_EQ(d.startRadius, 1.2f);
  EXPECT_FLOAT_EQ(d.duration, 40.0f);
  EXPECT_FLOAT_EQ(d.minHiderSeekCount, 4.5f);
}

TEST(LevelFileTest, BadFilesNameTheFileAndTheField) {
  // The wall cases pass their text as Level's first argument. The catch target case appends a
  // second minHiderSeekCount of 7, and the error shows that this later value is the one checked.
  struct Case {
    const char* what;
    std::string text;
    const char* message;  // the start of the first error
  } cases[] = {
      {"unknown shape", Level(R"([{"shape": "sphere", "center": [0, 1, 0], "size": [1, 1, 1]}])"),
       "bad.json: walls[0].shape: unknown shape \"sphere\""},
      {"missing field", Level(R"([{"center": [0, 1, 0]}])"),
       "bad.json: walls[0].size: missing field"},
      {"number for a list", Level(R"([{"center": [0, 1, 0], "size": 3}])"),
       "bad.json: walls[0].size: expected a list of 3 numbers, found a number"},
      {"short list", Level(R"([{"center": [0, 1], "size": [1, 1, 1]}])"),
       "bad.json: walls[0].center: expected a list of 3 numbers, found 2 entries"},
      {"string in a list", Level(R"([{"center": [0, "1", 0], "size": [1, 1, 1]}])"),
       "bad.json: walls[0].center: expected a list of 3 numbers, entry 1 is a string"},
      {"number for the wall list", Level("7"), "bad.json: walls: expected a list, found a number"},
      {"zero size", Level(R"([{"center": [0, 1, 0], "size": [1, 0, 1]}])"),
       "bad.json: walls[0].size: sizes must be above 0"},
      {"not json", "{\"name\": ", "bad.json: not valid JSON"},
      {"not an object", "[1, 2]", "bad.json: expected a level object, found a list"},
      {"catch target above six", Level(R"([])", R"(, "minHiderSeekCount": 7)"),
       "bad.json: minHiderSeekCount: must lie in 1 to 6"},
  };
  for (const Case& c : cases) {
    LevelParseResult r = LevelFile::Parse(c.text, "bad.json");
    EXPECT_FALSE(r.ok) << c.what;
    // Asserted because errors[0] is read next.
    ASSERT_FALSE(r.errors.empty()) << c.what;
    // Only the first error is compared, and only its start, so the order in which errors are
    // reported matters here.
    EXPECT_EQ(r.errors[0].rfind(c.message, 0), 0u) << c.what << ": " << r.errors[0];
    EXPECT_EQ(r.data.name, "Fallback") << "a failed parse leaves a playable room";
  }
}

TEST(LevelFileTest, MissingTopLevelFieldsAreEachReported) {
  LevelParseResult r = LevelFile::Parse(R"({"name": "x"})", "empty.json");
  EXPECT_FALSE(r.ok);
  // Each of these fields must be reported with exactly this text; further errors would not fail
  // the test.
  for (const char* field :
       {"floor", "wallColor", "walls", "hidePoints", "start", "duration", "minHiderSeekCount"}) {
    std::string message = std::string("empty.json: ") + field + ": missing field";
    EXPECT_NE(std::find(r.errors.begin(), r.errors.end(), message), r.errors.end()) << field;
  }
}

TEST(LevelFileTest, UnknownFieldsWarnButDoNotFail) {
  // The wall list is empty here and the level still parses, so walls must be present but may have
  // no entries.
  LevelParseResult r = LevelFile::Parse(Level(R"([])", R"(, "music": "loud")"), "extra.json");
  EXPECT_TRUE(r.ok);
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_EQ(r.warnings[0], "extra.json: music: unknown field (ignored)");
}

TEST(LevelFileTest, UnreadableFileIsOneError) {
  LevelParseResult r = LevelFile::Load("no-such-folder/level99.json");
  EXPECT_FALSE(r.ok);
  ASSERT_EQ(r.errors.size(), 1u);
  // The message gives the file name without its folder, followed by the system's own text for the
  // failure.
  EXPECT_EQ(r.errors[0], "level99.json: cannot be read: No such file or directory");
}

TEST(LevelFileTest, ListsLongerThanTheLimitAreOneErrorEach) {
  // One entry past the limit, the shortest list that has to be refused.
  const size_t over = LevelFile::kMaxListEntries + 1;
  // Builds a JSON list of identical entries, with a comma before each one but the first.
  auto repeat = [&](const std::string& entry) {
    std::string list = "[";
    for (size_t i = 0; i < over; ++i) list += (i ? "," : "") + entry;
    return list + "]";
  };
  // Each entry is valid by itself, so the length of the list is its only fault.
  struct Case {
    const char* list;
    std::string entry;
  } cases[] = {{"walls", R"({"center": [0, 1, 0], "size": [1, 1, 1]})"},
               {"doors", R"({"center": [0, 1, 0], "size": [1, 1, 1]})"},
               {"hidePoints", "[1, 0, 1]"},
               {"coins", R"({"position": [0, 0.5, 0]})"},
               {"puddles", R"({"position": [0, 0, 0], "size": [1, 1], "color": "#ff0000"})"}};
  for (const Case& c : cases) {
    // The long list comes last, so it replaces the small one of the same name.
    LevelParseResult r = LevelFile::Parse(
        Level("[]", std::string(", \"") + c.list + "\": " + repeat(c.entry)), "big.json");
    EXPECT_FALSE(r.ok) << c.list;
    // Comparing the whole list of errors shows that the long list yields a single message and
    // nothing about its entries.
    EXPECT_EQ(r.errors,
              std::vector<std::string>{"big.json: " + std::string(c.list) + ": a list of at most " +
                                       std::to_string(LevelFile::kMaxListEntries) +
                                       " entries, found " + std::to_string(over)})
        << c.list;
  }
}

TEST(LevelFileTest, DeepNestingAndOversizedFilesAreRefused) {
  // The brackets are balanced and sit under an unknown field, so depth is the only fault. A reader
  // that recursed once per bracket could run out of stack at 100000 levels.
  const size_t depth = 100000;
  LevelParseResult deep = LevelFile::Parse(
      Level("[]", ", \"extra\": " + std::string(depth, '[') + std::string(depth, ']')),
      "deep.json");
  ASSERT_EQ(deep.errors.size(), 1u);
  // Matched only as far as the limit itself, so changing the permitted depth does not break this
  // test.
  EXPECT_EQ(
      deep.errors[0].rfind("deep.json: not valid JSON (lists and objects nested deeper than ", 0),
      0u)
      << deep.errors[0];

  testing::TempFolder folder;
  std::string path = folder.File("cubby-huge-level.json");
  // Trailing spaces are legal in JSON, so the content stays valid and size is the only fault: the
  // file exceeds the limit by the length of Level(). The unnamed stream closes at the end of this
  // statement, so everything is written before Load opens the file.
  std::ofstream(path) << Level() << std::string(LevelFile::kMaxBytes, ' ');
  LevelParseResult huge = LevelFile::Load(path);
  // Removed before the assertions, which may leave the test early.
  std::remove(path.c_str());
  ASSERT_EQ(huge.errors.size(), 1u);
  // The limit is spelled out in the text, so a change to kMaxBytes means changing this line as
  // well.
  EXPECT_EQ(huge.errors[0], "cubby-huge-level.json: is larger than the limit of 2 MiB");

  // This device can be opened and supplies zero bytes without end, so it has to be refused for
  // what it is and not after reading it through.
  LevelParseResult device = LevelFile::Load("/dev/zero");
  ASSERT_EQ(device.errors.size(), 1u);
  EXPECT_EQ(device.errors[0], "zero: is not a regular file");
}

}  // namespace
}  // namespace cubby::game
