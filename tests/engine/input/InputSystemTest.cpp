// Input frames: touch phases across frames, the mouse as touch 0, key edges and movement keys.
#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "engine/scene/World.h"
#include "tests/engine/input/PointerEvents.h"

namespace cubby {
namespace {

// The tests drive the input system by hand: these helpers build window events, and each Feed call
// takes the events of one frame and moves the state on by one frame. An empty Feed is therefore a
// frame without news, which ends one-frame states such as a key press or an ended touch. After
// each Feed the tests read touches, mouse, keys and movement back through the input system's
// queries.
WindowEvent Pointer(WindowEvent::Type type, int id, float x, float y) {
  return testing::PointerEvent(type, id, {x, y});
}
WindowEvent Down(int id, float x, float y) {
  return Pointer(WindowEvent::Type::PointerDown, id, x, y);
}
WindowEvent Move(int id, float x, float y) {
  return Pointer(WindowEvent::Type::PointerMove, id, x, y);
}
WindowEvent Up(int id, float x, float y) { return Pointer(WindowEvent::Type::PointerUp, id, x, y); }
WindowEvent Key(bool down, std::string name, bool repeat = false) {
  WindowEvent e;
  e.type = down ? WindowEvent::Type::KeyDown : WindowEvent::Type::KeyUp;
  e.key = std::move(name);
  e.repeat = repeat;
  return e;
}

// GoogleTest builds a new fixture for each test, so no held finger or key leaks from one test to
// the next.
class InputTest : public ::testing::Test {
 protected:
  World world;
  // Initialised from world, so it must stay declared after it.
  InputSystem& input = world.Service<InputSystem>();
};

TEST_F(InputTest, TouchGoesThroughItsPhasesFrameByFrame) {
  struct Frame {
    std::vector<WindowEvent> events;
    int count;
    TouchPhase phase;
    Vec2 position, delta;
  };
  // The rows are consecutive frames of one touch, so each depends on those before it. Two moves in
  // a frame merge: from (10, 20) to (18, 24) the delta is (8, 4), not the last step's (3, 4). The
  // release also carries movement, (18, 25) - (18, 24) = (0, 1), and the ended touch is still
  // counted in that frame.
  const std::vector<Frame> frames = {
      {{Down(1, 10, 20)}, 1, TouchPhase::Began, {10, 20}, {0, 0}},
      {{}, 1, TouchPhase::Stationary, {10, 20}, {0, 0}},
      {{Move(1, 15, 20), Move(1, 18, 24)}, 1, TouchPhase::Moved, {18, 24}, {8, 4}},
      {{}, 1, TouchPhase::Stationary, {18, 24}, {0, 0}},
      {{Up(1, 18, 25)}, 1, TouchPhase::Ended, {18, 25}, {0, 1}},
      {{}, 0, TouchPhase::Began, {}, {}},
  };
  for (size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    input.Feed(frames[i].events);
    ASSERT_EQ(input.touchCount(), frames[i].count);
    // The last row has no touch to read; its phase and positions are only filler.
    if (frames[i].count == 0) continue;
    const Touch& t = input.GetTouch(0);
    EXPECT_EQ(t.fingerId, 1);
    EXPECT_EQ(t.phase, frames[i].phase);
    EXPECT_EQ(t.position, frames[i].position);
    EXPECT_EQ(t.deltaPosition, frames[i].delta);
  }
}

TEST_F(InputTest, TapInsideOneFrameShowsBeganThenEnded) {
  // Both events arrive before any frame was shown. The end is held back for the next Feed, so code
  // that looks once a frame sees the press and the release.
  input.Feed({Down(2, 5, 5), Up(2, 5, 5)});
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  input.Feed({});
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  input.Feed({});
  EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputTest, ADownBeforeTheTouchWasSeenToEndKeepsItGoing) {
  // The finger is down at (9, 5) after the last frame of every case, so its touch must go on.
  struct Case {
    const char* what;
    std::vector<std::vector<WindowEvent>> frames;
    std::vector<TouchPhase> phases;  // per frame
  };
  // What counts is whether Began was already shown. In the first case it was not, so the second
  // press cancels the waiting end and the touch simply continues. In the last case it was shown a
  // frame earlier, so the new press replaces the old touch and begins again, and the count stays
  // 1.
  const std::vector<Case> cases = {
      {"press, release, press in one frame",
       {{Down(1, 5, 5), Up(1, 5, 5), Down(1, 9, 5)}, {}},
       {TouchPhase::Began, TouchPhase::Stationary}},
      {"a lost release: the second down moves the held touch",
       {{Down(1, 5, 5)}, {}, {Down(1, 9, 5)}},
       {TouchPhase::Began, TouchPhase::Stationary, TouchPhase::Moved}},
      {"release then press in a later frame: a new touch",
       {{Down(1, 5, 5)}, {Up(1, 5, 5), Down(1, 9, 5)}},
       {TouchPhase::Began, TouchPhase::Began}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A world per case, since each case leaves its finger down.
    World w;
    InputSystem& in = w.Service<InputSystem>();
    for (size_t i = 0; i < c.frames.size(); ++i) {
      in.Feed(c.frames[i]);
      ASSERT_EQ(in.touchCount(), 1) << "frame " << i;
      EXPECT_EQ(in.GetTouch(0).phase, c.phases[i]) << "frame " << i;
    }
    EXPECT_EQ(in.GetTouch(0).position, Vec2(9, 5));
    // One more empty frame would bring out an end that was still waiting from the release in the
    // first case.
    in.Feed({});
    ASSERT_EQ(in.touchCount(), 1) << "no Ended while the finger is down";
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
  }
}

TEST_F(InputTest, MouseIsTouchZeroOnlyWhileHeld) {
  // A move without a press updates the mouse position but makes no touch.
  input.Feed({Move(0, 30, 40)});
  EXPECT_EQ(input.touchCount(), 0) << "hovering is not a touch";
  EXPECT_EQ(input.mousePosition(), Vec2(30, 40));

  input.Feed({Down(0, 31, 41)});
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).fingerId, 0);
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  EXPECT_TRUE(input.GetMouseButton(0));
  EXPECT_FALSE(input.GetMouseButtonDown(1));

  input.Feed({});
  EXPECT_FALSE(input.GetMouseButtonDown(0)) << "down only in its own frame";
  EXPECT_TRUE(input.GetMouseButton(0));

  input.Feed({Up(0, 50, 60)});
  // In the release frame the up edge is set and the button already reads as not held, while the
  // position is that of the release event.
  EXPECT_TRUE(input.GetMouseButtonUp(0));
  EXPECT_FALSE(input.GetMouseButton(0));
  EXPECT_EQ(input.mousePosition(), Vec2(50, 60));
  input.Feed({});
  EXPECT_FALSE(input.GetMouseButtonUp(0));
  EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputTest, TouchesKeepTheOrderTheirFingersWentDown) {
  // Finger 3 goes down before finger 1, so sorting by id would give a different order.
  input.Feed({Down(3, 1, 1), Down(1, 2, 2)});
  input.Feed({Up(3, 1, 1)});
  // The lifted finger stays listed as ended during the frame of its release; only this Feed
  // removes it. An index can thus change its finger between frames, while FindTouch goes by id.
  input.Feed({});
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).fingerId, 1) << "the remaining finger becomes the first touch";
  EXPECT_NE(input.FindTouch(1), nullptr);
  EXPECT_EQ(input.FindTouch(3), nullptr);
}

TEST_F(InputTest, KeyDownOnlyInItsFrameAndRepeatsIgnored) {
  input.Feed({Key(true, "space")});
  EXPECT_TRUE(input.GetKeyDown("space"));
  EXPECT_TRUE(input.GetKey("space"));
  // A repeat leaves the key held but sets no new down edge.
  input.Feed({Key(true, "space", /*repeat=*/true)});
  EXPECT_FALSE(input.GetKeyDown("space")) << "auto-repeat is not a new press";
  EXPECT_TRUE(input.GetKey("space"));
  input.Feed({Key(false, "space")});
  EXPECT_TRUE(input.GetKeyUp("space"));
  EXPECT_FALSE(input.GetKey("space"));
  input.Feed({});
  EXPECT_FALSE(input.GetKeyUp("space"));
  EXPECT_FALSE(input.anyKeyDown());
}

TEST_F(InputTest, MovementKeysGiveOneDirection) {
  struct Case {
    std::vector<std::string> held;
    Vec2 expected;
    bool anyHeld;
  };
  // Right and up are positive. Opposite keys cancel to (0, 0) yet still count as held, which tells
  // them apart from no key at all. Diagonals are not normalised: w and d give (1, 1), a length of
  // about 1.41.
  const std::vector<Case> cases = {
      {{}, {0, 0}, false},        {{"w"}, {0, 1}, true},       {{"down"}, {0, -1}, true},
      {{"a"}, {-1, 0}, true},     {{"right"}, {1, 0}, true},   {{"w", "d"}, {1, 1}, true},
      {{"a", "d"}, {0, 0}, true}, {{"up", "s"}, {0, 0}, true}, {{"left", "up"}, {-1, 1}, true},
      {{"x"}, {0, 0}, false},
  };
  for (const Case& c : cases) {
    World w;
    InputSystem& in = w.Service<InputSystem>();
    std::vector<WindowEvent> events;
    for (const std::string& k : c.held) events.push_back(Key(true, k));
    in.Feed(events);
    EXPECT_EQ(in.MoveKeys(), c.expected) << "keys: " << ::testing::PrintToString(c.held);
    EXPECT_EQ(in.AnyMoveKeyHeld(), c.anyHeld) << "keys: " << ::testing::PrintToString(c.held);
  }
}

TEST_F(InputTest, PauseForgetsHeldState) {
  input.Feed({Down(1, 1, 1), Key(true, "w")});
  WindowEvent paused;
  paused.type = WindowEvent::Type::Paused;
  // No release events are fed here. The touch is gone in this same frame, without the Ended frame
  // that a lifted finger gets.
  input.Feed({paused});
  EXPECT_EQ(input.touchCount(), 0);
  EXPECT_FALSE(input.GetKey("w"));
}

TEST_F(InputTest, FrameListenersRunInOrderAfterEveryFeed) {
  std::vector<int> calls;
  // Added first but with order 100, so it must run after the listener with order 0: the number
  // decides, not the time of adding. The returned id is what removes it later.
  int late = input.AddFrameListener([&] { calls.push_back(2); }, 100);
  input.AddFrameListener(
      [&] {
        calls.push_back(1);
        EXPECT_EQ(input.touchCount(), 1) << "listeners see the frame's events applied";
      },
      0);
  input.Feed({Down(1, 0, 0)});
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  input.RemoveFrameListener(late);
  // The finger is still down, so the remaining listener again sees one touch; it adds a single 1
  // to the earlier 1, 2.
  input.Feed({});
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 1}));
}

}  // namespace
}  // namespace cubby
