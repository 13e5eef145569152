// CharacterPoints: start positions on the circle around the marker.
#include "game/level/CharacterPoints.h"

#include <cassert>
#include <cmath>

#include "engine/scene/Transform.h"

namespace cubby::game {

// Turns a start point index into a world position, with the marker's own position as the centre.
Vec3 CharacterPoints::GetPosition(int idx) const {
  return PointOnCircle(transform()->position(), radius, idx);
}

Vec3 CharacterPoints::PointOnCircle(Vec3 center, float radius, int idx) {
  if (idx == -1) return center;
  assert(count > 0 && "CharacterPoints::count must be set to the number of start points");
  // With count 6 and radius 1.6, idx 2 gives 120 degrees, an offset of about (-0.8, 0, 1.39) from
  // center.
  float angle = (360.0f / static_cast<float>(count)) * static_cast<float>(idx);
  float radians = angle * 0.017453292f;
  return center + Vec3{std::cos(radians), 0.0f, std::sin(radians)} * radius;
}

}  // namespace cubby::game
