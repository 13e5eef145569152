// A tolerant intersection test of two 2D lines, optionally restricted to the segments' extents.
#pragma once

#include "engine/math/Math.h"

namespace cubby::core {

class LineIntersection {
 public:
  static constexpr float kTolerance = 0.01f;

  // Intersects the line through (x1, y1)-(x2, y2) with the line through (x3, y3)-(x4, y4).
  // "Near" means an absolute difference below tolerance. Fails when both lines are vertical or
  // both horizontal (coinciding or not), and for two sloped lines when the crossing found does not
  // lie on both lines within tolerance. With checkOnInside, also fails unless the crossing lies
  // within both segments' x and y ranges, each widened by tolerance at both ends.
  // Parallel sloped lines (equal slopes, coinciding or not) have no single crossing and fail.
  // Returns true with point = the crossing, or false with point = (0, 0).
  static bool FindIntersection(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                               float y4, bool checkOnInside, Vec2& point,
                               float tolerance = kTolerance);
  // The same with the first line's ends given as points.
  static bool FindIntersection(Vec2 a, Vec2 b, float x3, float y3, float x4, float y4,
                               bool checkOnInside, Vec2& point, float tolerance = kTolerance);
};

}  // namespace cubby::core
