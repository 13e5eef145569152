// The floating on-screen joystick: its base and knob appear where the first finger lands and the
// drag from there, limited to a radius, gives the Horizontal and Vertical values.
#pragma once

#include <memory>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace cubby {

class EventSystem;
class InputSystem;
class RectTransform;

// Put it on a UI object (usually stretched over the screen, with no raycast-target graphic so it
// does not count as UI under the finger). Each input frame, after the event system:
//  - only the first touch counts; a touch that lands on a UI element is ignored until it lifts
//    (where it landed decides, even if it slid or lifted off within its first frame), and any
//    frame in which the first touch is over a UI element leaves the values and knob unchanged;
//  - on touch-down the base and knob are shown where the finger landed and IsTouched becomes
//    true; a lift and a new press inside one frame is a new touch-down at the new point;
//  - while the finger moves, the knob's offset from the down point is limited to radius canvas
//    units (radius x canvas scale in pixels) and Horizontal, Vertical = that offset in screen
//    pixels x 0.02;
//  - in the frame the finger lifts (never ignored, wherever it is) both values become 0 and the
//    base and knob hide, IsTouched is still true; from the next frame it is false.
// While no finger steers (none down, or the first one is ignored on UI), WASD or the arrow keys
// drive the same values (a unit direction x keyboardStrength) with the same one-frame release.
class Joystick final : public Component {
 public:
  static constexpr float kValueScale = 0.02f;
  static constexpr int kNoFinger = -1000;

  // How far the knob may leave the base, in canvas units.
  float radius = 130.0f;
  // Length of (Horizontal, Vertical) while movement keys are held.
  float keyboardStrength = 3.5f;
  // Shown where the finger lands; made as two circles in Awake when not assigned.
  Ref<RectTransform> base;
  Ref<RectTransform> knob;

  bool IsTouched() const { return touched_; }
  float Horizontal() const { return value_.x; }
  float Vertical() const { return value_.y; }

  // The joystick values for a finger at finger that went down at down, with the knob limited to
  // radiusPixels: (knob - down) x 0.02.
  static Vec2 ValuesFor(Vec2 down, Vec2 finger, float radiusPixels);

  // One input frame; called by the UI system after the event system saw the frame's events.
  void Tick(InputSystem& input, EventSystem& events);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  // The first touch's part of a frame; true when a finger steered or lifted, so the keys wait.
  bool TickTouch(InputSystem& input, EventSystem& events);
  void Begin(int finger, Vec2 at);
  void Drag(Vec2 finger);
  void Release();
  void SetShown(bool shown);
  void ShowAt(Vec2 down, Vec2 knobScreen);
  float RadiusPixels() const;

  bool touched_ = false;
  bool releasePending_ = false;  // IsTouched turns false at the next frame
  bool keyDriven_ = false;
  bool madeVisuals_ = false;  // base and knob were made by Awake and follow radius
  int activeFinger_ = kNoFinger;
  int ignoredFinger_ = kNoFinger;
  Vec2 down_;
  Vec2 value_;
  std::weak_ptr<void> registry_;
};

}  // namespace cubby
