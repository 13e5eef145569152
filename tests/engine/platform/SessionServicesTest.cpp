// The per-session objects as world services: settings, data folder, preferences and device are
// each world's own, follow the data folder the world was given, and can be scripted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/platform/DataFolder.h"
#include "engine/platform/Device.h"
#include "engine/platform/Device_internal.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Settings.h"
#include "engine/scene/World.h"
#include "tests/engine/platform/TempFolder.h"

namespace cubby {
namespace {

using testing::TempFolder;

// Builds worlds, optionally hands them a service through Provide, then asks for services through
// Service and checks the answers. Where a test provides something, it does so before the first
// request for it or for a service that depends on it. The data folder is the shared root:
// preferences and the device id live in files below it, so worlds given the same folder see the
// same id. The last test puts a subclass of Device in place and reaches it through the base type.
TEST(SessionServicesTest, AWorldGivenNoSettingsReadsTheShippedFileAndKeepsChangesToItself) {
  Settings shipped;
  // The empty second path means there is no overlay, so this is the base file alone.
  ASSERT_TRUE(shipped.Load(ContentFolder::File("settings.json"), ""));
  ASSERT_FALSE(shipped.All().empty()) << "the shipped settings file should not be empty";
  World a;
  World b;
  EXPECT_EQ(a.Service<Settings>().All(), shipped.All());
  // Written to a only; b is asked afterwards and must not see the false.
  a.Service<Settings>().SetValue("audio.enabled", false);
  EXPECT_FALSE(a.Service<Settings>().GetBool("audio.enabled", true));
  EXPECT_TRUE(b.Service<Settings>().GetBool("audio.enabled", true)) << "b has its own settings";
}

TEST(SessionServicesTest, ProvidedSettingsAreTheOnesTheWorldAnswersWith) {
  World world;
  world.Provide<Settings>(std::make_unique<Settings>(Json{{"ui", {{"font", "x.ttf"}}}}));
  EXPECT_EQ(world.Service<Settings>().GetString("ui.font"), "x.ttf");
  // The provided document lacks this key, so the caller's fallback comes back; a value merged in
  // from elsewhere would show up here instead.
  EXPECT_EQ(world.Service<Settings>().GetString("defaultScene", "none"), "none");
}

TEST(SessionServicesTest, DataFolderPaths) {
  // Computed from the same environment variables the default uses, so the expected paths hold on
  // any machine; getenv gives null for an unset one.
  const std::string fallback =
      DataFolder::DefaultFor(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  struct Case {
    std::string given;
    std::string path;
    std::string file;  // File("prefs.json")
  };
  // Trailing slashes are dropped, except that the root keeps its own and joins without doubling
  // it: "/" gives "/prefs.json", not "//prefs.json". An empty string selects the default folder.
  const Case cases[] = {
      {"/tmp/cubby-x", "/tmp/cubby-x", "/tmp/cubby-x/prefs.json"},
      {"/tmp/cubby-x//", "/tmp/cubby-x", "/tmp/cubby-x/prefs.json"},
      {"/", "/", "/prefs.json"},
      {"", fallback, fallback + "/prefs.json"},
  };
  for (const Case& c : cases) {
    DataFolder folder(c.given);
    EXPECT_EQ(folder.Path(), c.path) << c.given;
    EXPECT_EQ(folder.File("prefs.json"), c.file) << c.given;
  }
  EXPECT_EQ(DataFolder().Path(), fallback);
  World world;
  EXPECT_EQ(world.Service<DataFolder>().Path(), fallback);
}

TEST(SessionServicesTest, PreferencesAndTheDeviceIdLiveInTheWorldsDataFolder) {
  TempFolder one;
  TempFolder two;
  one.Write("prefs.json", R"({"coins":12})");
  std::string firstId;
  {
    // The inner scope destroys this world before the next one opens the same folder, so the id
    // found there has to come from disk.
    World world;
    world.Provide<DataFolder>(std::make_unique<DataFolder>(one.path()));
    PreferenceStore& prefs = world.Service<PreferenceStore>();
    EXPECT_EQ(prefs.FilePath(), one.File("prefs.json"));
    EXPECT_EQ(prefs.GetInt("coins"), 12);
    firstId = world.Service<Device>().Id();
    EXPECT_TRUE(device_detail::IsValidId(firstId)) << firstId;
    // The file holds the id followed by a newline, which must not become part of the id when it is
    // read back.
    EXPECT_EQ(one.Read("device_id"), firstId + "\n");
    EXPECT_EQ(world.Service<Device>().Id(), firstId);
  }
  World again;
  again.Provide<DataFolder>(std::make_unique<DataFolder>(one.path()));
  EXPECT_EQ(again.Service<Device>().Id(), firstId) << "the same installation keeps its id";
  World other;
  other.Provide<DataFolder>(std::make_unique<DataFolder>(two.path()));
  // The second folder starts empty: no stored id to reuse, and no prefs.json, so the coins read
  // gives the fallback -1.
  EXPECT_NE(other.Service<Device>().Id(), firstId);
  EXPECT_EQ(other.Service<PreferenceStore>().GetInt("coins", -1), -1);
}

// A device a test scripts: offline, and links go nowhere but a list.
class ScriptedDevice : public Device {
 public:
  explicit ScriptedDevice(std::string folder) : Device(std::move(folder)) {}
  NetworkReachability Reachability() override { return NetworkReachability::NotReachable; }
  OpenUrlStatus OpenURL(std::string_view url) override {
    // Makes an owned string, since the viewed characters need not outlive the call.
    opened.emplace_back(url);
    return OpenUrlStatus::Opened;
  }
  std::vector<std::string> opened;
};

TEST(SessionServicesTest, AScriptedDeviceAnswersForTheWorld) {
  TempFolder dir;
  World world;
  auto scripted = std::make_unique<ScriptedDevice>(dir.path());
  // Ownership moves into the world on the next line; this pointer only observes, and is used while
  // the world is still alive.
  ScriptedDevice* raw = scripted.get();
  world.Provide<Device>(std::move(scripted));
  Device& device = world.Service<Device>();
  EXPECT_EQ(device.Reachability(), NetworkReachability::NotReachable);
  EXPECT_EQ(device.OpenURL("https://example.com"), OpenUrlStatus::Opened);
  EXPECT_EQ(raw->opened, std::vector<std::string>{"https://example.com"});
}

}  // namespace
}  // namespace cubby
