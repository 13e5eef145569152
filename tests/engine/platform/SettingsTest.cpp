// Layered settings: the overlay merges over the base, bad documents keep the defaults.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempFolder.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/platform/Settings.h"

namespace cubby {
namespace {

using ::testing::HasSubstr;

// The warnings logged while it lives.
class WarningLog {
 public:
  WarningLog() {
    // Keeps only events named "log" whose level is "warning"; an event without a level reads as ""
    // and is skipped. The callback holds this, so the object must stay in place while registered.
    id_ = EventLog::AddObserver([this](std::string_view name, const Json& fields) {
      if (name == "log" && fields.value("level", "") == "warning")
        lines_.push_back(fields.value("message", ""));
    });
  }
  // Unregisters before lines_ is destroyed, so that later log events cannot call into a dead
  // object.
  ~WarningLog() { EventLog::RemoveObserver(id_); }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  int id_ = 0;
  std::vector<std::string> lines_;
};

// A valid base for the tests below: its 540 and "showcase" are the values that must survive a
// refused overlay.
constexpr const char* kBase =
    R"({"window":{"width":540,"height":960,"title":"cubby"},"defaultScene":"showcase"})";

TEST(SettingsTest, OverlayMergesKeyByKeyAndPathsReadAndWrite) {
  testing::TempFolder dir;
  dir.Write("base.json", R"({"window":{"width":540,"height":960},"title":"cubby","n":1.5})");
  dir.Write("over.json", R"({"window":{"width":720},"title":"other"})");
  Settings settings;
  ASSERT_TRUE(settings.Load(dir.File("base.json"), dir.File("over.json")));
  // The overlay's window holds only a width. Merging goes inside the object: replacing window
  // whole would lose the height, and the next check would read 0 instead of 960.
  EXPECT_EQ(settings.GetInt("window.width", 0), 720);
  EXPECT_EQ(settings.GetInt("window.height", 0), 960);  // kept from the base
  EXPECT_EQ(settings.GetString("title"), "other");
  EXPECT_DOUBLE_EQ(settings.GetNumber("n", 0), 1.5);
  // Absent paths and wrong types give the fallback.
  EXPECT_EQ(settings.GetInt("window.depth", 7), 7);
  // The title is the string "other", so an integer read gives the fallback 7. The next path tries
  // to step inside that string, finds no members and gives its fallback too.
  EXPECT_EQ(settings.GetInt("title", 7), 7);
  EXPECT_TRUE(settings.GetBool("title.deeper", true));
  // Neither file has an audio object, so the write has to create the parent as well as the key.
  settings.SetValue("audio.enabled", false);
  EXPECT_FALSE(settings.GetBool("audio.enabled", true));
}

TEST(SettingsTest, BadDocumentsWarnAndKeepDefaultsAndAMissingOverlayIsAnError) {
  testing::TempFolder dir;
  // The first three cases spoil the base with a syntax error, a list at the top level and an empty
  // file; the last two spoil the overlay over a good base. In each case Load still succeeds and
  // logs one warning.
  struct Case {
    const char* base;
    const char* overlay;
  } cases[] = {{"{not json", nullptr},
               {"[1,2]", nullptr},
               {"", nullptr},
               {R"({"defaultScene":"main"})", "{broken"},
               {R"({"defaultScene":"main"})", "42"}};
  for (const Case& c : cases) {
    dir.Write("base.json", c.base);
    std::string overlay;
    if (c.overlay) {
      dir.Write("over.json", c.overlay);
      overlay = dir.File("over.json");
    }
    // The count is static and carries over from earlier cases and tests, so only the difference is
    // meaningful.
    int warnings = Log::Count(LogLevel::Warning);
    Settings settings;
    ASSERT_TRUE(settings.Load(dir.File("base.json"), overlay)) << c.base;
    EXPECT_EQ(Log::Count(LogLevel::Warning), warnings + 1) << c.base;
    // Even after a list or unparsable text the root stays an object.
    EXPECT_TRUE(settings.All().is_object());
  }
  std::string error;
  // A named overlay that does not exist makes Load return false, unlike one that exists but is
  // malformed. The base is good here, left by the last case, so the error can only concern the
  // overlay.
  EXPECT_FALSE(Settings().Load(dir.File("base.json"), dir.File("absent.json"), &error));
  EXPECT_NE(error.find("absent.json"), std::string::npos);
}

TEST(SettingsTest, DeeplyNestedDocumentsAreRefusedNotRecursedInto) {
  testing::TempFolder dir;
  Settings settings;
  dir.Write("base.json", kBase);
  // Code that descends one call per level could run out of stack on 100000 nested lists, so a
  // depth limit has to stop it early.
  const size_t depth = 100000;
  dir.Write("over.json", "{\"x\":" + std::string(depth, '[') + std::string(depth, ']') + "}");
  WarningLog log;
  ASSERT_TRUE(settings.Load(dir.File("base.json"), dir.File("over.json")));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_THAT(log.lines()[0], HasSubstr("over.json"));
  EXPECT_THAT(log.lines()[0], HasSubstr("nested deeper than"));
  // The whole overlay is dropped, not just its deep part, and the base width stays.
  EXPECT_TRUE(settings.Get("x").is_null());
  EXPECT_EQ(settings.GetInt("window.width", 0), 540);
}

TEST(SettingsTest, BadValuesAndUnknownKeysWarnByNameAndKeepTheBaseValue) {
  testing::TempFolder dir;
  Settings settings;
  dir.Write("base.json", kBase);
  struct Case {
    const char* overlay;
    const char* warning;  // expected in the one warning
    const char* path;     // the setting that must keep its base value
  } cases[] = {
      {R"({"window":{"width":-5}})", "over.json: window.width: expected a whole number from",
       "window.width"},
      {R"({"window":{"width":0}})", "window.width: expected a whole number", "window.width"},
      {R"({"window":{"height":100000}})", "window.height: expected a whole number",
       "window.height"},
      {R"({"window":{"width":"wide"}})",
       "window.width: expected a whole number from 64 to 4096, "
       "found a string; keeping 540",
       "window.width"},
      {R"({"window":{"width":720.5}})", "window.width: expected a whole number", "window.width"},
      {R"({"window":7})", "over.json: window: expected an object, found a number", "window.width"},
      {R"({"window":{"title":["a"]}})", "window.title: expected a string, found a list",
       "window.title"},
      {R"({"defaultScene":""})", "defaultScene: expected a non-empty string", "defaultScene"},
      {R"({"audio":{"enabled":"no"}})", "audio.enabled: expected true/false, found a string",
       "audio.enabled"},
      {R"({"frameRate":0})", "frameRate: expected a whole number from 1 to 1000", "frameRate"},
      {R"({"windwo":{"width":720}})", "over.json: windwo: unknown setting", "window.width"},
      {R"({"window":{"widht":720}})", "over.json: window.widht: unknown setting", "window.width"},
  };
  for (const Case& c : cases) {
    // Loading the base alone clears the previous case's result and gives the value to compare
    // with. kBase does not set audio.enabled or frameRate, so for those the later comparison shows
    // that the refused value left no trace.
    settings.Load(dir.File("base.json"), "");
    Json before = settings.Get(c.path);
    dir.Write("over.json", c.overlay);
    // Created after the base-only load, so it collects warnings from the layered load alone.
    WarningLog log;
    ASSERT_TRUE(settings.Load(dir.File("base.json"), dir.File("over.json"))) << c.overlay;
    // One bad key gives one warning, even when, as with "window":7, a whole object is refused.
    ASSERT_EQ(log.lines().size(), 1u) << c.overlay;
    EXPECT_THAT(log.lines()[0], HasSubstr(c.warning)) << c.overlay;
    EXPECT_EQ(settings.Get(c.path), before) << c.overlay;
  }
  // Good values pass without a word.
  dir.Write("over.json",
            R"({"window":{"width":720,"height":1280,"title":"x"},"audio":{"enabled":false},
                             "ui":{"font":"/f.ttf"},"defaultScene":"main","frameRate":30})");
  WarningLog log;
  ASSERT_TRUE(settings.Load(dir.File("base.json"), dir.File("over.json")));
  // The message is evaluated only when the check fails, so lines()[0] is read only if there is a
  // line.
  EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
  EXPECT_EQ(settings.GetInt("window.width", 0), 720);
  EXPECT_FALSE(settings.GetBool("audio.enabled", true));
  EXPECT_EQ(settings.GetInt("frameRate", 60), 30);
}

TEST(SettingsTest, AnAdRateOutOfRangeKeepsTheBaseValue) {
  testing::TempFolder dir;
  Settings settings;
  dir.Write("base.json", R"({"ads":{"fillRate":0.5}})");
  // 1.5 is a number but lies above the upper end of the range 0 to 1, so the type alone does not
  // make it acceptable.
  dir.Write("over.json", R"({"ads":{"fillRate":1.5}})");
  WarningLog log;
  ASSERT_TRUE(settings.Load(dir.File("base.json"), dir.File("over.json")));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_THAT(log.lines()[0], HasSubstr("ads.fillRate: expected a number from 0 to 1"));
  EXPECT_EQ(settings.GetNumber("ads.fillRate", 0), 0.5);
}

TEST(SettingsTest, AWarningAboutASecretNeverShowsItsValue) {
  testing::TempFolder dir;
  Settings settings;
  const std::string key = "Kq3-secret_" + std::string(75, 'z');
  // Both base values have to pass the checks themselves: a warning about either would raise the
  // count above the two expected from the overlay.
  dir.Write("base.json",
            R"({"ads":{"sdkKey":")" + key + R"(","bannerAdUnitId":"00ff00ff00ff00ff"}})");
  dir.Write("over.json", R"({"ads":{"sdkKey":12,"bannerAdUnitId":[1]}})");
  WarningLog log;
  ASSERT_TRUE(settings.Load(dir.File("base.json"), dir.File("over.json")));
  ASSERT_EQ(log.lines().size(), 2u);
  for (const std::string& line : log.lines()) {
    // Other warnings quote the value they keep, as in "keeping 540"; for these keys a fixed phrase
    // takes its place.
    EXPECT_THAT(line, HasSubstr("keeping the value below"));
    EXPECT_EQ(line.find(key), std::string::npos) << line;
    EXPECT_EQ(line.find("00ff00ff00ff00ff"), std::string::npos) << line;
  }
  // Only the log text hides the key; a reader of the settings still gets it in full.
  EXPECT_EQ(settings.GetString("ads.sdkKey"), key);
}

TEST(SettingsTest, ABadBaseValueFallsBackToTheBuiltInDefault) {
  testing::TempFolder dir;
  Settings settings;
  dir.Write("base.json", R"({"window":{"width":-1,"height":960}})");
  WarningLog log;
  ASSERT_TRUE(settings.Load(dir.File("base.json"), ""));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_THAT(log.lines()[0], HasSubstr("window.width"));
  // A surviving -1 would show here. The refusal is per key, so the good height beside it stays at
  // 960.
  EXPECT_EQ(settings.GetInt("window.width", 540), 540);
  EXPECT_EQ(settings.GetInt("window.height", 0), 960);
}

TEST(SettingsTest, FoldersDevicesAndHugeFilesAreNotReadAsSettings) {
  testing::TempFolder dir;
  Settings settings;
  dir.Write("base.json", kBase);
  // Valid JSON followed by 2 << 20 = 2097152 spaces: it would parse if read, so only its size can
  // cause the refusal, and a defaultScene of "main" would show that it was read.
  dir.Write("huge.json", "{\"defaultScene\":\"main\"}" + std::string(2 << 20, ' '));
  // The file's kind has to be checked before its contents are read, because /dev/zero never
  // reaches an end.
  struct Case {
    std::string overlay;
    const char* why;
  } cases[] = {{dir.path(), "is a directory"},
               {"/dev/zero", "is not a regular file"},
               {dir.File("huge.json"), "is larger than the limit"}};
  for (const Case& c : cases) {
    WarningLog log;
    ASSERT_TRUE(settings.Load(dir.File("base.json"), c.overlay)) << c.overlay;
    ASSERT_EQ(log.lines().size(), 1u) << c.overlay;
    EXPECT_THAT(log.lines()[0], HasSubstr(c.why)) << c.overlay;
    EXPECT_EQ(settings.GetString("defaultScene"), "showcase") << c.overlay;
  }
}

}  // namespace
}  // namespace cubby
