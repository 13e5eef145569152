// RectTransformSnapPoint: the two ends and the slides between them.
#include "ui/screens/RectTransformSnapPoint.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

namespace cubby::ui {

// Records a rectangle's resting place when built, derives the other end from it, and tweens
// between the two. The two Move methods pass the same ends to Slide in opposite order. With a
// resting place of (0, 20) and deltas of (0, 300), the other end is (0, 320), or (0, 300) when
// moveTo is true.
RectTransformSnapPoint::RectTransformSnapPoint(RectTransform* rt, float deltaX, float deltaY,
                                               bool moveTo)
    : rectTransform(rt) {
  if (rt) initializedPosition = rt->anchoredPosition;
  targetPosition = moveTo ? Vec2{deltaX, deltaY} : initializedPosition + Vec2{deltaX, deltaY};
}

TweenHandle RectTransformSnapPoint::Slide(Vec2 from, Vec2 to, float duration, bool resetAtStart) {
  RectTransform* rt = rectTransform.Get();
  if (!rt) return {};
  // The start point matters only for this jump; without it the slide begins wherever the rectangle
  // is now.
  if (resetAtStart) rt->anchoredPosition = from;
  return Tweens::AnchorPos(rt, &rt->anchoredPosition, to, duration).SetEase(Ease::OutQuad);
}

TweenHandle RectTransformSnapPoint::MoveToInitializedPosition(float duration, bool resetAtStart) {
  return Slide(targetPosition, initializedPosition, duration, resetAtStart);
}

TweenHandle RectTransformSnapPoint::MoveToTargetPosition(float duration, bool resetAtStart) {
  return Slide(initializedPosition, targetPosition, duration, resetAtStart);
}

void RectTransformSnapPoint::ResetToInitializedPosition() {
  if (RectTransform* rt = rectTransform.Get()) rt->anchoredPosition = initializedPosition;
}

}  // namespace cubby::ui
