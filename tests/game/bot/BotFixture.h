// A session with a level instance (walls, hide points, navigation), the character manager with
// the game's character templates, a play screen's joystick, and the world's bot, plus the level
// start's steps for the player's character and the computer's.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/input/BotSwitch.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/physics/CharacterController.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/RenderCamera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/session/Session.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "game/bot/PlayerBot.h"
#include "game/characters/CharacterManager.h"
#include "game/characters/CharacterTemplates.h"
#include "game/characters/HiderAIController.h"
#include "game/characters/HiderPlayerController.h"
#include "game/characters/SeekerAIController.h"
#include "game/characters/SeekerPlayerControler.h"
#include "game/level/LevelBuilder.h"
#include "game/level/LevelData.h"
#include "game/level/LevelNavigation.h"

namespace cubby::game::testing {

inline constexpr double kFrame = 1.0 / 30.0;

// The open 16 m room (hide points in the corners and at the middle of two sides), baked once.
struct Room {
  std::shared_ptr<const LevelData> data;
  std::shared_ptr<const NavMeshData> navigation;
};
inline const Room& OpenRoom() {
  static Room room = [] {
    Room r;
    auto d = std::make_shared<LevelData>(LevelData::Fallback());
    d->name = "Open";
    r.data = d;
    NavBuildResult b =
        NavMeshBuilder::Build(LevelNavigation::MakeInput(*d), LevelNavigation::Settings());
    EXPECT_TRUE(b.ok()) << b.error;
    r.navigation = b.data;
    return r;
  }();
  return room;
}

// The same room split by a wall along x = 0 whose one opening (1.2 m at z = 0) is closed by a
// door the computer's characters walk through and the player's cannot; hide points on both sides.
inline const Room& DoorRoom() {
  static Room room = [] {
    Room r;
    auto d = std::make_shared<LevelData>(LevelData::Fallback());
    d->name = "Door";
    d->walls.push_back({{0, 1, -4.3f}, {0.3f, 2, 7.4f}, 0});
    d->walls.push_back({{0, 1, 4.3f}, {0.3f, 2, 7.4f}, 0});
    d->doors.push_back({{{0, 1, 0}, {0.2f, 2, 1.2f}, 0}, true});
    d->hidePoints = {{-6, 0, -6}, {5, 0, 5}, {5, 0, -5}, {6, 0, 0}};
    r.data = d;
    NavBuildResult b =
        NavMeshBuilder::Build(LevelNavigation::MakeInput(*d), LevelNavigation::Settings());
    EXPECT_TRUE(b.ok()) << b.error;
    r.navigation = b.data;
    return r;
  }();
  return room;
}

inline float FlatDistance(Vec3 a, Vec3 b) { return Vec2::Distance(a.XZ(), b.XZ()); }

class BotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RenderCamera::SetScreenSize(1080, 1920);
    SessionOptions options;
    options.fixedDt = kFrame;
    SessionServices services;
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dataDir = std::filesystem::temp_directory_path() /
              ("cubby-bot-" + std::to_string(::getpid()) + "-" + info->name());
    services.dataFolder = std::make_unique<DataFolder>(dataDir.string());
    session = std::make_unique<Session>(options, std::move(services));
    World& w = world();
    const Room& room = Level();
    w.Instantiate(LevelBuilder::MakeTemplate(room.data, room.navigation));
    manager = w.CreateGameObject("CharacterManager")->AddComponent<CharacterManager>();
    manager->hiderTemplate = CharacterTemplates::HiderTemplate();
    manager->seekerTemplate = CharacterTemplates::SeekerTemplate();
    manager->Spawn();
    // Out of the way (and off the floor) unless a test puts them in the room.
    for (int i = 0; i < 6; ++i) Place(hider(i), {100.0f + 10.0f * static_cast<float>(i), 0, 100});
    Place(seeker(), {-100, 0, -100});
    GameObject* canvas = w.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    RectTransform* area = RectTransform::Create(w, "Joystick", canvas->transform());
    area->Stretch();
    joystick = area->gameObject()->AddComponent<Joystick>();
    bot = &PlayerBot::Install(w);
  }
  // The level the test plays in.
  virtual const Room& Level() { return OpenRoom(); }
  void TearDown() override {
    session.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }

  World& world() { return session->world(); }
  Hider& hider(int i) { return *manager->hiders.at(static_cast<size_t>(i)); }
  Seeker& seeker() { return *manager->seeker; }
  static void Place(Character& c, Vec3 at, float heading = 0.0f) {
    c.transform()->SetPositionAndRotation(at, Quat::Euler(0, heading, 0));
  }
  void BotOn(bool on = true) { world().Service<BotSwitch>().Set(on); }

  // The level start for the player's hider and seeker: a mover and the player controller with
  // the joystick, the player's layers. The game starts with StartAll.
  HiderPlayerController& PlayerHider(int i) {
    Hider& h = hider(i);
    auto* cc = h.gameObject()->AddComponent<CharacterController>();
    auto* c = h.gameObject()->AddComponent<HiderPlayerController>();
    c->joystick = joystick;
    c->SetUp(h, *cc);
    h.isPlayer = true;
    h.SetLayerAsPlayer();
    return *c;
  }
  SeekerPlayerControler& PlayerSeeker() {
    auto* cc = seeker().gameObject()->AddComponent<CharacterController>();
    auto* c = seeker().gameObject()->AddComponent<SeekerPlayerControler>();
    c->joystick = joystick;
    c->Setup(seeker(), *cc);
    seeker().isPlayer = true;
    seeker().SetLayerAsPlayer();
    return *c;
  }
  HiderAIController& AIHider(int i) { return HiderAIController::AddTo(hider(i)); }
  SeekerAIController& AISeeker() { return SeekerAIController::AddTo(seeker()); }
  // StartGame on every hider (rescuing on, as in Hide mode, unless told otherwise) and the
  // seeker.
  void StartAll(bool rescuing = true) {
    for (int i = 0; i < 6; ++i) {
      hider(i).canRescueOthers = rescuing;
      hider(i).StartGame();
    }
    seeker().StartGame();
  }

  // Steps frames for at most seconds, or until done() holds after a frame; returns whether it
  // did.
  bool Run(double seconds, const std::function<bool()>& done = {}) {
    const int frames = static_cast<int>(seconds / kFrame + 0.5);
    for (int i = 0; i < frames; ++i) {
      if (!session->StepFrame()) return false;
      if (done && done()) return true;
    }
    return false;
  }

  std::filesystem::path dataDir;
  std::unique_ptr<Session> session;
  CharacterManager* manager = nullptr;
  Joystick* joystick = nullptr;
  PlayerBot* bot = nullptr;
};

}  // namespace cubby::game::testing
