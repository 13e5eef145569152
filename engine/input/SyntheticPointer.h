// A finger driven by code: a built-in player or a demo says where the finger is each frame, and
// the world's input receives the touch-down, moves and lift a real finger would give, through the
// same events and at the same point of the frame.
#pragma once

#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "engine/platform/Window.h"

namespace cubby {

class InputSystem;
class World;

// Registers itself as a source of the world's InputSystem. What Hold and Lift ask for between two
// feeds reaches the next feed in order, so a press and a lift inside one frame still give both
// phases, and a lift followed by a hold elsewhere is a new touch-down with its own down point.
// While the finger is held and the input has forgotten it (the app was paused and the input
// reset), the next feed presses it again where it is, as a finger still on the glass would.
// Destroying it lifts a held finger at the next feed.
class SyntheticPointer {
 public:
  // Far above the ids the window gives real fingers (from 1) and the mouse (0).
  static constexpr int kDefaultFinger = 1 << 20;

  explicit SyntheticPointer(World& world, int fingerId = kDefaultFinger);
  ~SyntheticPointer();
  SyntheticPointer(const SyntheticPointer&) = delete;
  SyntheticPointer& operator=(const SyntheticPointer&) = delete;

  // The finger is on the screen at position (screen pixels, origin bottom-left): a touch-down
  // when it was up, else a move (consecutive moves within a frame fold into the last).
  void Hold(Vec2 position);
  // The finger leaves the screen where it is; nothing when it is up.
  void Lift();

  bool isDown() const { return down_; }
  Vec2 position() const { return position_; }
  int fingerId() const { return finger_; }

 private:
  void Emit(std::vector<WindowEvent>& events);
  void Push(WindowEvent::Type type, Vec2 at);

  InputSystem& input_;
  std::weak_ptr<const void> inputAlive_;
  int sourceId_ = 0;
  int finger_;
  bool down_ = false;
  Vec2 position_;
  std::vector<WindowEvent> pending_;
};

}  // namespace cubby
