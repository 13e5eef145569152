// The boosters on the game's own characters: the speed boost's timeline and its cancelling, the
// invisible hider that cannot be caught, the walk through walls and doors for the player only,
// and the layer switches and looks put back however a routine ends.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "effects/small/SpeedBoostEffect.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layers.h"
#include "game/boosters/BoosterMaterials.h"
#include "game/boosters/IgnoreWall.h"
#include "game/boosters/Invisibility.h"
#include "game/boosters/SpeedBooster.h"
#include "game/characters/HiderPlayerController.h"
#include "game/characters/SeekerPlayerControler.h"
#include "tests/game/characters/CharacterFixture.h"

namespace cubby::game {
namespace {

// Run ticks the world in steps of this length, so Run(kDt) is one frame and Run(0.2f) is ten.
constexpr float kDt = 0.02f;

// Gives each test a fresh world with a floor, the three boosters on one object, and a log of their
// on and off events. Tests put the player's controls on a character with PlayHider or PlaySeeker,
// apply a booster, move time on with Run, then read Switches, Body and events.
class BoostersTest : public CharacterFixture {
 protected:
  // The base SetUp comes first because the floor and the boosters are created in its world. The
  // four-second wall duration is set here, and the wall test's timings rely on it.
  void SetUp() override {
    CharacterFixture::SetUp();
    Box(Layer::Floor, {0, -0.5f, 0}, {400, 1, 400});
    GameObject* boosters = world.CreateGameObject("Boosters");
    speed = boosters->AddComponent<SpeedBooster>();
    invisibility = boosters->AddComponent<Invisibility>();
    invisibility->material = BoosterMaterials::Invisibility();
    ignoreWall = boosters->AddComponent<IgnoreWall>();
    ignoreWall->material = BoosterMaterials::IgnoreWall();
    ignoreWall->duration = 4.0f;
    // Times are rounded to tenths of a second, so an event raised at an elapsed time of 9.98 s
    // reads "at 100". The rounding keeps a one-frame difference out of the expected strings.
    observer = EventLog::AddObserver([this](std::string_view name, const Json& fields) {
      if (name == "booster")
        events.push_back(fields.value("name", "") + (fields.value("on", false) ? " on" : " off") +
                         " at " + std::to_string(static_cast<int>(elapsed * 10 + 0.5f)));
    });
  }
  // The observer captures this fixture, so it has to be gone before the fixture's members are
  // destroyed.
  void TearDown() override { EventLog::RemoveObserver(observer); }

  void Run(float seconds) {
    // The small tolerance absorbs float error in the summed steps; without it a sum just under the
    // target would add an extra frame.
    for (float t = 0; t < seconds - 1e-4f; t += kDt) {
      world.Tick(kDt);
      // Elapsed grows after the tick, so an event raised inside a tick carries the time at which
      // that frame began.
      elapsed += kDt;
    }
  }
  // Puts the player's mover, controller and layers on the first hider. The layers matter to the
  // wall tests, since the switched pairs belong to the player's layers.
  HiderPlayerController& PlayHider() {
    Hider& h = *hider(0);
    auto* cc = h.gameObject()->AddComponent<CharacterController>();
    auto* c = h.gameObject()->AddComponent<HiderPlayerController>();
    c->SetUp(h, *cc);
    h.SetLayerAsPlayer();
    return *c;
  }
  SeekerPlayerControler& PlaySeeker() {
    auto* cc = seeker().gameObject()->AddComponent<CharacterController>();
    auto* c = seeker().gameObject()->AddComponent<SeekerPlayerControler>();
    c->Setup(seeker(), *cc);
    seeker().SetLayerAsPlayer();
    return *c;
  }
  bool Ignored(const char* a, const char* b) {
    return Physics::GetIgnoreLayerCollision(world, Layers::NameToLayer(a), Layers::NameToLayer(b));
  }
  // The pairs the walk through walls may switch, and one it must never touch.
  std::string Switches() {
    // Each ignored pair adds its tag and a space, so comparing the whole string also checks the
    // pairs that must stay solid: "P-W PT-D " means the player's two are open and the computer's
    // two are not.
    return std::string(Ignored("Player", "Wall") ? "P-W " : "") +
           (Ignored("PlayerTrigger", "Door") ? "PT-D " : "") +
           (Ignored("AI", "Wall") ? "AI-W " : "") + (Ignored("AITrigger", "Door") ? "AIT-D " : "");
  }
  // Returns the material in the first slot. Tests compare it by pointer, so an equal-looking copy
  // would not pass as the original.
  std::shared_ptr<Material> Body(Character& c) {
    CharacterRenderer* r = c.role() == CharacterRole::Hider
                               ? static_cast<Hider&>(c).skinnedMeshRenderer.Get()
                               : static_cast<Seeker&>(c).skinnedMeshRenderer.Get();
    return r->sharedMaterials().at(0);
  }

  SpeedBooster* speed = nullptr;
  Invisibility* invisibility = nullptr;
  IgnoreWall* ignoreWall = nullptr;
  std::vector<std::string> events;
  int observer = 0;
  float elapsed = 0;
};

// --- speed ---

TEST_F(BoostersTest, SpeedBoostHoldsEightSecondsThenEasesBackOverTwo) {
  // Closures hide that the two controllers have different types, and they read the multiplier
  // afresh at every check.
  struct Case {
    const char* who;
    std::function<float()> multiplier;
    std::function<void()> start;
    effects::SpeedBoostEffect* feet;
  };
  HiderPlayerController& hc = PlayHider();
  SeekerPlayerControler& sc = PlaySeeker();
  const Case cases[] = {
      {"hider", [&] { return hc.speedMultiplier; }, [&] { speed->SetTarget(hc); },
       hider(0)->gameObject()->GetComponent<effects::SpeedBoostEffect>()},
      {"seeker", [&] { return sc.speedMultiplier; }, [&] { speed->SetTarget(sc); },
       seeker().gameObject()->GetComponent<effects::SpeedBoostEffect>()}};
  // Both cases share one booster, so the first runs past its full ten seconds before the second
  // starts. Clearing the events and the clock makes each case count from its own start.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.who);
    ASSERT_NE(c.feet, nullptr) << "the character template gives it its feet effect";
    EXPECT_FALSE(c.feet->enabled());
    events.clear();
    elapsed = 0;
    c.start();
    EXPECT_FLOAT_EQ(c.multiplier(), 1.5f);
    EXPECT_TRUE(c.feet->enabled());
    Run(7.9f);
    EXPECT_FLOAT_EQ(c.multiplier(), 1.5f);
    EXPECT_TRUE(c.feet->enabled());
    Run(0.2f);  // 8.1 s
    EXPECT_FALSE(c.feet->enabled()) << "the feet effect ends with the full boost";
    EXPECT_LT(c.multiplier(), 1.5f);
    EXPECT_GT(c.multiplier(), 1.0f);
    Run(1.0f);  // 9.1 s
    EXPECT_GT(c.multiplier(), 1.0f);
    Run(1.0f);  // 10.1 s
    EXPECT_FLOAT_EQ(c.multiplier(), 1.0f);
    // The off event belongs to the end of the ease-back, 8 + 2 = 10 s or 100 tenths, and not to
    // the moment the feet effect stops at 8 s.
    EXPECT_EQ(events, (std::vector<std::string>{"speed on at 0", "speed off at 100"}));
  }
  EXPECT_FLOAT_EQ(hider(0)->animator->speed(), 1.0f) << "the animation speed followed";
}

TEST_F(BoostersTest, StoppingTheSpeedBoostCancelsItWhereverItIs) {
  HiderPlayerController& hc = PlayHider();
  auto* feet = hider(0)->gameObject()->GetComponent<effects::SpeedBoostEffect>();
  // Stopped during the full boost: no ease-back ever comes, the feet effect goes off.
  speed->SetTarget(hc);
  Run(3.0f);
  speed->Stop();
  EXPECT_FALSE(feet->enabled());
  // 3 + 8 = 11 s is past the whole ten-second timeline, so an ease-back that survived the stop
  // would show by now.
  Run(8.0f);
  EXPECT_FLOAT_EQ(hc.speedMultiplier, 1.5f) << "left as it was: the level that had it is gone";
  EXPECT_FALSE(speed->tweenSlowdown.IsActive());

  // Stopped while easing back: the tween is cancelled, not completed.
  hc.SetSpeedMultiplier(1.0f);
  events.clear();
  speed->SetTarget(hc);
  // Nine seconds is one second into the two-second ease, which puts the multiplier strictly
  // between 1.0 and 1.5.
  Run(9.0f);
  ASSERT_TRUE(speed->tweenSlowdown.IsActive());
  speed->Stop();
  const float at = hc.speedMultiplier;
  EXPECT_GT(at, 1.0f);
  EXPECT_LT(at, 1.5f);
  // Two seconds is more than the one second the tween had left, so a tween still running would
  // have changed the value.
  Run(2.0f);
  EXPECT_FLOAT_EQ(hc.speedMultiplier, at);
  EXPECT_FALSE(speed->tweenSlowdown.IsActive());
  ASSERT_EQ(events.size(), 2u);
  // The clock was not reset for this second part, so only the nine characters before the time are
  // compared.
  EXPECT_EQ(events[1].substr(0, 9), "speed off");
}

TEST_F(BoostersTest, AHiderWithoutItsFeetEffectIsBoostedAnyway) {
  HiderPlayerController& hc = PlayHider();
  // Only the effect component is destroyed; the hider and its controller stay, and the boost must
  // run its full timeline without it.
  world.Destroy(hider(0)->gameObject()->GetComponent<effects::SpeedBoostEffect>());
  speed->SetTarget(hc);
  EXPECT_FLOAT_EQ(hc.speedMultiplier, 1.5f);
  Run(10.1f);
  EXPECT_FLOAT_EQ(hc.speedMultiplier, 1.0f);
}

// --- invisibility ---

TEST_F(BoostersTest, AnInvisibleHiderCannotBeCaughtUntilItsTimeIsUp) {
  StartAll();
  Hider& h = *hider(0);
  Place(seeker(), {0, 0, 0});
  Place(h, {0, 0, 1});  // 1 m in front of the seeker
  const auto original = Body(h);
  invisibility->ApplyToTarget(h);
  EXPECT_FALSE(h.canBeCaught);
  EXPECT_EQ(Body(h), invisibility->material);
  EXPECT_FALSE(seeker().CanCatch(h));
  // 4.9 s and then 5.1 s bracket the five-second effect. Neither character is moved in between, so
  // the catch that succeeds at the end shows that invisibility, not distance or angle, blocked the
  // earlier ones.
  Run(4.9f);
  EXPECT_FALSE(seeker().CanCatch(h));
  Run(0.2f);
  EXPECT_TRUE(h.canBeCaught);
  EXPECT_EQ(Body(h), original);
  EXPECT_TRUE(seeker().CanCatch(h));
}

TEST_F(BoostersTest, OnlyTheFirstBodyMaterialIsSwapped) {
  Hider& h = *hider(0);
  auto first = Body(h);
  auto wall = Material::Lit(Color::Red(), "HiddenWall");
  auto outline = Material::Lit(Color::Black(), "Outline");
  // Three different materials let the comparison notice a swap that touches the wrong slot, drops
  // one or changes their order.
  h.skinnedMeshRenderer->SetSharedMaterials({first, wall, outline});
  invisibility->ApplyToTarget(h);
  EXPECT_EQ(h.skinnedMeshRenderer->sharedMaterials(),
            (std::vector<std::shared_ptr<Material>>{invisibility->material, wall, outline}));
  Run(5.1f);
  EXPECT_EQ(h.skinnedMeshRenderer->sharedMaterials(),
            (std::vector<std::shared_ptr<Material>>{first, wall, outline}));
}

// Walls first, then invisibility on the same body, ending in either order.
TEST_F(BoostersTest, OverlappingLooksEndWithTheBodyAsItWas) {
  Hider& h = *hider(0);
  h.SetLayerAsPlayer();
  const auto original = Body(h);
  // Invisibility lasts 5 s. With walls of 2 s, the wall look ends underneath the ghost, and at 6 s
  // the original must show, not the expired wall look. With walls of 8 s, the ghost ends first and
  // uncovers the wall look, which is still there at 6 s and gone by 9 s.
  struct Case {
    float wallSeconds;
    const char* at3;  // what the body shows at 3 s, and at 6 s
    const char* at6;
  } cases[] = {{2.0f, "ghost", "original"}, {8.0f, "ghost", "wall"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wallSeconds);
    auto name = [&] {
      const auto m = Body(h);
      return m == original                 ? "original"
             : m == invisibility->material ? "ghost"
             : m == ignoreWall->material   ? "wall"
                                           : "other";
    };
    // The routine is started directly so that each case can give its own length instead of the
    // component's duration.
    ignoreWall->StartRoutine(ignoreWall->MakeHiderInvisibleForSeconds(h, c.wallSeconds));
    invisibility->ApplyToTarget(h);
    Run(3.0f);
    EXPECT_STREQ(name(), c.at3);
    Run(3.0f);
    EXPECT_STREQ(name(), c.at6);
    Run(3.0f);
    EXPECT_STREQ(name(), "original");
  }
}

// --- walking through walls ---

TEST_F(BoostersTest, ThePlayerWalksThroughAWallWhileItLastsAndTheComputerNever) {
  SeekerPlayerControler& sc = PlaySeeker();
  Hider& ai = *hider(1);
  ai.SetLayerAsAI();
  // The computer's hider gets a bare mover and the same pushes as the player, so the layers decide
  // which of them gets through.
  auto* aiMover = ai.gameObject()->AddComponent<CharacterController>();
  Place(seeker(), {0, 0, 0});
  Place(ai, {5, 0, 0});
  Box(Layer::Wall, {2.5f, 1, 2}, {10, 2, 0.3f});  // across both paths, 2 m ahead
  ignoreWall->ApplyToTarget(seeker());
  EXPECT_EQ(Switches(), "P-W PT-D ");
  EXPECT_EQ(Body(seeker()), ignoreWall->material);
  // Unhindered, 100 frames of 0.02 s at 2 m/s cover 4 m, well past the wall, whose far face is at
  // z = 2.15.
  for (int i = 0; i < 100; ++i) {  // 2 s at 2 m/s
    sc.mover->SimpleMove({0, 0, 2});
    aiMover->SimpleMove({0, 0, 2});
    Run(kDt);
  }
  EXPECT_GT(seeker().transform()->position().z, 3.0f) << "through the wall";
  EXPECT_LT(ai.transform()->position().z, 2.0f) << "the computer's hider stops at it";
  Run(2.1f);  // 4 s are up
  EXPECT_EQ(Switches(), "");
  // The seeker is now beyond the wall, so it goes back to the start to meet it again with the
  // pairs restored.
  Place(seeker(), {0, 0, 0});
  for (int i = 0; i < 100; ++i) {
    sc.mover->SimpleMove({0, 0, 2});
    Run(kDt);
  }
  EXPECT_LT(seeker().transform()->position().z, 2.0f) << "walls hold again";
}

TEST_F(BoostersTest, AZeroDurationEndsOnTheNextFrame) {
  PlayHider();
  ignoreWall->duration = 0;
  ignoreWall->ApplyToTarget(*hider(0));
  // Even with no duration the switches go on at once and stay on until the world ticks.
  EXPECT_EQ(Switches(), "P-W PT-D ");
  Run(kDt);
  EXPECT_EQ(Switches(), "");
}

// However the routine ends early, the layer pairs come back, and the looks of characters that
// still exist too.
TEST_F(BoostersTest, EveryEarlyStopPutsTheSwitchesAndLooksBack) {
  struct Case {
    const char* how;
    std::function<void(GameObject& boosters)> stop;
    // False when the stop destroys the hider, whose reference must then not be read again.
    bool charactersRemain;
  };
  const Case cases[] = {
      {"level cleared: characters destroyed, then the routines stopped",
       [&](GameObject& b) {
         // The characters go first, while both routines still hold their target, so the cleanup
         // has to restore the layer pairs without a body to restore.
         manager->Clear();
         b.GetComponent<IgnoreWall>()->StopAllRoutines();
         b.GetComponent<Invisibility>()->StopAllRoutines();
       },
       false},
      {"routines stopped",
       [&](GameObject& b) {
         b.GetComponent<IgnoreWall>()->StopAllRoutines();
         b.GetComponent<Invisibility>()->StopAllRoutines();
       },
       true},
      {"app quit", [&](GameObject&) { world.SendApplicationQuit(); }, true},
      {"booster object hidden", [&](GameObject& b) { b.SetActive(false); }, true},
      {"booster object destroyed", [&](GameObject& b) { world.Destroy(&b); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // The case that clears the level leaves no characters, so the next one spawns new ones before
    // taking a reference to a hider.
    if (!manager->seeker) manager->Spawn();
    // Every case gets its own booster object, since some of them hide or destroy it.
    GameObject* boosters = world.CreateGameObject("MoreBoosters");
    auto* walls = boosters->AddComponent<IgnoreWall>();
    walls->duration = 4.0f;
    walls->material = BoosterMaterials::IgnoreWall();
    auto* ghost = boosters->AddComponent<Invisibility>();
    ghost->material = BoosterMaterials::Invisibility();
    Hider& h = *hider(0);
    h.SetLayerAsPlayer();
    const auto original = Body(h);
    events.clear();
    walls->ApplyToTarget(h);
    ghost->ApplyToTarget(h);
    Run(1.0f);
    EXPECT_EQ(Switches(), "P-W PT-D ");
    EXPECT_EQ(Body(h), ghost->material) << "the later swap shows";
    c.stop(*boosters);
    // No frame runs between the stop and this check, so the pairs must be restored within the
    // stopping call itself.
    EXPECT_EQ(Switches(), "");
    EXPECT_EQ(events.size(), 4u) << "both boosters said on and off";
    if (c.charactersRemain) {
      EXPECT_EQ(Body(h), original);
      EXPECT_TRUE(h.canBeCaught);
    }
    // 1 + 5 = 6 s is past both the 4 s walls and the 5 s invisibility, so a routine that outlived
    // the stop would have ended and logged a fifth event.
    Run(5.0f);
    EXPECT_EQ(Switches(), "") << "nothing switches later either";
    EXPECT_EQ(events.size(), 4u);
  }
}

}  // namespace
}  // namespace cubby::game
