// CharacterPoints: marks the centre of a level's start area and the circle of hider start points
// around it.
#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace cubby::game {

class CharacterPoints final : public Component {
 public:
  // Radius in metres of the circle of hider start points.
  float radius = 1.6f;
  // Number of start points on the circle, shared by every marker.
  static inline int count = 6;

  // The world position of start point idx. -1 is the centre (the seeker's start and the camera's
  // aim). Any other idx lies on the circle at (360 / count) * idx degrees from +x towards +z, so
  // point 0 is on the +x side and idx wraps every count points (negative ones included).
  // Called by the game flow when it places the characters.
  Vec3 GetPosition(int idx) const;

  // The same placement for a marker at center with this radius (the level check uses it on
  // level files, where no marker object exists).
  static Vec3 PointOnCircle(Vec3 center, float radius, int idx);
};

}  // namespace cubby::game
