// PlayerSteering: drag reading and the eased turn and speed of the player controllers.
#include "game/characters/PlayerSteering.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Transform.h"
#include "engine/ui/Joystick.h"

namespace cubby::game::PlayerSteering {

Drag Read(const Joystick* joystick) {
  Drag d;
  if (!joystick) return d;
  d.touched = joystick->IsTouched();
  d.values = {joystick->Horizontal(), joystick->Vertical()};
  const float length = d.values.Length();
  // A non-finite value from a broken input never steers.
  d.length = std::isfinite(length) ? std::min(kMaxDrag, length) : 0.0f;
  return d;
}

float HeadingOf(Vec2 values) { return 90.0f - std::atan2(values.y, values.x) * kRad2Deg; }

Vec3 Step(Transform& body, const Drag& drag, float multiplier, float cap, float dt, float& speed) {
  const Quat target = Quat::Euler(0.0f, HeadingOf(drag.values), 0.0f);
  body.SetRotation(Quat::Slerp(body.rotation(), target, dt * kTurnRate));
  speed = Lerp(speed, std::min(drag.length * multiplier * kSpeedPerDrag, cap), dt * kSpeedRate);
  return body.forward() * speed;
}

}  // namespace cubby::game::PlayerSteering
