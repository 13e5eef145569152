// The floating joystick: its value maths, the touch frames (down, drag, lift), touches on UI and
// the movement keys standing in for a finger.
#include "UiFixture.h"
#include "engine/ui/Joystick.h"

namespace cubby {
namespace {

using test::Down;
using test::Move;
using test::Up;

// Drives the floating joystick from the pure drag maths up to whole frames of window events. The
// first test calls the value function directly; the others feed events through the fixture's Frame
// and then read the stick's touched flag, its two values and whether its base is shown. State
// carries over from frame to frame, so the order of steps matters: a lift zeroes the values and
// hides the base at once, but the touched flag drops one frame later. A touch belongs to whatever
// it landed on, so one that starts on a button never steers, even after it slides off.
TEST(JoystickMaths, ValuesAreTheLimitedDragTimesTheFactor) {
  struct Case {
    Vec2 down, finger;
    float radius;
    Vec2 values;
  };
  const Case cases[] = {
      {{100, 100}, {100, 100}, 150, {0, 0}},
      {{100, 100}, {200, 100}, 150, {2, 0}},      // 100 px right
      {{100, 100}, {100, 50}, 150, {0, -1}},      // 50 px down
      {{0, 0}, {30, 40}, 150, {0.6f, 0.8f}},      // 50 px diagonal
      {{0, 0}, {300, 0}, 150, {3, 0}},            // limited to the radius
      {{0, 0}, {-300, 400}, 100, {-1.2f, 1.6f}},  // 500 px, limited to 100 along the drag
      {{0, 0}, {12.5f, 0}, 150, {0.25f, 0}},      // the controllers' dead zone edge
      {{0, 0}, {175, 0}, 200, {3.5f, 0}},         // the controllers' speed cap
  };
  for (const Case& c : cases) {
    Vec2 v = Joystick::ValuesFor(c.down, c.finger, c.radius);
    EXPECT_NEAR(v.x, c.values.x, 1e-4f) << c.finger.x << "," << c.finger.y << " r " << c.radius;
    EXPECT_NEAR(v.y, c.values.y, 1e-4f) << c.finger.x << "," << c.finger.y << " r " << c.radius;
  }
}

class JoystickTest : public test::UiFixture {
 protected:
  // Half the reference size: one canvas unit is half a pixel, so a radius of 200 units is 100 px.
  JoystickTest() : UiFixture(540, 960) {
    RectTransform* area = Rect("JoystickArea", {0, 0}, {0, 0});
    area->Stretch();
    stick = area->gameObject()->AddComponent<Joystick>();
    stick->radius = 200;
  }
  // What one frame should leave behind. Touched and shown are separate because they part in two
  // cases: in the frame of a lift and while keys steer, the stick is touched with its base hidden.
  struct Expect {
    bool touched;
    Vec2 values;
    bool shown;
  };
  void Check(const Expect& e, const std::string& what) {
    EXPECT_EQ(stick->IsTouched(), e.touched) << what;
    EXPECT_NEAR(stick->Horizontal(), e.values.x, 1e-4f) << what;
    EXPECT_NEAR(stick->Vertical(), e.values.y, 1e-4f) << what;
    EXPECT_EQ(stick->base->gameObject()->activeSelf(), e.shown) << what;
  }
  // The constructor gives this stick no base or knob, so the tests read the ones it comes up with
  // itself.
  Joystick* stick = nullptr;
};

TEST_F(JoystickTest, FingerDownDragAndLift) {
  const Vec2 p{200, 300};
  struct Step {
    const char* what;
    std::vector<WindowEvent> events;
    Expect expect;
  };
  // Each step starts from the state the one before it left. The 300 px drag is cut to 100 px and
  // so gives -2, and the empty frame after the 50 px drag shows that a still finger keeps its
  // value without new events.
  const std::vector<Step> steps = {
      {"nothing yet", {}, {false, {0, 0}, false}},
      {"finger down", {Down(1, p)}, {true, {0, 0}, true}},
      {"drag 50 px up", {Move(1, p + Vec2{0, 50})}, {true, {0, 1}, true}},
      {"held still", {}, {true, {0, 1}, true}},
      {"drag past the radius (100 px)", {Move(1, p + Vec2{-300, 0})}, {true, {-2, 0}, true}},
      {"lift: values drop, still touched this frame", {Up(1, p)}, {true, {0, 0}, false}},
      {"next frame: not touched", {}, {false, {0, 0}, false}},
  };
  for (const Step& s : steps) {
    Frame(s.events);
    Check(s.expect, s.what);
  }
}

TEST_F(JoystickTest, BaseAndKnobShowWhereTheFingerLands) {
  const Vec2 p{150, 250};
  Frame({Down(1, p)});
  cubby::Rect base = stick->base->ScreenRect();
  EXPECT_NEAR(base.center().x, p.x, 1e-2f);
  EXPECT_NEAR(base.center().y, p.y, 1e-2f);
  // The base spans the whole reach of the knob: 2 * 200 units * 0.5 = 200 px across.
  EXPECT_NEAR(base.width, 2 * stick->radius * canvas->scaleFactor(), 1e-2f);
  Frame({Move(1, p + Vec2{30, 0})});
  cubby::Rect knob = stick->knob->ScreenRect();
  EXPECT_NEAR(knob.center().x, p.x + 30, 1e-2f);
  EXPECT_NEAR(knob.center().y, p.y, 1e-2f);
  Frame({Move(1, p + Vec2{0, 500})});
  knob = stick->knob->ScreenRect();
  EXPECT_NEAR(knob.center().y, p.y + 100, 1e-2f) << "the knob stops at the radius";
}

TEST_F(JoystickTest, ATouchThatStartsOnAButtonDoesNotSteer) {
  int clicks = 0;
  MakeButton("Pause", {0, 0}, {200, 200}, &clicks);
  // Screen takes canvas units from the canvas centre and gives pixels. The button reaches 100
  // units from the centre, which is 50 px here, so the 200 px move below ends well outside it.
  Vec2 onButton = Screen({0, 0});
  Frame({Down(1, onButton)});
  Check({false, {0, 0}, false}, "down on the button");
  Frame({Move(1, onButton + Vec2{0, 200})});
  Check({false, {0, 0}, false}, "dragged off the button: still that button's touch");
  Frame({Up(1, onButton + Vec2{0, 200})});
  Frame({});
  Check({false, {0, 0}, false}, "after the lift");
  // The second finger has another id and lands 600 units up, clear of the button. It shows that
  // ignoring the first touch left nothing behind that blocks later ones.
  Frame({Down(2, Screen({0, 600}))});
  Check({true, {0, 0}, true}, "a new touch off the button steers");
}

TEST_F(JoystickTest, TouchesThatLandOnAButtonNeverSteer) {
  int clicks = 0;
  MakeButton("Pause", {0, 0}, {200, 200}, &clicks);
  const Vec2 on = Screen({0, 0}), off = Screen({0, 600});
  struct Case {
    const char* what;
    std::vector<std::vector<WindowEvent>> frames;
  };
  // In the first two cases the landing and what follows share a frame, so where the finger is at
  // the end of the frame cannot tell where it landed. The trailing empty frames let the lift
  // settle before the next case, as all cases share one stick.
  const std::vector<Case> cases = {
      {"slides off the button within its first frame",
       {{Down(1, on), Move(1, off)}, {}, {Up(1, off)}, {}}},
      {"taps the button within one frame", {{Down(1, on), Up(1, on)}, {}, {}}},
      {"the mouse presses the button and drags off",
       {{Down(0, on)}, {Move(0, off)}, {Up(0, off)}, {}}},
  };
  for (const Case& c : cases) {
    for (size_t i = 0; i < c.frames.size(); ++i) {
      Frame(c.frames[i]);
      Check({false, {0, 0}, false}, std::string(c.what) + ", frame " + std::to_string(i));
    }
  }
}

TEST_F(JoystickTest, APauseThatSwallowedTheLiftOfAnIgnoredPressDoesNotBlockTheNextOne) {
  int clicks = 0;
  MakeButton("Pause", {0, 0}, {200, 200}, &clicks);
  WindowEvent paused;
  paused.type = WindowEvent::Type::Paused;
  Frame({Down(0, Screen({0, 0}))});
  // No Up event follows the press, so the pause itself has to end it. If pointer 0 stayed marked
  // as ignored, the next press, which has the same id, would not steer.
  Frame({paused});
  Frame({Down(0, Screen({0, 600}))});  // the mouse is always pointer 0
  Check({true, {0, 0}, true}, "a new mouse press off the button");
}

TEST_F(JoystickTest, TheDownPointIsWhereTheFingerLanded) {
  int clicks = 0;
  MakeButton("Pause", {0, 0}, {200, 200}, &clicks);
  const Vec2 p = Screen({0, -400}), q = Screen({100, -600});
  struct Case {
    const char* what;
    std::vector<std::vector<WindowEvent>> frames;
    Vec2 baseAt;
    Expect expect;  // after the last frame
  };
  // In the second case the finger ends 200 px above its landing point, which would read as 2, but
  // it is over the button then, so the values stay zero while the base still appears at p. In the
  // third, the lift and the new press share an id and a frame: the base must move to q and the
  // earlier 0.8 must be gone.
  const std::vector<Case> cases = {
      {"moves 50 px up within its first frame",
       {{Down(1, p), Move(1, p + Vec2{0, 50})}},
       p,
       {true, {0, 1}, true}},
      {"lands off the button, is over it at the end of its first frame",
       {{Down(1, p), Move(1, Screen({0, 0}))}},
       p,
       {true, {0, 0}, true}},
      {"lifts and presses again elsewhere within one frame",
       {{Down(1, p)}, {Move(1, p + Vec2{40, 0})}, {Up(1, p + Vec2{40, 0}), Down(1, q)}},
       q,
       {true, {0, 0}, true}},
      {"... and drags from there",
       {{Down(1, p)}, {Up(1, p), Down(1, q)}, {Move(1, q + Vec2{0, -50})}},
       q,
       {true, {0, -1}, true}},
  };
  for (const Case& c : cases) {
    for (const auto& events : c.frames) Frame(events);
    Check(c.expect, c.what);
    cubby::Rect base = stick->base->ScreenRect();
    EXPECT_NEAR(base.center().x, c.baseAt.x, 1e-2f) << c.what;
    EXPECT_NEAR(base.center().y, c.baseAt.y, 1e-2f) << c.what;
    // The lift ends the touch wherever it is reported, here at q even for a finger that was
    // elsewhere. The empty frame after it clears the touched flag, so the next case starts from
    // rest.
    Frame({Up(1, q)});
    Frame({});
    Check({false, {0, 0}, false}, std::string(c.what) + ", after the lift");
  }
}

TEST_F(JoystickTest, ABaseAndKnobOfTheirOwnBothFollowTheFinger) {
  GameObject* holder = world.CreateGameObject("Holder");
  // The holder stays inactive until base and knob are assigned, so the joystick is switched on
  // with both already in place.
  holder->SetActive(false);
  holder->transform()->SetParent(root->transform(), false);
  holder->AddComponent<RectTransform>()->Stretch();
  Joystick* own = holder->AddComponent<Joystick>();
  own->base = Rect("Base", {0, 0}, {100, 100});
  own->knob = Rect("Knob", {0, 0}, {40, 40});  // a sibling of the base, not its child
  holder->SetActive(true);
  // Turns off the fixture's own stick, so that only the one under test answers the finger.
  stick->gameObject()->SetActive(false);
  // Both flags are read because the knob is not a child of the base here: hiding the base alone
  // would leave the knob on screen.
  auto shown = [&] {
    return std::pair{own->base->gameObject()->activeSelf(), own->knob->gameObject()->activeSelf()};
  };
  EXPECT_EQ(shown(), std::pair(false, false)) << "hidden before a touch";
  const Vec2 p{200, 300};
  Frame({Down(1, p)});
  EXPECT_EQ(shown(), std::pair(true, true)) << "finger down";
  Frame({Move(1, p + Vec2{30, 0})});
  EXPECT_NEAR(own->knob->ScreenRect().center().x, p.x + 30, 1e-2f);
  Frame({Up(1, p)});
  EXPECT_EQ(shown(), std::pair(false, false)) << "lift";
}

TEST_F(JoystickTest, FramesOverUiDuringADragAreIgnored) {
  int clicks = 0;
  MakeButton("Pause", {0, 0}, {200, 200}, &clicks);
  Vec2 start = Screen({0, -400});
  Frame({Down(1, start)});
  Frame({Move(1, start + Vec2{0, 40})});
  Check({true, {0, 0.8f}, true}, "dragging");
  // The button's centre is 200 px above the start, which would give the full 2 if it counted. The
  // value stays at 0.8, from the 40 px drag before it.
  Frame({Move(1, Screen({0, 0}))});
  Check({true, {0, 0.8f}, true}, "over the button: the frame is ignored");
  Frame({Up(1, Screen({0, 0}))});
  Check({true, {0, 0}, false}, "the lift is never ignored");
}

TEST_F(JoystickTest, MovementKeysDriveTheSameValues) {
  auto key = [](bool down, const char* name) {
    WindowEvent e;
    e.type = down ? WindowEvent::Type::KeyDown : WindowEvent::Type::KeyUp;
    e.key = name;
    return e;
  };
  // Two keys at right angles are scaled by 1 / sqrt(2) each, so a diagonal is as strong as a
  // single key and not about 1.41 times stronger.
  const float d = stick->keyboardStrength / std::sqrt(2.0f);
  struct Step {
    const char* what;
    std::vector<WindowEvent> events;
    Expect expect;
  };
  // An arrow key and a letter key are mixed on purpose, as both sets feed the same direction. The
  // base stays hidden throughout, since there is no finger to put it under.
  const std::vector<Step> steps = {
      {"w held", {key(true, "w")}, {true, {0, stick->keyboardStrength}, false}},
      {"w and right", {key(true, "right")}, {true, {d, d}, false}},
      {"released: zero, touched this frame",
       {key(false, "w"), key(false, "right")},
       {true, {0, 0}, false}},
      {"next frame", {}, {false, {0, 0}, false}},
      {"left arrow", {key(true, "left")}, {true, {-stick->keyboardStrength, 0}, false}},
  };
  for (const Step& s : steps) {
    Frame(s.events);
    Check(s.expect, s.what);
  }
  // A finger takes over from the keys.
  Frame({Down(1, {100, 100})});
  // The left key from the last step is still down, so zero here, and not minus the keyboard
  // strength, shows that the resting finger wins.
  Check({true, {0, 0}, true}, "finger down while a key is held");
}

TEST_F(JoystickTest, KeysSteerWhileTheFirstFingerRestsOnAButton) {
  int clicks = 0;
  MakeButton("Pause", {0, 0}, {200, 200}, &clicks);
  auto key = [](bool down) {
    WindowEvent e;
    e.type = down ? WindowEvent::Type::KeyDown : WindowEvent::Type::KeyUp;
    e.key = "w";
    return e;
  };
  const float k = stick->keyboardStrength;
  struct Step {
    const char* what;
    std::vector<WindowEvent> events;
    Expect expect;
  };
  // The finger is never lifted, so it rests on the button through all four steps. A touch that
  // does not steer must not count as the finger that takes over from the keys, or w would give
  // zero.
  const std::vector<Step> steps = {
      {"w held, finger down on the button",
       {key(true), Down(1, Screen({0, 0}))},
       {true, {0, k}, false}},
      {"w released: zero, touched this frame", {key(false)}, {true, {0, 0}, false}},
      {"next frame", {}, {false, {0, 0}, false}},
      {"w again", {key(true)}, {true, {0, k}, false}},
  };
  for (const Step& s : steps) {
    Frame(s.events);
    Check(s.expect, s.what);
  }
}

}  // namespace
}  // namespace cubby
