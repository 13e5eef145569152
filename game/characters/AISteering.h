// AISteering: the small pieces of steering the computer-controlled hider and seeker share: facing
// the agent's motion, turning on the spot, the shortest turn towards a point and the arrival test
// on a navigation agent.
#pragma once

#include "engine/math/Math.h"

namespace cubby {
class NavMeshAgent;
class Transform;
}  // namespace cubby

namespace cubby::game {

// How fast a walking character swings round to face its motion: the fraction of the remaining
// turn made per second (the slerp factor is dt times this).
inline constexpr float kFaceMotionRate = 25.0f;

// Turns transform towards the direction of velocity: a slerp from its rotation towards the upright
// rotation facing along velocity, by factor dt * kFaceMotionRate. A velocity of length 0.00001 or
// less leaves the facing as it is.
void FaceMotion(Transform& transform, Vec3 velocity, float dt);

// Turns transform about its own vertical axis by degrees (clockwise seen from above).
void TurnAboutVertical(Transform& transform, float degrees);

// The shortest signed turn in degrees, in (-180, 180], that makes a character at from facing
// heading (degrees clockwise from +z) face the point to on the horizontal plane. Zero when the two
// points share their horizontal position.
float TurnTowards(Vec3 from, float heading, Vec3 to);

// How far beyond its stopping distance an agent still counts as arrived. A crowd agent comes to
// rest just short of its end: its corridor drops the last corner once within 0.01 m, so the
// remaining distance settles a little under 0.01 m and never reaches zero.
inline constexpr float kArrivalSlack = 0.01f;

// The arrival test: false while the path is pending or while the remaining distance exceeds the
// stopping distance plus kArrivalSlack; then true when the agent has no path, else only once its
// squared speed is at most 0.01.
bool IsAgentAtDestination(const NavMeshAgent& agent);

}  // namespace cubby::game
