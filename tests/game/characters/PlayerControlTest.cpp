// The player's steering: the drag dead zone and cap, turning and easing, the walking states,
// a caught hider held still, the seeker player's catch loop, touches on buttons, the follow
// camera and the UI touch question. Frames are driven with injected pointer events.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/RenderCamera.h"
#include "engine/scene/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "game/characters/CameraFollowPlayer.h"
#include "game/characters/HiderPlayerController.h"
#include "game/characters/SeekerPlayerControler.h"
#include "game/characters/TouchUtility.h"
#include "tests/engine/input/PointerEvents.h"
#include "tests/game/characters/CharacterFixture.h"

namespace cubby::game {
namespace {

// A finger's event.
WindowEvent Pointer(WindowEvent::Type type, Vec2 p) {
  // Every event made here belongs to finger 1, which is why the button test asks about finger 1
  // and expects that id back.
  return cubby::testing::PointerEvent(type, 1, p);
}

// Where fingers land: the middle of a 1080 x 1920 screen (canvas units are pixels).
constexpr Vec2 kDown{540, 800};
// A frame lasts 20 ms, so holding a drag for 60 frames means 1.2 s of walking.
constexpr float kDt = 0.02f;

// Adds a floor, a full-screen joystick and helpers that attach a player controller and steer it.
// Drag, Lift and Tick run the frames themselves, so the number of calls decides how far easing has
// got when a test checks it.
class PlayerControlTest : public CharacterFixture {
 protected:
  void SetUp() override {
    // Set before the canvas and the stick are built, since the tests give drags in pixels and
    // count on them being canvas units.
    RenderCamera::SetScreenSize(1080, 1920);
    CharacterFixture::SetUp();
    // The slab is 1 m thick and centred at -0.5, so its top lies at y = 0, where the characters
    // are placed. It reaches 200 m each way, far more than the longest walk here.
    Box(Layer::Floor, {0, -0.5f, 0}, {400, 1, 400});
    GameObject* canvasObject = world.CreateGameObject("Canvas");
    canvasObject->AddComponent<Canvas>();
    canvasRoot = canvasObject->transform();
    RectTransform* area = RectTransform::Create(world, "Joystick", canvasRoot);
    // Stretched over the whole canvas, so a finger landing at kDown lands on the stick.
    area->Stretch();
    stick = area->gameObject()->AddComponent<Joystick>();
    stick->radius = 300;  // beyond the 175 px the controllers count
  }

  HiderPlayerController& PlayHider() {
    Hider& h = *hider(0);
    Place(h, {0, 0, 0});
    // Far away, so the seeker does not get in the hider's path.
    Place(seeker(), {100, 0, 100});
    auto* cc = h.gameObject()->AddComponent<CharacterController>();
    auto* c = h.gameObject()->AddComponent<HiderPlayerController>();
    c->joystick = stick;
    // Set up before StartAll, because the controller begins to play through the hider's
    // OnStartGame and would miss a start raised earlier.
    c->SetUp(h, *cc);
    StartAll();
    return *c;
  }
  SeekerPlayerControler& PlaySeeker() {
    auto* cc = seeker().gameObject()->AddComponent<CharacterController>();
    auto* c = seeker().gameObject()->AddComponent<SeekerPlayerControler>();
    c->joystick = stick;
    // The same order as for the hider; the start also hands the controller the seeker's list of
    // hiders.
    c->Setup(seeker(), *cc);
    StartAll();
    return *c;
  }

  void Tick(std::vector<WindowEvent> events = {}) {
    // Fed before the tick, so the events act in this very frame. An empty list leaves a finger
    // that is down where it is, which is how a drag is held.
    world.Service<InputSystem>().Feed(events);
    world.Tick(kDt);
  }
  // Finger down at kDown, then moved by drag pixels; held for frames more frames.
  void Drag(Vec2 drag, int frames = 0) {
    // Down and move come in separate frames, so the first frame has no drag yet. With frames = 0
    // the character therefore gets exactly one step of turning and speeding up, which the ramp
    // tests rely on.
    Tick({Pointer(WindowEvent::Type::PointerDown, kDown)});
    Tick({Pointer(WindowEvent::Type::PointerMove, kDown + drag)});
    for (int i = 0; i < frames; ++i) Tick();
  }
  void Lift(Vec2 at = kDown) { Tick({Pointer(WindowEvent::Type::PointerUp, at)}); }

  // Drops the height, so a walk on the ground can be compared with a drag on the screen.
  static Vec2 Flat(Vec3 v) { return {v.x, v.z}; }

  Transform* canvasRoot = nullptr;
  Joystick* stick = nullptr;
};

TEST_F(PlayerControlTest, SetUpShapesTheMoverAndStandsTheCharacter) {
  HiderPlayerController& hc = PlayHider();
  CharacterController& hm = *hc.mover;
  // The centre is half the height, 0.4 of 0.8, so the capsule's bottom sits at the character's
  // feet.
  EXPECT_EQ(hm.center(), (Vec3{0, 0.4f, 0}));
  EXPECT_FLOAT_EQ(hm.radius(), 0.25f);
  EXPECT_FLOAT_EQ(hm.height(), 0.8f);
  EXPECT_FLOAT_EQ(hm.slopeLimit, 60.0f);
  EXPECT_EQ(hider(0)->state, Hider::State::Idle);

  // Put in another state first, so that the Start state checked below must come from PlaySeeker.
  seeker().ToSeekState();
  SeekerPlayerControler& sc = PlaySeeker();
  CharacterController& sm = *sc.mover;
  EXPECT_EQ(sm.center(), (Vec3{0, 0.4f, 0}));
  EXPECT_FLOAT_EQ(sm.radius(), 0.4f);
  EXPECT_FLOAT_EQ(sm.height(), 0.8f);
  EXPECT_FLOAT_EQ(sm.slopeLimit, CharacterController().slopeLimit) << "left at the default";
  EXPECT_EQ(seeker().state, Seeker::State::Start);
  EXPECT_TRUE(hc.isPlaying) << "started by the hider's OnStartGame";
  EXPECT_TRUE(sc.isPlaying) << "started by the seeker's OnStartGame";
  EXPECT_EQ(sc.hiders.size(), 6u) << "taken from the seeker at the start";
}

TEST_F(PlayerControlTest, DragLengthDecidesWhetherAndHowFastTheSeekerWalks) {
  // The speed is drag / 50 x 2.75, so 100 px gives 2.0 x 2.75 = 5.5 m/s, and exactly 12.5 px still
  // does not walk. The 175 px limit gives 9.625 m/s, just under the seeker's cap of 10, so the
  // last row sees the drag limit and not the cap.
  struct Case {
    const char* what;
    Vec2 drag;
    bool walks;
    float speed;  // after a long drag
  } cases[] = {
      {"12 px: inside the dead zone", {12, 0}, false, 0},
      {"12.5 px: the dead zone's edge", {0, -12.5f}, false, 0},
      {"13 px", {13, 0}, true, 0.26f * 2.75f},
      {"100 px", {0, 100}, true, 2.0f * 2.75f},
      {"175 px", {-175, 0}, true, 3.5f * 2.75f},
      {"280 px gives the 175 px speed", {0, -280}, true, 3.5f * 2.75f},
  };
  SeekerPlayerControler& c = PlaySeeker();
  for (const Case& k : cases) {
    Place(seeker(), {0, 0, 0});
    // Each frame closes 0.4 of the gap to the target speed. After 60 frames the remainder, 0.6 to
    // the 60th power, is far below the tolerance.
    Drag(k.drag, 60);
    EXPECT_EQ(c.isMoving, k.walks) << k.what;
    EXPECT_NEAR(c.moveSpeed, k.speed, 1e-3f) << k.what;
    EXPECT_EQ(seeker().state, k.walks ? Seeker::State::Seek : Seeker::State::Start) << k.what;
    const Vec2 moved = Flat(seeker().transform()->position());
    if (k.walks) {
      // The path may bend while the character is still turning, so 0.99, about 8 degrees, is
      // accepted instead of 1.
      EXPECT_GT(Vec2::Dot(moved.Normalized(), k.drag.Normalized()), 0.99f)
          << k.what << ": walks along the drag (screen up is +z, right is +x)";
    } else {
      EXPECT_LT(moved.Length(), 1e-4f) << k.what;
    }
    Lift();
    Tick();
    // Only a walk that really took place ends in Look; a drag inside the dead zone leaves the
    // seeker in Start.
    EXPECT_EQ(seeker().state, k.walks ? Seeker::State::Look : Seeker::State::Start) << k.what;
    // Otherwise Look would carry over into the next row, where a drag that does not walk is
    // expected to leave Start.
    seeker().ToStartState();
  }
}

// A drag of 170 px is below the 175 px limit, so only the hider's own cap can bring the speed down
// to 8.
TEST_F(PlayerControlTest, HiderSpeedStopsAtItsCap) {
  HiderPlayerController& c = PlayHider();
  Drag({0, 170}, 60);  // 3.4 x 2.75 = 9.35 m/s before the cap
  EXPECT_NEAR(c.moveSpeed, 8.0f, 1e-3f);
  EXPECT_EQ(hider(0)->state, Hider::State::Move);
  // The velocity handed to the mover is the facing (+z, up the screen) times the speed.
  EXPECT_NEAR(c.moveDirection.z, 8.0f, 1e-2f);
  EXPECT_NEAR(c.moveDirection.x, 0.0f, 1e-2f);
}

TEST_F(PlayerControlTest, TheCharacterTurnsTowardsTheDragBeforeWalkingThatWay) {
  HiderPlayerController& c = PlayHider();
  // Facing +z; a drag to the right asks for heading 90. One frame turns it by 0.4 of the way
  // and eases the speed from 0 by 0.4 of the way to its target.
  Drag({100, 0});
  const float heading = hider(0)->transform()->eulerAngles().y;
  EXPECT_NEAR(heading, 36.0f, 0.5f);
  EXPECT_NEAR(c.moveSpeed, 0.4f * 5.5f, 1e-3f);
  // The remaining 54 degrees shrink to 0.6 of themselves each frame: 13 frames already leave less
  // than 0.1, so 40 are ample.
  for (int i = 0; i < 40; ++i) Tick();
  EXPECT_NEAR(hider(0)->transform()->eulerAngles().y, 90.0f, 0.1f);
}

TEST_F(PlayerControlTest, ReleaseStopsAtOnceAndTheNextDragRampsFromZero) {
  HiderPlayerController& c = PlayHider();
  Drag({0, 100}, 30);
  ASSERT_NEAR(c.moveSpeed, 5.5f, 1e-3f);
  Lift();
  // Compared exactly, because the speed is set to 0 on release and not eased down.
  EXPECT_EQ(c.moveSpeed, 0.0f) << "the lift frame: values are 0";
  EXPECT_FALSE(c.isMoving);
  EXPECT_EQ(hider(0)->state, Hider::State::Idle);
  const Vec3 stopped = hider(0)->transform()->position();
  Tick();
  // Heights are zeroed on both sides, so settling onto the floor does not count as movement.
  EXPECT_LT(
      Vec3::Distance(Vec3{stopped.x, 0, stopped.z}, Vec3{hider(0)->transform()->position().x, 0,
                                                         hider(0)->transform()->position().z}),
      1e-4f);
  Drag({0, 100});
  // Had the old 5.5 been kept, the speed would already be at its target instead of at 2.2.
  EXPECT_NEAR(c.moveSpeed, 0.4f * 5.5f, 1e-3f) << "ramped up again from 0";
}

TEST_F(PlayerControlTest, AShortDragEndsAWalkInProgress) {
  HiderPlayerController& c = PlayHider();
  Drag({0, 100}, 10);
  ASSERT_TRUE(c.isMoving);
  // This offset is about 7.1 px long, inside the 12.5 px dead zone. The finger is still down, so
  // the dead zone also applies to a walk under way.
  Tick({Pointer(WindowEvent::Type::PointerMove, kDown + Vec2{5, 5})});
  EXPECT_FALSE(c.isMoving);
  EXPECT_EQ(c.moveSpeed, 0.0f);
  EXPECT_EQ(hider(0)->state, Hider::State::Idle);
  EXPECT_FALSE(hider(0)->animator->GetBool("move"));
}

TEST_F(PlayerControlTest, ACaughtHiderNeitherMovesNorTurnsAndStaysCaught) {
  HiderPlayerController& c = PlayHider();
  Drag({0, 100}, 5);  // walking along +z
  hider(0)->GetCaught();
  const Vec3 at = hider(0)->transform()->position();
  const Quat facing = hider(0)->transform()->rotation();
  // The drag now points right, so a controller that still steered would show up both in x and in
  // the facing.
  Tick({Pointer(WindowEvent::Type::PointerMove, kDown + Vec2{150, 0})});
  for (int i = 0; i < 20; ++i) Tick();
  EXPECT_EQ(hider(0)->state, Hider::State::Caught) << "the controller sets no Idle over it";
  EXPECT_EQ(c.moveSpeed, 0.0f);
  EXPECT_FALSE(c.isMoving);
  EXPECT_LT(std::fabs(hider(0)->transform()->position().x - at.x), 1e-4f);
  EXPECT_LT(std::fabs(hider(0)->transform()->position().z - at.z), 1e-4f);
  EXPECT_LT(Quat::Angle(hider(0)->transform()->rotation(), facing), 0.01f);

  hider(0)->GetReleased(*hider(1));
  for (int i = 0; i < 10; ++i) Tick();
  EXPECT_EQ(hider(0)->state, Hider::State::Move) << "freed, the held drag walks it again";
  // The finger was never lifted, so the walk resumes along the last drag, to the right.
  EXPECT_GT(hider(0)->transform()->position().x, at.x + 0.1f);
}

TEST_F(PlayerControlTest, TheSeekerPlayerCatchesAHiderInTheConeWhileStandingStill) {
  SeekerPlayerControler& c = PlaySeeker();
  Place(seeker(), {0, 0, 0});
  Place(*hider(2), {0.5f, 0, 1.4f});  // 1.49 m away, about 20 degrees off the facing
  // Nearer than hider 2 but outside the cone, so being close is not enough to be caught.
  Place(*hider(3), {0, 0, -1.0f});    // behind
  int caught = 0;
  Subscription s = hider(2)->OnGetCaught.Subscribe([&](Hider&) { ++caught; });
  Tick();
  EXPECT_EQ(hider(2)->state, Hider::State::Caught);
  EXPECT_NE(hider(3)->state, Hider::State::Caught);
  EXPECT_FALSE(c.isMoving);
  Tick();
  EXPECT_EQ(caught, 1) << "caught once";
  c.OnStopGame();
  // Straight ahead and nearer than hider 2 was, so only the stop can explain why it is not caught.
  Place(*hider(4), {0, 0, 1.0f});
  Tick();
  EXPECT_NE(hider(4)->state, Hider::State::Caught) << "no catch loop once stopped";
}

TEST_F(PlayerControlTest, ATouchThatStartsOnAButtonDoesNotMoveTheCharacter) {
  HiderPlayerController& c = PlayHider();
  RectTransform* pause = RectTransform::Create(world, "PauseButton", canvasRoot);
  pause->sizeDelta = {200, 200};
  // The screen's centre is (540, 960), so the offset from it is (0, -160).
  pause->anchoredPosition = kDown - Vec2{540, 960};  // centred on kDown
  pause->gameObject()->AddComponent<UiImage>();
  pause->gameObject()->AddComponent<Button>();
  EXPECT_TRUE(TouchUtility::TouchedUI(world, 1) == false) << "no finger down yet";
  Tick({Pointer(WindowEvent::Type::PointerDown, kDown)});
  EXPECT_TRUE(TouchUtility::TouchedUI(world, 1));
  // Moves 300 px up, past the button's half height of 100. The touch no longer counts as on the
  // UI, yet it must not steer, because where it began decides.
  Tick({Pointer(WindowEvent::Type::PointerMove, kDown + Vec2{0, 300})});
  EXPECT_FALSE(TouchUtility::TouchedUI(world, 1)) << "slid off the button";
  for (int i = 0; i < 10; ++i) Tick();
  EXPECT_FALSE(c.isMoving);
  EXPECT_LT(Flat(hider(0)->transform()->position()).Length(), 1e-4f);
  EXPECT_EQ(TouchUtility::TouchCount(world), 1);
  EXPECT_EQ(TouchUtility::GetTouch(world, 0).fingerId, 1);
}

// Uses a bare World, without the fixture and its canvas, to check that the question is answered
// with false when there is nothing to ask.
TEST(TouchUtilityTest, AWorldWithoutAnEventSystemHasNoUiUnderAnyFinger) {
  World world;
  EXPECT_FALSE(TouchUtility::TouchedUI(world, 0));
  EXPECT_FALSE(TouchUtility::TouchedUI(world, 3));
}

TEST_F(PlayerControlTest, TheControllerActsOnlyBetweenStartAndStop) {
  Hider& h = *hider(0);
  // Built by hand because PlayHider would start the game at once, and the first drag has to come
  // before the start.
  auto* cc = h.gameObject()->AddComponent<CharacterController>();
  auto* c = h.gameObject()->AddComponent<HiderPlayerController>();
  c->joystick = stick;
  c->SetUp(h, *cc);
  Place(h, {0, 0, 0});
  Drag({0, 100}, 5);
  EXPECT_FALSE(c->isMoving) << "not started";
  // Ends the first touch, so that the drag after the start begins with a new finger down.
  Lift();
  h.StartGame();
  Drag({0, 100}, 5);
  EXPECT_TRUE(c->isMoving);
  h.StopGame();
  EXPECT_FALSE(c->isPlaying);
  // Destroying the controller drops its handlers; the hider's events go on without it.
  world.Destroy(c->gameObject()->GetComponent<HiderPlayerController>());
  // Gives the destruction a frame to take effect before the handlers are counted.
  Tick();
  EXPECT_EQ(h.OnStartGame.subscriberCount(), 0u);
  EXPECT_EQ(h.OnStopGame.subscriberCount(), 0u);
  // Nothing is checked after this: the start only has to run without reaching the destroyed
  // controller.
  h.StartGame();
}

TEST_F(PlayerControlTest, SpeedMultiplierRaisesTheSpeedAndTheAnimation) {
  SeekerPlayerControler& c = PlaySeeker();
  c.SetSpeedMultiplier(1.5f);
  EXPECT_FLOAT_EQ(seeker().animator->speed(), 1.5f);
  Drag({0, 175}, 60);
  EXPECT_NEAR(c.moveSpeed, 10.0f, 1e-3f) << "3.5 x 1.5 x 2.75 stops at the seeker's cap";
  // Changes the animator directly, so a second call that wrote 1.5 again would be noticed.
  seeker().animator->SetSpeed(0.7f);
  c.SetSpeedMultiplier(1.5f);
  EXPECT_FLOAT_EQ(seeker().animator->speed(), 0.7f) << "the same value changes nothing";
}

TEST_F(PlayerControlTest, TheFollowCameraEasesTowardsTheTargetAndKeepsItsRotation) {
  GameObject* cam = world.CreateGameObject("GameCamera");
  const Quat tilt = Quat::Euler(45, 0, 0);
  cam->transform()->SetPositionAndRotation({0, 0, 0}, tilt);
  auto* follow = cam->AddComponent<CameraFollowPlayer>();
  Tick();
  EXPECT_EQ(cam->transform()->position(), (Vec3{0, 0, 0})) << "no target yet";

  Place(*hider(0), {10, 0, 0});
  follow->SetTarget(hider(0)->transform(), {0, 10, -10});
  // The fraction is 10 x dt, held at 1: 0.02 gives 0.2, while 0.25 would give 2.5 but must stop at
  // the goal and not overshoot.
  struct Case {
    float dt;
    float fraction;  // of the way from where the camera is
  } cases[] = {{0.02f, 0.2f}, {0.05f, 0.5f}, {0.1f, 1.0f}, {0.25f, 1.0f}};
  // The target's position (10, 0, 0) plus the offset (0, 10, -10).
  const Vec3 goal{10, 10, -10};
  for (const Case& k : cases) {
    // Back to the origin for each row, so that the fraction is measured over the same distance.
    cam->transform()->SetPosition({0, 0, 0});
    world.Tick(k.dt);
    const Vec3 p = cam->transform()->position();
    EXPECT_NEAR(p.x, goal.x * k.fraction, 1e-4f) << k.dt;
    EXPECT_NEAR(p.y, goal.y * k.fraction, 1e-4f) << k.dt;
    EXPECT_NEAR(p.z, goal.z * k.fraction, 1e-4f) << k.dt;
    EXPECT_LT(Quat::Angle(cam->transform()->rotation(), tilt), 1e-3f) << k.dt;
  }
  // The target walks on: the camera follows after the character's own update of the frame.
  hider(0)->transform()->SetPosition({20, 0, 0});
  // A step this long covers the whole way, so the camera must land on the new x of 20; using the
  // old position would give 10.
  world.Tick(0.25f);
  EXPECT_NEAR(cam->transform()->position().x, 20.0f, 1e-4f);
}

}  // namespace
}  // namespace cubby::game
