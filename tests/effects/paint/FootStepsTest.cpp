// Footprint trails: a print every 0.8 m walked (strictly more), flat and turned with the walker,
// alpha 1 - k^3 as the paint wears off, splats for the first half of the wear-off, the trail's
// end, and the puddles that start and pause trails through their triggers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/paint/FootStepParticleController.h"
#include "effects/paint/PaintFootStep.h"
#include "effects/paint/PaintPuddle.h"
#include "effects/paint/PaintRigs.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"

namespace cubby::effects {
namespace {

const Color kBlue{0.2f, 0.6f, 1.0f, 1.0f};
const Color kPink{1.0f, 0.36f, 0.54f, 1.0f};

class FootStepsTest : public ::testing::Test {
 protected:
  // A character as the game builds one: a kinematic body on the root with the trail, the
  // trigger capsule on a child. Starts at the origin facing +z.
  GameObject* MakeWalker(bool withBody = true, bool withTrail = true) {
    GameObject* root = world.CreateGameObject("Walker");
    if (withBody) root->AddComponent<Rigidbody>();
    if (withTrail) AddFootSteps(*root, nullptr, 0.6f);
    GameObject* trigger = world.CreateGameObject("Trigger", root->transform());
    auto* capsule = trigger->AddComponent<CapsuleCollider>();
    capsule->SetTrigger(true);
    capsule->SetRadius(0.4f);
    capsule->SetHeight(1.2f);
    capsule->SetCenter({0, 0.6f, 0});
    return root;
  }
  // A 2 m x 2 m puddle centred at x on the floor.
  PaintPuddle* MakePuddle(float x, Color color) {
    GameObject* go = world.CreateGameObject("Puddle");
    go->transform()->SetPosition({x, 0.01f, 0});
    go->transform()->SetLocalScale({2, 1, 2});
    auto* surface = go->AddComponent<MeshRenderer>();
    return AddPaintPuddle(*go, surface, color);
  }
  static FootStepParticleController* Trail(GameObject* walker) {
    return walker->GetComponent<FootStepParticleController>();
  }
  static ParticleSystem* Prints(GameObject* walker) {
    return Trail(walker)->particleSystemFootStep.Get();
  }
  static ParticleSystem* Splats(GameObject* walker) {
    return Trail(walker)->particleSystemFootSplat.Get();
  }
  void Step(GameObject* walker, Vec3 to, float dt = 0.02f) {
    walker->transform()->SetPosition(to);
    world.Tick(dt);
  }

  World world;
};

TEST(FootStepColor, AlphaFallsAsTheCubeOfTheWearOffIn8Bits) {
  struct Case {
    float time, stick, alpha;
  };
  const Case cases[] = {
      {0.0f, 3.0f, 1.0f},
      {1.5f, 3.0f, 0.875f},  // half worn off: still strong
      {2.4f, 3.0f, 1.0f - 0.512f},
      {3.0f, 3.0f, 0.0f},
      {5.0f, 3.0f, 0.0f},  // past the wear-off: printed, invisible
      {0.5f, 1.0f, 0.875f},
      {0.0f, 0.0f, 0.0f},  // no stick time: worn off at once
  };
  for (const Case& c : cases) {
    Color got = FootStepParticleController::PrintColor(kBlue, c.time, c.stick);
    EXPECT_NEAR(got.a, std::round(c.alpha * 255.0f) / 255.0f, 1e-6f) << c.time << "/" << c.stick;
    // Every channel sits on an 8-bit step.
    for (float v : {got.r, got.g, got.b, got.a})
      EXPECT_NEAR(v * 255.0f, std::round(v * 255.0f), 1e-3f) << c.time;
    EXPECT_NEAR(got.r, kBlue.r, 0.5f / 255.0f);
    EXPECT_NEAR(got.b, kBlue.b, 0.5f / 255.0f);
  }
}

// Walks in steps along z from the trail's start and counts prints: the next print comes only when
// the distance from the last one is strictly more than 0.8 m.
TEST_F(FootStepsTest, APrintEachTimeTheWalkerIsMoreThanThresholdFromTheLast) {
  struct Case {
    std::vector<float> zs;  // positions walked, one a frame
    int prints;
  };
  const Case cases[] = {
      {{0.8f}, 0},                      // exactly the threshold: nothing
      {{0.81f}, 1},                     // just beyond
      {{0.4f, 0.79f, 0.8f}, 0},         // creeping up to it
      {{0.5f, 1.0f, 1.5f, 2.0f}, 2},    // prints at 1.0 and 2.0
      {{0.9f, 1.6f, 1.71f, 2.6f}, 3},   // at 0.9, 1.71 (0.81 on) and 2.6
      {{0.0f, 0.0f, 0.0f}, 0},          // standing still
  };
  int caseIndex = 0;
  for (const Case& c : cases) {
    GameObject* w = MakeWalker();
    w->transform()->SetPosition({10.0f * caseIndex, 0, 0});
    world.Tick(0.02f);
    Trail(w)->Show(kBlue, 3, 5);
    std::vector<float> printedAt;
    Subscription s = Trail(w)->OnFootPrint.Subscribe(
        [&](Vec3 p, Color) { printedAt.push_back(p.z); });
    for (float z : c.zs) Step(w, {10.0f * caseIndex, 0, z});
    EXPECT_EQ(static_cast<int>(printedAt.size()), c.prints) << "case " << caseIndex;
    EXPECT_EQ(Prints(w)->particleCount(), c.prints) << "case " << caseIndex;
    ++caseIndex;
  }
}

// A print lies flat at the walker's feet, turned by its heading, lives fadeDuration and carries
// the faded paint colour; the prints of the first half of the wear-off throw a splat.
TEST_F(FootStepsTest, PrintsLieFlatTurnedWithTheWalkerAndFadeWithSplatsAtFirst) {
  GameObject* w = MakeWalker();
  world.Tick(0.02f);
  Trail(w)->Show(kPink, 3, 5);
  Splats(w)->startLifetime = 10.0f;  // so every splat is still there to count
  struct Walk {
    float heading;
    float atTime;  // trail time of this print
    bool splat;
  };
  // A metre a frame of 0.25 s: a print every frame, at trail times 0, 0.25, 0.5, ... 3.75.
  const float headings[] = {0, 90, 180, 270, 45, 300, 10, 20};
  std::vector<Walk> walks;
  for (int i = 0; i < 16; ++i) {
    float t = 0.25f * static_cast<float>(i);
    walks.push_back({headings[i % 8], t, t < 1.5f});
  }
  Vec3 at{};
  int splats = 0;
  for (const Walk& k : walks) {
    at += Vec3{0, 0, 1.0f};
    w->transform()->SetEulerAngles({0, k.heading, 0});
    int before = Splats(w)->particleCount();
    Step(w, at, 0.25f);
    const Particle& p = Prints(w)->particles().back();
    EXPECT_EQ(p.position, at) << k.heading;
    EXPECT_NEAR(p.rotation.x, 90.0f, 1e-4f);
    EXPECT_NEAR(p.rotation.y, 0.0f, 1e-4f);
    EXPECT_NEAR(Repeat360(p.rotation.z), Repeat360(360.0f - k.heading), 0.01f) << k.heading;
    EXPECT_FLOAT_EQ(p.lifetime, 5.0f);
    Color want = FootStepParticleController::PrintColor(kPink, k.atTime, 3);
    EXPECT_EQ(p.startColor, want) << k.atTime;
    bool splatted = Splats(w)->particleCount() > before;
    EXPECT_EQ(splatted, k.splat) << "at " << k.atTime;
    if (splatted) {
      ++splats;
      EXPECT_EQ(Splats(w)->particles().back().startColor, want);
    }
  }
  EXPECT_EQ(splats, 6);
  EXPECT_EQ(Prints(w)->particleCount(), 16) << "prints after the wear-off are still made";
  EXPECT_EQ(Prints(w)->particles().back().startColor.a, 0.0f);
}

// A walker that stands still still ends its trail stickDuration + fadeDuration + 0.25 s after
// leaving the puddle: the component switches off and both emitters' objects go inactive.
TEST_F(FootStepsTest, TheTrailEndsAfterStickPlusFadePlusAQuarterSecond) {
  struct Case {
    float stick, fade;
    int frames;  // of 0.25 s while the trail still runs
  };
  const Case cases[] = {{3, 5, 33}, {1, 1, 9}, {0, 0, 1}};
  for (const Case& c : cases) {
    GameObject* w = MakeWalker();
    world.Tick(0.25f);
    FootStepParticleController* t = Trail(w);
    EXPECT_FALSE(t->enabled()) << "a trail never shown hides on its first frame";
    EXPECT_FALSE(Prints(w)->gameObject()->activeSelf());
    t->Show(kBlue, c.stick, c.fade);
    EXPECT_TRUE(t->enabled());
    EXPECT_TRUE(Prints(w)->gameObject()->activeSelf());
    EXPECT_TRUE(Splats(w)->gameObject()->activeSelf());
    EXPECT_TRUE(Prints(w)->isPlaying());
    EXPECT_FLOAT_EQ(t->totalDuration, c.stick + c.fade + 0.25f);
    for (int i = 0; i < c.frames; ++i) {
      world.Tick(0.25f);
      ASSERT_TRUE(t->enabled()) << "frame " << i << " of " << c.stick << "+" << c.fade;
    }
    world.Tick(0.25f);
    EXPECT_FALSE(t->enabled());
    EXPECT_FALSE(Prints(w)->gameObject()->activeSelf());
    EXPECT_FALSE(Splats(w)->gameObject()->activeSelf());
    EXPECT_EQ(Prints(w)->particleCount(), 0);
  }
}

// Entering a puddle pauses the trail (its clock runs on); leaving one starts a fresh trail in that
// puddle's colour. Two puddles of different colours: the second colour wins after the second.
TEST_F(FootStepsTest, PuddlesPauseTrailsOnEnterAndStartThemOnLeave) {
  MakePuddle(0, kBlue);
  PaintPuddle* pink = MakePuddle(6, kPink);
  pink->stickDuration = 2;
  pink->fadeDuration = 4;
  GameObject* w = MakeWalker();
  w->transform()->SetPosition({-4, 0, 0});
  w->transform()->SetEulerAngles({0, 90, 0});
  world.Tick(0.02f);
  FootStepParticleController* t = Trail(w);
  std::vector<Color> prints;
  Subscription s = t->OnFootPrint.Subscribe([&](Vec3, Color c) { prints.push_back(c); });

  // Walk along +x through both puddles, 0.1 m a frame.
  struct Check {
    float x;
    bool enabled, canSpawn;
    Color color;
  };
  const Check checks[] = {
      {-2.0f, false, false, {0, 0, 0, 0}},  // never shown
      {0.0f, false, false, {0, 0, 0, 0}},   // inside the blue one: paused (still hidden)
      {1.8f, true, true, kBlue},            // out of it: a blue trail
      {3.0f, true, true, kBlue},
      {6.0f, true, false, kBlue},           // inside the pink one: no prints
      {9.0f, true, true, kPink},            // out: a fresh pink trail
  };
  float x = -4.0f;
  for (const Check& c : checks) {
    while (x < c.x - 1e-4f) {
      x += 0.1f;
      Step(w, {x, 0, 0});
    }
    EXPECT_EQ(t->enabled(), c.enabled) << "at x = " << c.x;
    EXPECT_EQ(t->canSpawn, c.canSpawn) << "at x = " << c.x;
    EXPECT_EQ(t->color, c.color) << "at x = " << c.x;
  }
  EXPECT_FLOAT_EQ(t->stickDuration, 2.0f);
  EXPECT_FLOAT_EQ(t->fadeDuration, 4.0f);
  EXPECT_FLOAT_EQ(t->totalDuration, 6.25f);
  EXPECT_LT(t->time, 0.5f) << "the pink trail started fresh";
  ASSERT_FALSE(prints.empty());
  // Blue prints between the puddles, then pink ones; none made inside the pink puddle.
  size_t firstPink = 0;
  while (firstPink < prints.size() && prints[firstPink].b > 0.9f) ++firstPink;
  EXPECT_GE(firstPink, 3u) << "blue prints from x = 1 to 5";
  EXPECT_LT(firstPink, prints.size());
  for (size_t i = firstPink; i < prints.size(); ++i)
    EXPECT_EQ(prints[i], FootStepParticleController::PrintColor(kPink, 0, 2).WithAlpha(prints[i].a));
  for (const Particle& p : Prints(w)->particles())
    EXPECT_FALSE(p.position.x > 5.05f && p.position.x < 6.95f) << "a print inside a puddle";
}

// A collider without a body, or whose body has no trail, leaves a puddle without effect; the
// puddle's colour goes to its renderer's property block.
TEST_F(FootStepsTest, OthersPassThroughAndThePuddleShowsItsColour) {
  PaintPuddle* puddle = MakePuddle(0, kPink);
  world.Tick(0.02f);
  EXPECT_EQ(puddle->renderer->propertyBlock().GetColor("_Color", Color::Black()), kPink);

  GameObject* bodiless = MakeWalker(false, true);
  GameObject* trailless = MakeWalker(true, false);
  for (GameObject* g : {bodiless, trailless}) g->transform()->SetPosition({-4, 0, 0});
  world.Tick(0.02f);
  for (float x : {0.0f, 4.0f}) {
    for (GameObject* g : {bodiless, trailless}) g->transform()->SetPosition({x, 0, 0});
    world.Tick(0.02f);
  }
  EXPECT_FALSE(Trail(bodiless)->enabled());
  EXPECT_FALSE(Trail(bodiless)->canSpawn);
  EXPECT_EQ(Trail(trailless), nullptr);
}

// The log gets a trail's first print and then one a second at most, named by the character.
TEST_F(FootStepsTest, FootprintEventsAreSampled) {
  std::vector<std::string> logged;
  int id = EventLog::AddObserver([&](std::string_view name, const Json& fields) {
    if (name == "footprint") logged.push_back(fields.value("character", std::string{}));
  });
  GameObject* w = MakeWalker();
  GameObject* owner = world.CreateGameObject("Hider 3");
  Trail(w)->hider = owner->transform();
  world.Tick(0.02f);
  Trail(w)->Show(kBlue, 3, 5);
  // A print every 0.25 s frame for 2.6 s: 11 prints, logged at 0, 1.0 and 2.0 s.
  int prints = 0;
  Subscription s = Trail(w)->OnFootPrint.Subscribe([&](Vec3, Color) { ++prints; });
  for (int i = 1; i <= 11; ++i) Step(w, {0, 0, 0.9f * i}, 0.25f);
  EventLog::RemoveObserver(id);
  EXPECT_EQ(prints, 11);
  EXPECT_EQ(logged, (std::vector<std::string>{"Hider 3", "Hider 3", "Hider 3"}));
}

TEST_F(FootStepsTest, TheRigMarksThePrintEmitter) {
  GameObject* w = MakeWalker();
  auto markers = w->GetComponentsInChildren<PaintFootStep>(true);
  ASSERT_EQ(markers.size(), 1u);
  EXPECT_EQ(markers[0]->gameObject(), Prints(w)->gameObject());
  EXPECT_EQ(Prints(w)->simulationSpace, ParticleSimulationSpace::World);
  EXPECT_EQ(Splats(w)->simulationSpace, ParticleSimulationSpace::World);
}

}  // namespace
}  // namespace cubby::effects
