// Factories of the common tweens and the world-wide kill operations. Transform tweens run in the
// transform's world and die silently with it; the others run in World::Current().
//
// Every factory returns a handle whose setters chain; the ease defaults to kDefaultEase
// (OutQuad). A duration of 0 or below jumps to the end value on the first update.
#pragma once

#include <functional>

#include "engine/math/Math.h"
#include "engine/tween/IFadeable.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"

namespace cubby {

class Transform;
class World;

namespace Tweens {

// World position / local position towards to.
TweenHandle Move(Transform* target, Vec3 to, float duration);
TweenHandle LocalMove(Transform* target, Vec3 to, float duration);
// World / local rotation towards Euler angles (degrees), each axis the short way round (with
// SetRelative: by exactly those angles). Angles are interpolated per axis, so eases that
// overshoot swing past the target, e.g. a needle driven by a curve that dips below 0.
TweenHandle Rotate(Transform* target, Vec3 eulerTo, float duration);
TweenHandle LocalRotate(Transform* target, Vec3 eulerTo, float duration);
// World / local rotation towards a quaternion along the shorter arc.
TweenHandle Rotate(Transform* target, Quat to, float duration);
TweenHandle LocalRotate(Transform* target, Quat to, float duration);
// Local scale towards to (or to on every axis).
TweenHandle Scale(Transform* target, Vec3 to, float duration);
TweenHandle Scale(Transform* target, float to, float duration);
// Shakes the local scale / local position by punch and back to where it was: vibrato swings,
// each opposite swing scaled by elasticity (0..1), fading out over the duration. No ease.
TweenHandle PunchScale(Transform* target, Vec3 punch, float duration, int vibrato = 10,
                       float elasticity = 1.0f);
TweenHandle PunchPosition(Transform* target, Vec3 punch, float duration, int vibrato = 10,
                          float elasticity = 1.0f);
// Shakes the local scale about where it was: round(vibrato x duration) swings of up to strength
// per axis, each turned from the opposite of the last by up to randomness degrees (0: straight
// back and forth, 180: anywhere), shrinking to nothing when fadeOut, and back to the start at
// the end. Draws from Random::Global(). No ease.
TweenHandle ShakeScale(Transform* target, float duration, float strength = 1.0f, int vibrato = 10,
                       float randomness = 90.0f, bool fadeOut = true);

// Opacity towards to. The target is grouped (and, when it is a scene Object, linked) by its
// whole object, so Kill(canvasGroup) finds it.
TweenHandle Fade(IFadeable* target, float to, float duration);
// A plain opacity field of owner (a canvas group's alpha): grouped under and linked to owner.
TweenHandle Fade(const Object* owner, float* alpha, float to, float duration);
// A plain position field of owner (a UI rectangle's anchoredPosition): grouped under and linked
// to owner.
TweenHandle AnchorPos(const Object* owner, Vec2* anchoredPosition, Vec2 to, float duration);
// Any value read by get and written by set, towards to (relative: to is an offset).
TweenHandle To(std::function<float()> get, std::function<void(float)> set, float to,
               float duration);
TweenHandle To(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to, float duration);
TweenHandle To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, float duration);
TweenHandle To(std::function<Color()> get, std::function<void(Color)> set, Color to,
               float duration);
// A UI rectangle's anchored position, through its accessors (so this module needs no UI types).
inline TweenHandle AnchorPos(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to,
                             float duration) {
  return To(std::move(get), std::move(set), to, duration);
}
// A value from from to to, handed to set on every update.
TweenHandle Value(float from, float to, float duration, std::function<void(float)> set);
TweenHandle Value(Vec2 from, Vec2 to, float duration, std::function<void(Vec2)> set);
TweenHandle Value(Vec3 from, Vec3 to, float duration, std::function<void(Vec3)> set);
TweenHandle Value(Color from, Color to, float duration, std::function<void(Color)> set);
// Nothing but time: a timer with the tween callbacks.
TweenHandle Delay(float seconds, std::function<void()> onComplete);
// An empty sequence in World::Current().
SequenceHandle NewSequence();

// Kill / IsTweening in World::Current(); see TweenSystem.
template <typename T>
int Kill(const T* target, bool complete = false);
int KillById(std::string_view id, bool complete = false);
int KillAll(bool complete = false);
template <typename T>
bool IsTweening(const T* target);

TweenSystem& CurrentManager();

// A transform's tweens are looked up in the transform's own world.
int Kill(const Transform* target, bool complete = false);
bool IsTweening(const Transform* target);

template <typename T>
int Kill(const T* target, bool complete) {
  return CurrentManager().Kill(TweenTargetKey(target), complete);
}
template <typename T>
bool IsTweening(const T* target) {
  return CurrentManager().IsTweening(TweenTargetKey(target));
}

}  // namespace Tweens
}  // namespace cubby
