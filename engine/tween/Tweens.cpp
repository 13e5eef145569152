// The tween factories: each builds a tween kind around a target's accessors and hands it to the
// right world's TweenSystem.
#include "engine/tween/Tweens.h"

#include <cassert>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens_internal.h"

namespace cubby::Tweens {

using namespace tween_detail;

namespace {

// A handle to no tween: its setters do nothing and IsActive() is false, so a caller can chain on
// the result without checking it.
TweenHandle Dead() { return TweenHandle{}; }

// Adds a tween that drives target: grouped under it and dying with it.
TweenHandle AddFor(Transform* target, std::shared_ptr<Tween> tween) {
  // The tween goes to the target's own world, which need not be the current one. Kill and
  // IsTweening for a Transform look in that same world.
  TweenHandle h = target->world().Service<TweenSystem>().Add(std::move(tween));
  h.SetLink(target);
  return h;
}

// Takes const void* so that one check serves every kind of target; what is the factory name shown
// in the log.
bool CheckTarget(const void* target, const char* what) {
  if (target) return true;
  Log::Warning(std::string("Tweens::") + what + ": no target; no tween made");
  return false;
}

}  // namespace

// Used by the factories that have no Transform to ask for a world. The world is looked up on each
// call, so whichever is current at that moment owns the tween.
TweenSystem& CurrentManager() { return World::Current().Service<TweenSystem>(); }

// The lambdas hold t as a raw pointer. The link made by AddFor keeps this valid: update, kill and
// sequence playback check it and drop the tween before calling the lambdas once the Transform is
// gone. The other Transform factories rely on the same.
TweenHandle Move(Transform* t, Vec3 to, float duration) {
  if (!CheckTarget(t, "Move")) return Dead();
  return AddFor(
      t, std::make_shared<ValueTween<Vec3>>([t] { return t->position(); },
                                            [t](Vec3 p) { t->SetPosition(p); }, to, duration));
}

// Shares its target key with the other tweens of t, so Kill(t) ends moves, turns and scales
// together.
TweenHandle LocalMove(Transform* t, Vec3 to, float duration) {
  if (!CheckTarget(t, "LocalMove")) return Dead();
  return AddFor(
      t, std::make_shared<ValueTween<Vec3>>([t] { return t->localPosition(); },
                                            [t](Vec3 p) { t->SetLocalPosition(p); }, to, duration));
}

// The start is read as a Quat while the end stays a Vec3 of Euler angles. The type of the second
// argument picks between this and the Quat overload, which uses a different tween kind.
TweenHandle Rotate(Transform* t, Vec3 eulerTo, float duration) {
  if (!CheckTarget(t, "Rotate")) return Dead();
  return AddFor(
      t, std::make_shared<EulerTween>([t] { return t->rotation(); },
                                      [t](Quat q) { t->SetRotation(q); }, eulerTo, duration));
}

TweenHandle LocalRotate(Transform* t, Vec3 eulerTo, float duration) {
  if (!CheckTarget(t, "LocalRotate")) return Dead();
  return AddFor(
      t, std::make_shared<EulerTween>([t] { return t->localRotation(); },
                                      [t](Quat q) { t->SetLocalRotation(q); }, eulerTo, duration));
}

TweenHandle Rotate(Transform* t, Quat to, float duration) {
  if (!CheckTarget(t, "Rotate")) return Dead();
  return AddFor(t, std::make_shared<QuatTween>([t] { return t->rotation(); },
                                               [t](Quat q) { t->SetRotation(q); }, to, duration));
}

TweenHandle LocalRotate(Transform* t, Quat to, float duration) {
  if (!CheckTarget(t, "LocalRotate")) return Dead();
  return AddFor(t,
                std::make_shared<QuatTween>([t] { return t->localRotation(); },
                                            [t](Quat q) { t->SetLocalRotation(q); }, to, duration));
}

// Drives localScale, and to is the final scale rather than a factor, unless SetRelative makes it
// an offset.
TweenHandle Scale(Transform* t, Vec3 to, float duration) {
  if (!CheckTarget(t, "Scale")) return Dead();
  return AddFor(
      t, std::make_shared<ValueTween<Vec3>>([t] { return t->localScale(); },
                                            [t](Vec3 s) { t->SetLocalScale(s); }, to, duration));
}

// One number for all axes: 2 becomes {2, 2, 2}. The null check is left to the Vec3 overload.
TweenHandle Scale(Transform* t, float to, float duration) {
  return Scale(t, Vec3{to, to, to}, duration);
}

TweenHandle PunchScale(Transform* t, Vec3 punch, float duration, int vibrato, float elasticity) {
  if (!CheckTarget(t, "PunchScale")) return Dead();
  return AddFor(t, std::make_shared<PunchTween>([t] { return t->localScale(); },
                                                [t](Vec3 s) { t->SetLocalScale(s); }, punch,
                                                duration, vibrato, elasticity));
}

// The single strength is spread over the axes: 0.2 becomes {0.2, 0.2, 0.2}.
TweenHandle ShakeScale(Transform* t, float duration, float strength, int vibrato, float randomness,
                       bool fadeOut) {
  if (!CheckTarget(t, "ShakeScale")) return Dead();
  return AddFor(t, std::make_shared<ShakeTween>(
                       [t] { return t->localScale(); }, [t](Vec3 s) { t->SetLocalScale(s); },
                       Vec3{strength, strength, strength}, duration, vibrato, randomness, fadeOut));
}

// Works on localPosition, unlike Move, which drives position.
TweenHandle PunchPosition(Transform* t, Vec3 punch, float duration, int vibrato, float elasticity) {
  if (!CheckTarget(t, "PunchPosition")) return Dead();
  return AddFor(t, std::make_shared<PunchTween>([t] { return t->localPosition(); },
                                                [t](Vec3 p) { t->SetLocalPosition(p); }, punch,
                                                duration, vibrato, elasticity));
}

// IFadeable gives no access to a world, so the tween joins the current one.
TweenHandle Fade(IFadeable* target, float to, float duration) {
  if (!CheckTarget(target, "Fade")) return Dead();
  TweenHandle h = CurrentManager().Add(std::make_shared<ValueTween<float>>(
      [target] { return target->alpha(); }, [target](float a) { target->SetAlpha(a); }, to,
      duration));
  // The key is the address of the whole object, so it matches a key taken through any other
  // polymorphic base pointer of the same target.
  h.SetTarget(target);
  // Links only when the concrete class also derives from Object. For any other target the tween
  // has no lifetime check, so the caller must kill it before the target goes away.
  if (auto* object = dynamic_cast<const Object*>(target)) h.SetLink(object);
  return h;
}

// The link watches owner, not alpha, so the float must live at least as long as owner, typically
// as one of its members. The tween is also grouped under owner.
TweenHandle Fade(const Object* owner, float* alpha, float to, float duration) {
  if (!CheckTarget(owner, "Fade") || !CheckTarget(alpha, "Fade")) return Dead();
  return To([alpha] { return *alpha; }, [alpha](float a) { *alpha = a; }, to, duration)
      .SetLink(owner);
}

// As with the float overload of Fade, anchoredPosition must stay valid for as long as owner lives.
TweenHandle AnchorPos(const Object* owner, Vec2* anchoredPosition, Vec2 to, float duration) {
  if (!CheckTarget(owner, "AnchorPos") || !CheckTarget(anchoredPosition, "AnchorPos"))
    return Dead();
  return To([anchoredPosition] { return *anchoredPosition; },
            [anchoredPosition](Vec2 p) { *anchoredPosition = p; }, to, duration)
      .SetLink(owner);
}

// The tween has neither link nor target: whatever get and set capture must outlive it, or the
// caller adds SetLink. Until a target is set, it is reached by its handle, its id or KillAll, not
// by Kill(target).
TweenHandle To(std::function<float()> get, std::function<void(float)> set, float to,
               float duration) {
  return CurrentManager().Add(
      std::make_shared<ValueTween<float>>(std::move(get), std::move(set), to, duration));
}
TweenHandle To(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to, float duration) {
  return CurrentManager().Add(
      std::make_shared<ValueTween<Vec2>>(std::move(get), std::move(set), to, duration));
}
TweenHandle To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, float duration) {
  return CurrentManager().Add(
      std::make_shared<ValueTween<Vec3>>(std::move(get), std::move(set), to, duration));
}
TweenHandle To(std::function<Color()> get, std::function<void(Color)> set, Color to,
               float duration) {
  return CurrentManager().Add(
      std::make_shared<ValueTween<Color>>(std::move(get), std::move(set), to, duration));
}

// The start is given here, so there is no getter. Note the order: the ValueTween constructor takes
// set before duration, the reverse of this signature.
TweenHandle Value(float from, float to, float duration, std::function<void(float)> set) {
  return CurrentManager().Add(
      std::make_shared<ValueTween<float>>(from, to, std::move(set), duration));
}
TweenHandle Value(Vec2 from, Vec2 to, float duration, std::function<void(Vec2)> set) {
  return CurrentManager().Add(
      std::make_shared<ValueTween<Vec2>>(from, to, std::move(set), duration));
}
TweenHandle Value(Vec3 from, Vec3 to, float duration, std::function<void(Vec3)> set) {
  return CurrentManager().Add(
      std::make_shared<ValueTween<Vec3>>(from, to, std::move(set), duration));
}
TweenHandle Value(Color from, Color to, float duration, std::function<void(Color)> set) {
  return CurrentManager().Add(
      std::make_shared<ValueTween<Color>>(from, to, std::move(set), duration));
}

// The wait is the tween's duration, not its delay_, and the null setter leaves no value to drive.
// Even 0 seconds does not call back from here but from the first update that plays the tween. It
// runs on scaled time unless SetUpdate(true) is chained, and killing it without complete skips the
// callback.
TweenHandle Delay(float seconds, std::function<void()> onComplete) {
  return Value(0.0f, 1.0f, seconds, nullptr)
      .SetEase(Ease::Linear)
      .OnComplete(std::move(onComplete));
}

// Fill the sequence before the next update: an empty one has a duration of 0, so its first update
// completes and kills it, and later Append calls do nothing.
SequenceHandle NewSequence() {
  auto seq = std::make_shared<Sequence>();
  // Made before the move below empties seq, and built by hand because Add returns a plain
  // TweenHandle without the building operations.
  SequenceHandle h{std::weak_ptr<Tween>(seq)};
  CurrentManager().Add(std::move(seq));
  return h;
}

// Reaches only the current world's tweens. Tweens nested in a sequence are passed over, so an id
// has to be on the sequence itself to end it.
int KillById(std::string_view id, bool complete) { return CurrentManager().KillById(id, complete); }
int KillAll(bool complete) { return CurrentManager().KillAll(complete); }

int Kill(const Transform* target, bool complete) {
  if (!target) return 0;
  return target->world().Service<TweenSystem>().Kill(TweenTargetKey(target), complete);
}
// Also true while a tween is paused or still waiting out its delay, but not for one that has been
// placed in a sequence.
bool IsTweening(const Transform* target) {
  if (!target) return false;
  return target->world().Service<TweenSystem>().IsTweening(TweenTargetKey(target));
}

}  // namespace cubby::Tweens
