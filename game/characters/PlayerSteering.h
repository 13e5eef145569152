// PlayerSteering: the one-finger steering both player controllers share: the drag's length with
// its dead zone and cap, the heading it asks for, and the eased turn and speed of one frame.
#pragma once

#include "engine/math/Math.h"

namespace cubby {
class Joystick;
class Transform;
}  // namespace cubby

namespace cubby::game::PlayerSteering {

// Drags up to this length (12.5 px x 0.02) neither turn nor move the character.
inline constexpr float kDeadZone = 0.25f;
// Longer drags (175 px x 0.02) count as this long.
inline constexpr float kMaxDrag = 3.5f;
// Metres per second per unit of drag length, before the speed multiplier.
inline constexpr float kSpeedPerDrag = 2.75f;
// Per-second rates of the turn towards the drag and of the speed towards its target.
inline constexpr float kTurnRate = 20.0f;
inline constexpr float kSpeedRate = 20.0f;

// What the joystick asks for this frame.
struct Drag {
  bool touched = false;  // a finger is on the joystick (or the keys stand in for one)
  Vec2 values;           // (Horizontal, Vertical)
  float length = 0.0f;   // |values|, at most kMaxDrag
  // The drag steers: touched and longer than the dead zone.
  bool Steers() const { return touched && length > kDeadZone; }
};

// The joystick's drag; no joystick reads as no touch.
Drag Read(const Joystick* joystick);

// The heading in degrees for a drag (0 along +z, dragging right gives 90: +x).
float HeadingOf(Vec2 values);

// One walking frame of body: turns it towards the drag's heading by dt x kTurnRate and eases
// speed towards min(length x multiplier x kSpeedPerDrag, cap) by dt x kSpeedRate (both factors
// clamped to 1). Returns the velocity along the body's new facing.
Vec3 Step(Transform& body, const Drag& drag, float multiplier, float cap, float dt, float& speed);

}  // namespace cubby::game::PlayerSteering
