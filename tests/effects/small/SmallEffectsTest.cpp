// The run smoke, the speed-boost feet, the spin and the scene countdown on a world ticked by hand.
#include <gtest/gtest.h>

#include <functional>

#include "effects/small/MovingEffect.h"
#include "effects/small/Rotate.h"
#include "effects/small/SpeedBoostEffect.h"
#include "effects/small/TextMeshCountdown.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace cubby::effects {
namespace {

// Runs a function in its Update (what a character's own code would do during the frame).
class OnUpdate : public Component {
 public:
  // Stays set after it has run, so it is called again in each Update; a function meant to act once
  // has to guard itself, as the killer further down does by clearing its pointer. Left empty,
  // Update does nothing.
  std::function<void()> fn;
  void Update() override {
    if (fn) fn();
  }
};

// Compares by straight-line distance, not component by component. At 0.001 it forgives float
// rounding but not a follower that lags by one of the walker's one-unit steps.
bool Near(Vec3 a, Vec3 b, float tolerance = 1e-3f) { return Vec3::Distance(a, b) <= tolerance; }

TEST(MovingEffect, StartingToMovePlaysTheSmoke) {
  World world;
  GameObject* hider = world.CreateGameObject("hider");
  auto* effect = hider->AddComponent<MovingEffect>();
  effect->OnStartMove();  // unset: nothing to play
  auto* smoke = world.CreateGameObject("smoke", hider->transform())->AddComponent<ParticleSystem>();
  effect->particleSmoke = smoke;
  // Neither creating the system nor assigning it may start it, otherwise the check after
  // OnStartMove would prove nothing.
  EXPECT_FALSE(smoke->isPlaying());
  effect->OnStartMove();
  EXPECT_TRUE(smoke->isPlaying());
}

// A character with two feet, the two effect objects and its (disabled) boost effect.
struct BoostRig {
  // Declared first because the members below are created through it, and members are initialised
  // in declaration order; it is also destroyed last.
  World world;
  GameObject* character = world.CreateGameObject("character");
  Transform* footLeft = world.CreateGameObject("foot L", character->transform())->transform();
  Transform* footRight = world.CreateGameObject("foot R", character->transform())->transform();
  // The effect objects sit outside the character, so they trail in world space.
  Transform* vfxLeft = world.CreateGameObject("vfx L")->transform();
  Transform* vfxRight = world.CreateGameObject("vfx R")->transform();
  // Null until the constructor body adds the component, after both effect objects have been
  // hidden.
  SpeedBoostEffect* boost = nullptr;

  BoostRig() {
    // The feet differ only in the sign of x, so an effect that followed the wrong foot would be
    // 0.4 away and fail the position checks.
    footLeft->SetLocalPosition({-0.2f, 0, 0});
    footRight->SetLocalPosition({0.2f, 0, 0});
    vfxLeft->gameObject()->SetActive(false);
    vfxRight->gameObject()->SetActive(false);
    boost = character->AddComponent<SpeedBoostEffect>();
    // Switched off before the four transforms are assigned, so a test's SetEnabled(true) is a real
    // change from off to on with the fields already in place.
    boost->SetEnabled(false);  // the booster switches it on
    boost->footLeftTransform = footLeft;
    boost->footRightTransform = footRight;
    boost->vfxLeftTransform = vfxLeft;
    boost->vfxRightTransform = vfxRight;
  }
};

// Inheriting the rig puts its members in reach of the test bodies, while a test that needs several
// characters can still build BoostRig objects of its own.
struct SpeedBoostTest : ::testing::Test, BoostRig {};

TEST_F(SpeedBoostTest, EnabledItShowsTheEffectsAndKeepsThemAtTheFeetAfterTheFramesMoves) {
  boost->SetEnabled(true);
  EXPECT_TRUE(vfxLeft->gameObject()->activeSelf());
  EXPECT_TRUE(vfxRight->gameObject()->activeSelf());
  // The character walks during Update; the effects must follow in the same frame.
  auto* walker = character->AddComponent<OnUpdate>();
  // One unit along z per Update, so the feet are at z = n after frame n. A follow step that ran
  // before this Update would leave the effects at n - 1.
  walker->fn = [&] { character->transform()->Translate({0, 0, 1}); };
  for (int frame = 1; frame <= 3; ++frame) {
    world.Tick(0.1f);
    EXPECT_TRUE(Near(vfxLeft->position(), {-0.2f, 0, float(frame)})) << "frame " << frame;
    EXPECT_TRUE(Near(vfxRight->position(), {0.2f, 0, float(frame)})) << "frame " << frame;
  }
  boost->SetEnabled(false);
  EXPECT_FALSE(vfxLeft->gameObject()->activeSelf());
  EXPECT_FALSE(vfxRight->gameObject()->activeSelf());
  // The walker keeps running in the next tick, so the character goes on to z = 4 while this effect
  // must stay at z = 3.
  Vec3 left = vfxLeft->position();
  world.Tick(0.1f);
  EXPECT_EQ(vfxLeft->position(), left) << "disabled, it no longer moves them";
}

TEST_F(SpeedBoostTest, DisablingAfterPiecesWereDestroyedHidesWhatIsLeftAndDoesNotFail) {
  struct Case {
    const char* what;
    // The right effect survives in the first and third cases, where its visibility is checked; in
    // the other two only the error count speaks.
    bool leftVfx, rightVfx, feet;  // destroyed
  };
  const Case cases[] = {
      {"left effect", true, false, false},
      {"both effects", true, true, false},
      {"the feet", false, false, true},
      {"everything", true, true, true},
  };
  for (const Case& c : cases) {
    // Each case destroys parts for good, so it gets a fresh rig and leaves the fixture's own one
    // alone.
    BoostRig t;
    t.boost->SetEnabled(true);
    t.world.Tick(0.1f);
    // The log's count is a running total, so each case compares with the value from just before
    // its own destruction.
    int errors = Log::Count(LogLevel::Error);
    if (c.leftVfx) t.world.Destroy(t.vfxLeft->gameObject());
    if (c.rightVfx) t.world.Destroy(t.vfxRight->gameObject());
    if (c.feet) {
      t.world.Destroy(t.footLeft->gameObject());
      t.world.Destroy(t.footRight->gameObject());
    }
    t.world.Tick(0.1f);  // a frame with the pieces gone
    t.boost->SetEnabled(false);
    EXPECT_EQ(Log::Count(LogLevel::Error), errors) << c.what;
    // Looked at only when it was not destroyed, since the rig's raw pointer is of no use once its
    // object is gone.
    if (!c.rightVfx) {
      EXPECT_FALSE(t.vfxRight->gameObject()->activeSelf()) << c.what;
    }
    // Enabling again with pieces missing must still show the effect that is left.
    t.boost->SetEnabled(true);
    t.world.Tick(0.1f);
    if (!c.rightVfx) {
      EXPECT_TRUE(t.vfxRight->gameObject()->activeSelf()) << c.what;
    }
  }
}

TEST_F(SpeedBoostTest, DestroyingTheBoostedCharacterWithItsEffectsInsideDoesNotFail) {
  // With the effects as children, destroying the character takes the boost, the feet and both
  // effects away together.
  vfxLeft->SetParent(character->transform());
  vfxRight->SetParent(character->transform());
  boost->SetEnabled(true);
  world.Tick(0.1f);
  auto* killer = world.CreateGameObject("killer")->AddComponent<OnUpdate>();
  // The destruction happens inside a frame's Update, while the boost is enabled and following. The
  // second tick then runs a whole frame without the character.
  killer->fn = [&] {
    if (character) world.Destroy(character);
    // Cleared because this function runs again on the second tick and must not destroy the same
    // object twice.
    character = nullptr;
  };
  int errors = Log::Count(LogLevel::Error);
  world.Tick(0.1f);
  world.Tick(0.1f);
  EXPECT_EQ(Log::Count(LogLevel::Error), errors);
  EXPECT_EQ(world.Find("character"), nullptr);
}

TEST(Rotate, SpinsAHundredDegreesASecondAboutTheWorldVerticalFromItsWorldAngles) {
  struct Case {
    // Half a second at 100 degrees a second adds 50 to the world y angle and leaves x and z alone:
    // 20 becomes 70, 45 from the parent becomes 95, and 340 becomes 390, which is 30.
    Vec3 parentAngles, localAngles, after;  // world angles after half a second
  };
  const Case cases[] = {
      {{0, 0, 0}, {10, 20, 30}, {10, 70, 30}},
      {{0, 45, 0}, {0, 0, 0}, {0, 95, 0}},   // read in world space, under a turned parent
      {{0, 0, 0}, {0, 340, 0}, {0, 30, 0}},  // wraps past 360
  };
  for (const Case& c : cases) {
    World world;
    GameObject* parent = world.CreateGameObject("parent");
    // Turned before the spinner gets its component, so the starting angle is the world's 45 and
    // not the local 0.
    parent->transform()->SetEulerAngles(c.parentAngles);
    GameObject* go = world.CreateGameObject("spinner", parent->transform());
    go->transform()->SetLocalEulerAngles(c.localAngles);
    go->AddComponent<Rotate>();
    world.Tick(0.25f);
    world.Tick(0.25f);
    Vec3 got = go->transform()->eulerAngles();
    // Compare rotations, not angle triples (360 and 0 are the same turn).
    float angle = Quat::Angle(go->transform()->rotation(), Quat::Euler(c.after));
    EXPECT_LT(angle, 0.05f) << "got (" << got.x << ", " << got.y << ", " << got.z << ")";
  }
}

TEST(Rotate, TheAnglesStayExactOverALongSpin) {
  World world;
  GameObject* go = world.CreateGameObject("spinner");
  go->transform()->SetEulerAngles({10, 20, 30});
  auto* r = go->AddComponent<Rotate>();
  // 3600 seconds at 100 degrees a second is 360000 degrees, or 1000 full turns, taken in steps of
  // about 10 degrees.
  for (int i = 0; i < 36000; ++i) world.Tick(0.1f);  // an hour at 10 frames a second
  EXPECT_FLOAT_EQ(r->angle().x, 10.0f) << "tilt kept, no drift from reading angles back";
  EXPECT_FLOAT_EQ(r->angle().z, 30.0f);
  // Only the range of y is checked, zero included and 360 excluded, as 36000 float additions need
  // not end on an exact value.
  EXPECT_GE(r->angle().y, 0.0f);
  EXPECT_LT(r->angle().y, 360.0f);
}

TEST(TextMeshCountdown, TurnsTheTextToFaceTheCameraEveryFrameAndWritesTheNumber) {
  World world;
  Transform* camera = world.CreateGameObject("camera")->transform();
  auto* text = world.CreateGameObject("countdown")->AddComponent<TextMesh>();
  auto* countdown = text->gameObject()->AddComponent<TextMeshCountdown>();
  countdown->cameraTransform = camera;
  countdown->textMesh = text;
  const Vec3 cameraAngles[] = {{45, 0, 0}, {30, 90, 0}, {60, 200, 10}};
  // One component goes through all the poses in turn, so turning the text just once at the start
  // would fail from the second pose on.
  for (Vec3 a : cameraAngles) {
    camera->SetEulerAngles(a);
    world.Tick(0.1f);
    EXPECT_TRUE(Near(text->transform()->forward(), -camera->forward()))
        << "camera at (" << a.x << ", " << a.y << ", " << a.z << ")";
  }
  // Zero and negative numbers are written as they are, neither clamped nor hidden.
  const std::pair<int, const char*> numbers[] = {{3, "3"}, {10, "10"}, {0, "0"}, {-1, "-1"}};
  for (auto [second, expected] : numbers) {
    countdown->SetCoutdownTime(second, true);
    EXPECT_EQ(text->text(), expected);
    countdown->SetCoutdownTime(second, false);
    EXPECT_EQ(text->text(), expected) << "anim changes nothing";
  }
}

TEST(TextMeshCountdown, UnsetFieldsWarnOnceAndNothingFails) {
  World world;
  auto* countdown = world.CreateGameObject("countdown")->AddComponent<TextMeshCountdown>();
  int warnings = Log::Count(LogLevel::Warning);
  for (int i = 0; i < 5; ++i) world.Tick(0.1f);
  // The five frames and this call all meet the same unset text, and together they may add one
  // warning.
  countdown->SetCoutdownTime(3, false);
  EXPECT_EQ(Log::Count(LogLevel::Warning), warnings + 1);
  // With the text set, the unset camera is the next thing missing. It gets a warning of its own,
  // which the text's absence had kept back until now.
  countdown->textMesh = world.CreateGameObject("text")->AddComponent<TextMesh>();
  for (int i = 0; i < 5; ++i) world.Tick(0.1f);
  EXPECT_EQ(Log::Count(LogLevel::Warning), warnings + 2) << "then the camera, once";
}

}  // namespace
}  // namespace cubby::effects
