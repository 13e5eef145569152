// Device: the id file, reachability rules, which links may be opened and how, toasts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Device.h"
#include "engine/platform/Device_internal.h"
#include "engine/platform/Settings.h"
#include "engine/scene/World.h"
#include "tests/engine/platform/TempFolder.h"

namespace cubby {
namespace {

using device_detail::InterfaceInfo;
using testing::TempFolder;

TEST(DeviceId, IsMadeOnceAndKept) {
  TempFolder dir;
  // The "data" folder does not exist yet, so making the id has to create it too.
  std::string first = Device::LoadOrCreateId(dir.File("data"));
  EXPECT_TRUE(device_detail::IsValidId(first)) << first;
  EXPECT_EQ(dir.Read("data/device_id"), first + "\n");
  EXPECT_EQ(Device::LoadOrCreateId(dir.File("data")), first);
  TempFolder other;
  // A second folder gets a different id, so the id belongs to the folder and not to the machine.
  EXPECT_NE(Device::LoadOrCreateId(other.path()), first);
}

TEST(DeviceId, ADamagedFileIsReplacedWithAWarning) {
  // Besides empty and meaningless content, 32 hex digits in upper case and 16 in lower case are
  // refused: both the case and the length count.
  for (std::string bad : {"", "xyz", "0123456789ABCDEF0123456789ABCDEF", "0123456789abcdef"}) {
    TempFolder dir;
    dir.Write("device_id", bad);
    int warnings = Log::Count(LogLevel::Warning);
    std::string id = Device::LoadOrCreateId(dir.path());
    EXPECT_EQ(Log::Count(LogLevel::Warning), warnings + 1) << "content '" << bad << "'";
    EXPECT_TRUE(device_detail::IsValidId(id));
    // Loading again gives the same id, which shows that the replacement was written over the bad
    // file.
    EXPECT_EQ(Device::LoadOrCreateId(dir.path()), id);
  }
}

TEST(DeviceId, AnUnwritableFolderStillGivesAnId) {
  TempFolder dir;
  dir.Write("file", "x");
  int warnings = Log::Count(LogLevel::Warning);
  // "file" is a regular file, so no folder can be made below it, whatever the user's rights. The
  // caller still gets a valid id, with one warning that it could not be kept.
  EXPECT_TRUE(device_detail::IsValidId(Device::LoadOrCreateId(dir.File("file/sub"))));
  EXPECT_EQ(Log::Count(LogLevel::Warning), warnings + 1);
}

TEST(DeviceReachability, FollowsTheInterfaceRules) {
  struct Case {
    std::vector<InterfaceInfo> interfaces;
    NetworkReachability expected;
  };
  // The three flags after the name are, in order, up, loopback and has an address, as the variants
  // below show by changing one at a time.
  const InterfaceInfo lo{"lo", true, true, true};
  const InterfaceInfo ethUp{"eth0", true, false, true};
  const InterfaceInfo ethDown{"eth0", false, false, true};
  const InterfaceInfo ethNoAddress{"eth0", true, false, false};
  const InterfaceInfo wwan{"wwan0", true, false, true};
  // Loopback never counts, and an interface must be both up and have an address. With a carrier
  // and a local network together the local one wins, even when it is listed second.
  const std::vector<Case> cases = {
      {{}, NetworkReachability::NotReachable},
      {{lo}, NetworkReachability::NotReachable},
      {{lo, ethDown, ethNoAddress}, NetworkReachability::NotReachable},
      {{lo, ethUp}, NetworkReachability::ViaLocalArea},
      {{lo, wwan}, NetworkReachability::ViaCarrier},
      {{wwan, ethUp}, NetworkReachability::ViaLocalArea},
  };
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(device_detail::Classify(cases[i].interfaces), cases[i].expected) << "case " << i;
}

TEST(DeviceReachability, AsksTheSystemAndGivesAKnownValue) {
  TempFolder dir;
  // The answer depends on the machine running the test, so only its being one of the known values
  // can be checked.
  NetworkReachability r = Device(dir.path()).Reachability();
  EXPECT_TRUE(r == NetworkReachability::NotReachable || r == NetworkReachability::ViaCarrier ||
              r == NetworkReachability::ViaLocalArea);
}

class DeviceOpenUrl : public ::testing::Test {
 protected:
  void SetUp() override {
    // Replaces the real opener, so no test in this group starts a program. The value returned is
    // zero for a started opener or an errno code, and a test can set it through result.
    device.SetLauncher([this](const std::vector<std::string>& argv) {
      launched.push_back(argv);
      return result;
    });
  }
  TempFolder dir;
  Device device{dir.path()};
  std::vector<std::vector<std::string>> launched;
  int result = 0;
};

TEST_F(DeviceOpenUrl, RefusesAnythingButTheAllowedSchemes) {
  // Malformed covers a missing scheme, nothing after it, a web link without its two slashes, and
  // spaces or line breaks. RefusedScheme is for well-formed links of other kinds; "httpx" shows
  // that the whole scheme is compared, not just its start.
  const std::vector<std::pair<std::string, OpenUrlStatus>> cases = {
      {"", OpenUrlStatus::Malformed},
      {"example.com", OpenUrlStatus::Malformed},
      {":nothing", OpenUrlStatus::Malformed},
      {"http:", OpenUrlStatus::Malformed},
      {"https://", OpenUrlStatus::Malformed},
      {"http:example.com", OpenUrlStatus::Malformed},
      {"https://example.com/a b", OpenUrlStatus::Malformed},
      {"https://example.com/\n--help", OpenUrlStatus::Malformed},
      {"mailto:", OpenUrlStatus::Malformed},
      {"-https://example.com", OpenUrlStatus::Malformed},
      {"file:///etc/passwd", OpenUrlStatus::RefusedScheme},
      {"javascript:alert(1)", OpenUrlStatus::RefusedScheme},
      {"ftp://example.com", OpenUrlStatus::RefusedScheme},
      {"httpx://example.com", OpenUrlStatus::RefusedScheme},
  };
  for (const auto& [url, expected] : cases) EXPECT_EQ(device.OpenURL(url), expected) << url;
  EXPECT_TRUE(launched.empty()) << "nothing refused reaches the opener";
}

TEST_F(DeviceOpenUrl, HandsAcceptedLinksToXdgOpenAsOneArgument) {
  // The scheme is matched without regard to case, but the link is passed on exactly as given. The
  // shell characters in the first link must arrive unchanged.
  const std::vector<std::string> accepted = {"https://example.com/path?q=1&r=$(id);x|y`z`",
                                             "HTTP://EXAMPLE.COM", "mailto:a@b.c",
                                             "market://details?id=some.game"};
  for (const std::string& url : accepted) EXPECT_EQ(device.OpenURL(url), OpenUrlStatus::Opened);
  ASSERT_EQ(launched.size(), accepted.size());
  for (size_t i = 0; i < accepted.size(); ++i)
    EXPECT_EQ(launched[i], (std::vector<std::string>{"xdg-open", accepted[i]}));
}

TEST_F(DeviceOpenUrl, ReportsALauncherThatCannotStart) {
  result = ENOENT;
  EXPECT_EQ(device.OpenURL("https://example.com"), OpenUrlStatus::LaunchFailed);
}

// The real opener, started through PATH: a stand-in xdg-open writes out what it was given. A
// link full of shell syntax reaches it as one argument, byte for byte, and nothing in it runs.
TEST(DeviceOpenUrlReal, StartsTheOpenerWithoutAShell) {
  TempFolder dir;
  const std::string out = dir.File("args");
  const std::string ran = dir.File("ran");
  ASSERT_EQ(::mkdir(dir.File("bin").c_str(), 0755), 0);
  // Prints the number of arguments and then each one, with a bar after every item. It writes to a
  // second name and renames it at the end, so the waiting loop cannot read half a result.
  dir.Write("bin/xdg-open", "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"" + out + ".tmp\"\nmv \"" +
                                out + ".tmp\" \"" + out + "\"\n");
  ASSERT_EQ(::chmod(dir.File("bin/xdg-open").c_str(), 0755), 0) << "the stand-in opener";
  const char* oldPath = std::getenv("PATH");
  // Copied before setenv changes the variable, since the pointer from getenv may not survive that.
  // The old folders stay behind the new one in PATH, so the script can still find mv.
  const std::string saved = oldPath ? oldPath : "";
  ::setenv("PATH", (dir.File("bin") + ":" + saved).c_str(), 1);
  // The spaces are written as %20 because a link with a real space is refused as malformed.
  const std::string url =
      "https://example.com/?a=$(touch%20" + ran + ")&b=`touch%20" + ran + "`;touch%20" + ran + "|x";
  // The status is kept and PATH put back before the assertion, which would otherwise leave the
  // test early with the changed PATH in place.
  const OpenUrlStatus status = Device(dir.path()).OpenURL(url);
  ::setenv("PATH", saved.c_str(), 1);
  ASSERT_EQ(status, OpenUrlStatus::Opened);
  // The opener runs on its own; give it a moment to write.
  std::string got;
  // Waits at most 500 times 10 ms, about 5 seconds, and ends as soon as something has been
  // written.
  for (int i = 0; i < 500 && got.empty(); ++i) {
    got = dir.Read("args");
    if (got.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The leading 1 is the argument count: the link was not split.
  EXPECT_EQ(got, "1|" + url + "|");
  struct stat st {};
  EXPECT_NE(::stat(ran.c_str(), &st), 0) << "a shell ran part of the link";
}

TEST(DeviceToast, IsEmittedAsAnEvent) {
  std::vector<Json> toasts;
  // Other events may pass through the same log, so only toasts are kept. The observer refers to
  // the local vector and must be removed before that goes away.
  int id = EventLog::AddObserver([&](std::string_view name, const Json& fields) {
    if (name == "toast") toasts.push_back(fields);
  });
  TempFolder dir;
  Device(dir.path()).ShowToast("Saved!");
  EventLog::RemoveObserver(id);
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0], (Json{{"text", "Saved!"}}));
}

}  // namespace
}  // namespace cubby

namespace cubby {
namespace {

TEST(DeviceReachability, TheSettingForcesWhatTheWorldsDeviceReports) {
  struct Case {
    const char* setting;
    NetworkReachability expected;
  } cases[] = {
      {"none", NetworkReachability::NotReachable},
      {"carrier", NetworkReachability::ViaCarrier},
      {"local", NetworkReachability::ViaLocalArea},
  };
  // Each row needs a new World, because the setting is read when the world makes its Device. Both
  // services therefore have to be provided before the first Service<Device>() call.
  for (const Case& c : cases) {
    testing::TempFolder dir;
    World world;
    world.Provide<DataFolder>(std::make_unique<DataFolder>(dir.path()));
    world.Provide<Settings>(
        std::make_unique<Settings>(Json{{"device", {{"reachability", c.setting}}}}));
    EXPECT_EQ(world.Service<Device>().Reachability(), c.expected) << c.setting;
  }
  // A word it does not know is warned about and the system is asked.
  testing::TempFolder dir;
  World world;
  world.Provide<DataFolder>(std::make_unique<DataFolder>(dir.path()));
  world.Provide<Settings>(std::make_unique<Settings>(Json{{"device", {{"reachability", "wifi"}}}}));
  int warnings = Log::Count(LogLevel::Warning);
  // This call makes the device, so the warning falls here and the count has to be taken before it.
  Device& device = world.Service<Device>();
  EXPECT_EQ(Log::Count(LogLevel::Warning), warnings + 1);
  NetworkReachability asked = device.Reachability();
  // Clearing the forced value changes nothing, which shows that the unknown word had not forced
  // one.
  device.ForceReachability(std::nullopt);
  EXPECT_EQ(device.Reachability(), asked);
}

}  // namespace
}  // namespace cubby
