// Layered settings: the overlay merges over the base, bad documents keep the defaults.
#include <gtest/gtest.h>

#include "TempFolder.h"
#include "engine/log/Log.h"
#include "engine/platform/Settings.h"

namespace cubby {
namespace {

TEST(SettingsTest, OverlayMergesKeyByKeyAndPathsReadAndWrite) {
  testing::TempFolder dir;
  dir.Write("base.json", R"({"window":{"width":540,"height":960},"title":"cubby","n":1.5})");
  dir.Write("over.json", R"({"window":{"width":720},"title":"other"})");
  ASSERT_TRUE(Settings::Load(dir.File("base.json"), dir.File("over.json")));
  EXPECT_EQ(Settings::GetInt("window.width", 0), 720);
  EXPECT_EQ(Settings::GetInt("window.height", 0), 960);  // kept from the base
  EXPECT_EQ(Settings::GetString("title"), "other");
  EXPECT_DOUBLE_EQ(Settings::GetNumber("n", 0), 1.5);
  // Absent paths and wrong types give the fallback.
  EXPECT_EQ(Settings::GetInt("window.depth", 7), 7);
  EXPECT_EQ(Settings::GetInt("title", 7), 7);
  EXPECT_TRUE(Settings::GetBool("title.deeper", true));
  Settings::SetValue("audio.enabled", false);
  EXPECT_FALSE(Settings::GetBool("audio.enabled", true));
}

TEST(SettingsTest, BadDocumentsWarnAndKeepDefaultsAndAMissingOverlayIsAnError) {
  testing::TempFolder dir;
  struct Case {
    const char* base;
    const char* overlay;
  } cases[] = {{"{not json", nullptr},
               {"[1,2]", nullptr},
               {"", nullptr},
               {R"({"a":1})", "{broken"},
               {R"({"a":1})", "42"}};
  for (const Case& c : cases) {
    dir.Write("base.json", c.base);
    std::string overlay;
    if (c.overlay) {
      dir.Write("over.json", c.overlay);
      overlay = dir.File("over.json");
    }
    int warnings = Log::Count(LogLevel::Warning);
    ASSERT_TRUE(Settings::Load(dir.File("base.json"), overlay)) << c.base;
    EXPECT_EQ(Log::Count(LogLevel::Warning), warnings + 1) << c.base;
    EXPECT_TRUE(Settings::All().is_object());
  }
  std::string error;
  EXPECT_FALSE(Settings::Load(dir.File("base.json"), dir.File("absent.json"), &error));
  EXPECT_NE(error.find("absent.json"), std::string::npos);
}

}  // namespace
}  // namespace cubby
