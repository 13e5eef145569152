// RectTransformSnapPoint: slides a UI rectangle between its resting place and a second point,
// for panels that fly in and out.
#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Object.h"
#include "engine/tween/Tween.h"

namespace cubby {
class RectTransform;
}  // namespace cubby

namespace cubby::ui {

class RectTransformSnapPoint {
 public:
  // The resting place is rt's anchored position now; the other end is (deltaX, deltaY) when
  // moveTo is true, else the resting place moved by (deltaX, deltaY).
  RectTransformSnapPoint(RectTransform* rt, float deltaX, float deltaY, bool moveTo);

  // Slides to the resting place over duration (out-quad), first jumping to the other end when
  // resetAtStart. An inert handle when the rectangle is gone.
  TweenHandle MoveToInitializedPosition(float duration, bool resetAtStart);
  // The mirror image: towards the other end, first jumping to the resting place when resetAtStart.
  TweenHandle MoveToTargetPosition(float duration, bool resetAtStart);
  // Puts the rectangle at its resting place at once.
  void ResetToInitializedPosition();

  Ref<RectTransform> rectTransform;
  Vec2 initializedPosition{};
  Vec2 targetPosition{};

 private:
  TweenHandle Slide(Vec2 from, Vec2 to, float duration, bool resetAtStart);
};

}  // namespace cubby::ui
