// The screen fixture with the win and lose panels, the rating prompt and the toast built on its
// canvas, a player record in memory, a device that records the links it is asked to open, and a
// scripted rewarded-ad service whose answer each test picks.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/UserData.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/platform/Device.h"
#include "tests/engine/platform/TempFolder.h"
#include "tests/ui/screens/ScreenFixture.h"
#include "ui/screens/LoseView.h"
#include "ui/screens/RateView.h"
#include "ui/screens/ToastMessage.h"
#include "ui/screens/WinView.h"

namespace cubby::ui {

// What the scripted ad service does with a request.
enum class AdAnswer { Grant, NotReady, ClosedEarly, Hold };

class PanelFixture : public ScreenFixture {
 protected:
  PanelFixture() {
    data::UserData::ResetForTesting();
    data::UserData::current = data::UserData{};
    device = new Device(folder.path());
    device->SetLauncher([this](const std::vector<std::string>& argv) {
      launched.push_back(argv);
      return 0;
    });
    world.Provide<Device>(std::unique_ptr<Device>(device));
    Transform* root = canvas->transform();
    win = Screens::BuildWinView(world, root);
    lose = Screens::BuildLoseView(world, root);
    rate = Screens::BuildRateView(world, root);
    toast = Screens::BuildToastView(world, root);
    RewardedAds ads;
    ads.show = [this](std::function<void()> granted, std::function<void()> failed) {
      ++adRequests;
      switch (answer) {
        case AdAnswer::Grant:
          granted();
          break;
        case AdAnswer::NotReady:
          failed();
          break;
        case AdAnswer::ClosedEarly:
          break;
        case AdAnswer::Hold:
          held = {std::move(granted), std::move(failed)};
          break;
      }
    };
    ads.report = [this](const std::string& position, bool ok) {
      reports.emplace_back(position, ok);
    };
    win->rewardedAds = ads;
    lose->rewardedAds = ads;
    observer = EventLog::AddObserver([this](std::string_view name, const Json& fields) {
      if (name == "screen" || name == "toast")
        events.push_back(std::string(name) + " " + DumpCompact(fields));
    });
  }
  ~PanelFixture() override {
    EventLog::RemoveObserver(observer);
    data::UserData::ResetForTesting();
  }

  // Ticks the world for seconds in steps of dt.
  void Run(float seconds, float dt = 0.02f) {
    for (float t = 0; t < seconds - 1e-4f; t += dt) world.Tick(dt);
  }
  int coins() const { return data::UserData::current->coin; }

  testing::TempFolder folder;
  Device* device = nullptr;
  std::vector<std::vector<std::string>> launched;
  WinView* win = nullptr;
  LoseView* lose = nullptr;
  RateView* rate = nullptr;
  ToastView* toast = nullptr;
  AdAnswer answer = AdAnswer::Grant;
  int adRequests = 0;
  std::pair<std::function<void()>, std::function<void()>> held;
  std::vector<std::pair<std::string, bool>> reports;
  std::vector<std::string> events;
  int observer = 0;
};

}  // namespace cubby::ui
