// A session with the record's saver and the game the main scene builds (BuildGameScene: the level
// flow with every screen, the camera, the cone, the boosters and the sounds), on small open-room
// level templates whose duration, minimum and coins each test chooses; rewarded ads are granted
// or refused as the test says. The event log is watched with the game time of
// each event.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/SerializeEventHandler.h"
#include "data/UserData.h"
#include "effects/cone/RadarRig.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Settings.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderCamera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/session/Session.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "game/audio/GameSounds.h"
#include "game/boosters/BoosterRig.h"
#include "game/boosters/IgnoreWall.h"
#include "game/boosters/Invisibility.h"
#include "game/boosters/SpeedBooster.h"
#include "game/characters/CameraFollowPlayer.h"
#include "game/characters/CharacterManager.h"
#include "game/characters/CharacterTemplates.h"
#include "game/characters/Hider.h"
#include "game/characters/Seeker.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameScene.h"
#include "game/level/LevelBuilder.h"
#include "game/level/LevelController.h"
#include "game/level/LevelData.h"
#include "game/level/LevelNavigation.h"
#include "tests/engine/platform/TempFolder.h"
#include "ui/screens/LoseView.h"
#include "ui/screens/PlayView.h"
#include "ui/screens/RateView.h"
#include "ui/screens/Screens.h"
#include "ui/screens/StartView.h"
#include "ui/screens/ToastMessage.h"
#include "ui/screens/WinView.h"

namespace cubby::game::testing {

inline constexpr double kFrame = 0.02;

// The open fallback room's navigation, baked once for the test program (every test level shares
// the room's geometry).
inline std::shared_ptr<const NavMeshData> RoomNavigation() {
  static std::shared_ptr<const NavMeshData> data = [] {
    NavBuildResult r = NavMeshBuilder::Build(LevelNavigation::MakeInput(LevelData::Fallback()),
                                             LevelNavigation::Settings());
    EXPECT_TRUE(r.ok()) << r.error;
    return r.data;
  }();
  return data;
}

// The open room under another name, with its own length and Seek-mode minimum.
inline LevelData Room(std::string name, float duration = 30.0f, float minCount = 6.0f) {
  LevelData d = LevelData::Fallback();
  d.name = std::move(name);
  d.duration = duration;
  d.minHiderSeekCount = minCount;
  return d;
}

struct LoggedEvent {
  std::string name;
  Json fields;
  double time = 0;  // game time when it was written
};

// What the scene built (the flow, its screens, camera, cone, boosters) is the fixture's own
// members, as GameScene names them.
class FlowFixture : public ::testing::Test, protected GameScene {
 protected:
  FlowFixture() {
    data::UserData::ResetForTesting();
    RenderCamera::SetScreenSize(1080, 1920);
    GameSounds::Register();
    observer_ = EventLog::AddObserver([this](std::string_view name, const Json& fields) {
      if (name == "log" || !session_) return;
      events.push_back({std::string(name), fields, session_->world().time().time});
    });
  }
  ~FlowFixture() override {
    session_.reset();
    EventLog::RemoveObserver(observer_);
    data::UserData::ResetForTesting();
  }

  // Builds the scene on the given levels; the record starts at level (when given) and the first
  // frame runs, which loads the level.
  void Build(std::vector<LevelData> levels, int level = 1) {
    session_.reset();
    SessionOptions options;
    options.fixedDt = kFrame;
    SessionServices services;
    services.settings = std::make_unique<Settings>(settings);
    services.dataFolder = std::make_unique<DataFolder>(dir.path());
    session_ = std::make_unique<Session>(options, std::move(services));
    World& w = session_->world();

    w.CreateGameObject("SerializeEventHandler")->AddComponent<data::SerializeEventHandler>();
    data::UserData::current->level = level;

    std::vector<Template> templates;
    for (LevelData& d : levels)
      templates.push_back(LevelBuilder::MakeTemplate(
          std::make_shared<const LevelData>(std::move(d)), RoomNavigation()));
    static_cast<GameScene&>(*this) = BuildGameScene(w, std::move(templates));
    win = flow->audioSourceWin.Get();
    lose = flow->audioSourceLose.Get();
    // Rewarded ads as the test says: granted at once, or none ready.
    ui::RewardedAds ads;
    ads.show = [this](std::function<void()> granted, std::function<void()> failed) {
      if (adsReady)
        granted();
      else
        failed();
    };
    ads.report = [this](const std::string& position, bool ok) {
      rewardedReports.push_back(position + (ok ? " ok" : " failed"));
    };
    winView->rewardedAds = ads;
    loseView->rewardedAds = ads;
    Step(1);
  }

  World& world() { return session_->world(); }
  Session& session() { return *session_; }
  double Now() { return world().time().time; }
  void Step(int64_t frames) { session_->StepFrames(frames); }
  // Steps until the game time has passed seconds more.
  void RunFor(double seconds) { Step(static_cast<int64_t>(seconds / kFrame + 0.5)); }

  Hider& hider(int i) { return *manager->hiders.at(static_cast<size_t>(i)); }
  Seeker& seeker() { return *manager->seeker; }
  data::UserData& record() { return *data::UserData::current; }
  // Nobody catches or frees anybody by themselves any more (the seeker's test passes every
  // hider by, no hider frees a team-mate): the test makes each catch and release itself.
  void ByHandOnly() {
    for (auto& h : manager->hiders) {
      h->canBeCaught = false;
      h->canRescueOthers = false;
    }
  }

  std::vector<LoggedEvent> Named(std::string_view name) const {
    std::vector<LoggedEvent> out;
    for (const auto& e : events)
      if (e.name == name) out.push_back(e);
    return out;
  }

  cubby::testing::TempFolder dir;
  // The session's settings, read by Build.
  Json settings = Json{{"audio", {{"enabled", false}}}};
  std::vector<LoggedEvent> events;
  bool adsReady = true;
  std::vector<std::string> rewardedReports;
  // The flow's win and lose sounds.
  AudioSource* win = nullptr;
  AudioSource* lose = nullptr;

 private:
  std::unique_ptr<Session> session_;
  int observer_ = 0;
};

}  // namespace cubby::game::testing
