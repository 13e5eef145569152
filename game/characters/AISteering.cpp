// AISteering: facing, turning and arrival for the computer-controlled characters.
#include "game/characters/AISteering.h"

#include <cmath>

#include "engine/navigation/NavMeshAgent.h"
#include "engine/scene/Transform.h"

namespace cubby::game {

void FaceMotion(Transform& transform, Vec3 velocity, float dt) {
  const Vec3 v = velocity.Normalized();
  if (v == Vec3{}) return;
  // 90 - atan2(z, x) is the heading of (x, z): the forward axis ends up along the motion.
  const float heading = 90.0f - std::atan2(v.z, v.x) * kRad2Deg;
  const Quat target = Quat::Euler(0, heading, 0);
  transform.SetRotation(Quat::Slerp(transform.rotation(), target, dt * kFaceMotionRate));
}

void TurnAboutVertical(Transform& transform, float degrees) { transform.Rotate({0, degrees, 0}); }

float TurnTowards(Vec3 from, float heading, Vec3 to) {
  const Vec3 d = to - from;
  if (d.x == 0 && d.z == 0) return 0.0f;
  return DeltaAngle(heading, std::atan2(d.x, d.z) * kRad2Deg);
}

bool IsAgentAtDestination(const NavMeshAgent& agent) {
  if (agent.pathPending()) return false;
  if (agent.remainingDistance() > agent.stoppingDistance() + kArrivalSlack) return false;
  if (!agent.hasPath()) return true;
  return agent.velocity().SqrLength() <= 0.01f;
}

}  // namespace cubby::game
