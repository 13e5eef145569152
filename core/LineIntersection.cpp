// The slope-intercept line intersection with tolerances.
#include "core/LineIntersection.h"

#include <algorithm>
#include <cmath>

namespace cubby::core {

namespace {
// The ends a and b may come in either order; with t = 0.01, the range 2 to 0 accepts -0.01 to
// 2.01.
bool Within(float v, float a, float b, float t) {
  return v >= std::min(a, b) - t && v <= std::max(a, b) + t;
}
}  // namespace

bool LineIntersection::FindIntersection(float x1, float y1, float x2, float y2, float x3, float y3,
                                        float x4, float y4, bool checkOnInside, Vec2& point,
                                        float tolerance) {
  const float t = tolerance;
  // Cleared first so that every failing return below leaves (0, 0).
  point = Vec2{0.0f, 0.0f};
  const bool firstVertical = std::fabs(x1 - x2) < t;
  const bool secondVertical = std::fabs(x3 - x4) < t;
  if (firstVertical && secondVertical) return false;
  if (std::fabs(y1 - y2) < t && std::fabs(y3 - y4) < t) return false;

  float x = 0.0f;
  float y = 0.0f;
  if (!firstVertical) {
    const float m1 = (y2 - y1) / (x2 - x1);
    const float c1 = y1 - m1 * x1;
    if (secondVertical) {
      // A vertical line has no slope, so its x is taken directly and y comes from the first line.
      x = x3;
      y = c1 + m1 * x3;
    } else {
      const float m2 = (y4 - y3) / (x4 - x3);
      const float c2 = y3 - m2 * x3;
      // Solves m1 * x + c1 = m2 * x + c2. For (0,0)-(2,2) and (0,2)-(2,0), x = (0 - 2) / (-1 - 1)
      // = 1, then y = 2 - 1 = 1.
      x = (c1 - c2) / (m2 - m1);
      y = c2 + m2 * x;
      // Equal slopes divide by zero; the on-line test below cannot catch the non-finite crossing
      // (its differences are NaN), so it is rejected here.
      if (!std::isfinite(x) || !std::isfinite(y)) return false;
      // Nearly equal slopes magnify rounding in x; y comes from the second line, so the first
      // line's difference exposes it.
      if (std::fabs(y - m1 * x - c1) >= t || std::fabs(y - m2 * x - c2) >= t) return false;
    }
  } else {
    // The second line is not vertical here, because two vertical lines have already returned.
    const float m2 = (y4 - y3) / (x4 - x3);
    const float c2 = y3 - m2 * x3;
    x = x1;
    y = c2 + m2 * x1;
  }

  if (checkOnInside && !(Within(x, x1, x2, t) && Within(y, y1, y2, t) && Within(x, x3, x4, t) &&
                         Within(y, y3, y4, t))) {
    return false;
  }
  point = Vec2{x, y};
  return true;
}

bool LineIntersection::FindIntersection(Vec2 a, Vec2 b, float x3, float y3, float x4, float y4,
                                        bool checkOnInside, Vec2& point, float tolerance) {
  return FindIntersection(a.x, a.y, b.x, b.y, x3, y3, x4, y4, checkOnInside, point, tolerance);
}

}  // namespace cubby::core
