// A world with the services' clients on a private data folder, fixed frames, and a record of
// what the event log saw ("ad", "analytics", log lines), reset around each test so no test sees
// another's class-wide state.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/UserData.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Settings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "services/ads/AdManager.h"
#include "services/analytics/Tracker.h"
#include "services/analytics/TrackerController.h"
#include "services/remoteconfig/RemoteConfigControl.h"
#include "tests/engine/platform/TempFolder.h"

namespace cubby::services::testing {

// Settings with well-formed ad build settings and the given ad behaviour.
inline Json AdSettings(const std::string& policy, double loadSeconds = 1, double adSeconds = 5) {
  return Json{{"ads",
               {{"sdkKey", std::string(86, 'K')},
                {"interstitialAdUnitId", "00000000000000a1"},
                {"rewardedAdUnitId", "00000000000000b2"},
                {"bannerAdUnitId", "00000000000000c3"},
                {"policy", policy},
                {"loadSeconds", loadSeconds},
                {"adSeconds", adSeconds},
                {"revenuePerImpression", 0.004},
                {"bannerRevenuePerImpression", 0.0}}},
              {"audio", {{"enabled", false}}}};
}

struct SentEvent {
  std::string name;
  Json params;  // [[name, value], ...]
  double time;
};

class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetClassState(); }
  void TearDown() override {
    world.reset();
    EventLog::RemoveObserver(observer_);
    ResetClassState();
  }
  static void ResetClassState() {
    AdManager::ResetForTesting();
    Tracker::ResetForTesting();
    TrackerController::ResetForTesting();
    RemoteConfigControl::ResetForTesting();
    data::UserData::ResetForTesting();
  }

  // Makes the world with these settings (merged over the ad settings of policy "fill").
  void MakeWorld(const Json& settings) {
    sent.clear();
    adSteps.clear();
    logLines.clear();
    world = std::make_unique<World>();
    world->Provide<DataFolder>(std::make_unique<DataFolder>(dir.path()));
    world->Provide<Settings>(std::make_unique<Settings>(settings));
    observer_ = EventLog::AddObserver([this](std::string_view name, const Json& f) {
      double now = world ? world->time().unscaledTime : 0;
      if (name == "analytics")
        sent.push_back({f.value("name", ""), f.value("params", Json::array()), now});
      else if (name == "ad")
        adSteps.push_back(f.value("kind", "") + " " + f.value("step", "") + " " +
                          f.value("result", ""));
      if (name == "ad" && std::getenv("CUBBY_TEST_TRACE"))
        std::fprintf(stderr, "%.2f %s\n", now, adSteps.back().c_str());
      else if (name == "log")
        logLines.push_back(f.value("message", ""));
    });
  }

  AdManager& AddAdManager() {
    return *world->CreateGameObject("AdManager")->AddComponent<AdManager>();
  }
  TrackerController& AddTracker() {
    return *world->CreateGameObject("TrackerController")->AddComponent<TrackerController>();
  }

  // Ticks frames of dt until seconds of world time have passed.
  void Run(double seconds, float dt = 0.05f) {
    double end = world->time().unscaledTime + seconds - 1e-4;
    while (world->time().unscaledTime < end) world->Tick(dt);
  }
  // Ticks frames (sleeping between them, for the clients' workers) until done() or 20 s.
  bool RunUntil(const std::function<bool()>& done, float dt = 0.05f) {
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      world->Tick(dt);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  std::vector<std::string> SentNames() const {
    std::vector<std::string> names;
    for (const SentEvent& e : sent) names.push_back(e.name);
    return names;
  }
  bool Logged(const std::string& line) const {
    for (const std::string& l : logLines)
      if (l == line) return true;
    return false;
  }

  cubby::testing::TempFolder dir;
  std::unique_ptr<World> world;
  std::vector<SentEvent> sent;
  std::vector<std::string> adSteps;
  std::vector<std::string> logLines;

 private:
  int observer_ = 0;
};

}  // namespace cubby::services::testing
