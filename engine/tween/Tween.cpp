// Tween playback (position to loop and fraction, callbacks) and the handle's forwarding.
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "engine/log/Log.h"

namespace cubby {

namespace {
// Accumulated frame times land a hair short of exact sums (0.1 s ten times); such a remainder
// must still count as the end of the tween.
constexpr double kEndSlack = 1e-6;
}  // namespace

// The delay counts once and the duration once per loop: a delay of 0.5, a duration of 2 and 3
// loops give 6.5.
double Tween::FullDuration() const {
  if (loops_ < 0) return std::numeric_limits<double>::infinity();
  return static_cast<double>(delay_) + static_cast<double>(duration_) * loops_;
}

// Each SetEase overload clears the custom sources it does not set, so at most one of curve_ and
// easeFn_ is filled. An empty function tests false here, which leaves the last enum ease in force.
float Tween::Eased(float fraction) const {
  if (curve_) return curve_->Evaluate(fraction);
  if (easeFn_) return easeFn_(fraction);
  return EaseValue(ease_, fraction);
}

void Tween::ApplyAt(int loop, double fraction) {
  float f = static_cast<float>(fraction);
  switch (loopType_) {
    case LoopType::Restart:
      Apply(Eased(f));
      break;
    // The return leg is the outward leg played backwards in time.
    case LoopType::Yoyo:
      // With loops of 1 s and no delay, position 1.25 is loop 1 at fraction 0.25 and shows
      // Eased(0.75), the same value the outward leg had at 0.75.
      Apply(loop % 2 ? Eased(1.0f - f) : Eased(f));
      break;
    case LoopType::Incremental:
      // Loop 2 at an eased 0.25 applies 2.25, so Apply has to cope with progress well above 1.
      Apply(static_cast<float>(loop) + Eased(f));
      break;
  }
}

// A std::exception from a callback is logged and ends here, so the tweens after this one still get
// their update.
void Tween::Fire(const std::function<void()>& callback, const char* what) {
  if (!callback) return;
  try {
    callback();
  } catch (const std::exception& e) {
    Log::Error(std::string("tween ") + what + " callback failed: " + e.what());
  }
}

void Tween::Start() {
  if (started_) return;
  // Set before Capture and OnStart: an OnStart that completes the tween comes back here through
  // Kill and must not capture or fire a second time.
  started_ = true;
  Capture();
  Fire(onStart_, "OnStart");
}

bool Tween::GoTo(double position) {
  // Nothing is shown or fired during the first wait. Once started, a position before the delay, as
  // when a sequence rewinds its children, is clamped to 0 and shows the start of loop 0.
  if (!started_) {
    if (position < delay_) return false;
    Start();
    // OnStart may have killed the tween. Returning true makes Update call Kill, which then returns
    // at once.
    if (killed_) return true;
  }
  double p = std::max(0.0, position - delay_);
  bool atEnd =
      duration_ <= 0 || (loops_ >= 0 && p >= duration_ * static_cast<double>(loops_) - kEndSlack);
  if (atEnd) {
    // The end is the last loop at fraction 1, not the next loop at 0: with a duration of 2 and 3
    // loops, p = 6 shows loop 2. Otherwise a Restart tween would finish on its start value.
    ApplyAt(std::max(loops_, 1) - 1, 1.0);
    Fire(onUpdate_, "OnUpdate");
    if (!completeFired_ && !killed_) {
      completeFired_ = true;
      Fire(onComplete_, "OnComplete");
    }
    return true;
  }
  // Going back before the end, as children of a looping sequence do, lets OnComplete fire again on
  // the next pass.
  completeFired_ = false;
  // With a duration of 2, p = 5 gives loop 2 and fraction 0.5.
  double loop = std::floor(p / duration_);
  double fraction = (p - loop * duration_) / duration_;
  ApplyAt(static_cast<int>(loop), std::clamp(fraction, 0.0, 1.0));
  Fire(onUpdate_, "OnUpdate");
  return false;
}

void Tween::Kill(bool complete) {
  if (killed_) return;
  if (complete && !TargetDestroyed()) {
    Start();
    if (!killed_) {
      // An endless tween has no last loop, so it ends as loop 0 would, which for Yoyo is the far
      // end.
      ApplyAt(loops_ < 0 ? 0 : std::max(loops_, 1) - 1, 1.0);
      Fire(onUpdate_, "OnUpdate");
      if (!completeFired_) {
        completeFired_ = true;
        Fire(onComplete_, "OnComplete");
      }
    }
  }
  // OnStart, OnUpdate or OnComplete may have killed the tween above, and OnKill has then fired
  // already.
  if (killed_) return;
  killed_ = true;
  Fire(onKill_, "OnKill");
}

// ---------------------------------------------------------------------------------------------
// TweenHandle

Tween* TweenHandle::get() const {
  // A killed tween reads as null at once, even while the manager's list still holds it until the
  // next sweep.
  auto t = tween_.lock();
  return t && !t->killed_ ? t.get() : nullptr;
}
bool TweenHandle::IsActive() const { return get() != nullptr; }
bool TweenHandle::IsPlaying() const {
  Tween* t = get();
  return t && !t->paused_;
}

// The body is a single macro argument: semicolons are fine, but a comma outside parentheses would
// split it.
#define CUBBY_TWEEN_SET(body) \
  if (Tween* t = get()) {     \
    body;                     \
  }                           \
  return *this

TweenHandle TweenHandle::SetDelay(float seconds) const {
  CUBBY_TWEEN_SET(t->delay_ = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f);
}
TweenHandle TweenHandle::SetEase(Ease ease) const {
  CUBBY_TWEEN_SET(t->ease_ = ease; t->curve_.reset(); t->easeFn_ = nullptr);
}
TweenHandle TweenHandle::SetEase(AnimationCurve curve) const {
  CUBBY_TWEEN_SET(t->curve_ = std::make_shared<const AnimationCurve>(std::move(curve));
                  t->easeFn_ = nullptr);
}
TweenHandle TweenHandle::SetEase(std::function<float(float)> ease) const {
  CUBBY_TWEEN_SET(t->easeFn_ = std::move(ease); t->curve_.reset());
}
TweenHandle TweenHandle::SetLoops(int count, LoopType type) const {
  // A count of -5 is stored as -1 and 0 as 1, so loops_ is either -1 or at least 1.
  CUBBY_TWEEN_SET(t->loops_ = count < 0 ? -1 : std::max(count, 1); t->loopType_ = type;
                  if (t->loops_ < 0 && t->duration_ <= 0) {
                    Log::Warning("an endless tween needs a duration above 0; it plays once");
                    t->loops_ = 1;
                  });
}
TweenHandle TweenHandle::SetRelative(bool relative) const {
  CUBBY_TWEEN_SET(t->relative_ = relative);
}
TweenHandle TweenHandle::SetUpdate(bool independentUpdate) const {
  CUBBY_TWEEN_SET(t->independent_ = independentUpdate);
}
TweenHandle TweenHandle::SetId(std::string id) const { CUBBY_TWEEN_SET(t->id_ = std::move(id)); }
TweenHandle TweenHandle::SetTargetKey(const void* key) const { CUBBY_TWEEN_SET(t->target_ = key); }
TweenHandle TweenHandle::SetLink(const Object* owner) const {
  CUBBY_TWEEN_SET(if (owner) {
    t->linked_ = owner->life();
    // A target set earlier stays; the link then governs only the lifetime.
    if (!t->target_) t->target_ = TweenTargetKey(owner);
  });
}
TweenHandle TweenHandle::OnStart(std::function<void()> cb) const {
  CUBBY_TWEEN_SET(t->onStart_ = std::move(cb));
}
TweenHandle TweenHandle::OnUpdate(std::function<void()> cb) const {
  CUBBY_TWEEN_SET(t->onUpdate_ = std::move(cb));
}
TweenHandle TweenHandle::OnComplete(std::function<void()> cb) const {
  CUBBY_TWEEN_SET(t->onComplete_ = std::move(cb));
}
TweenHandle TweenHandle::OnKill(std::function<void()> cb) const {
  CUBBY_TWEEN_SET(t->onKill_ = std::move(cb));
}
#undef CUBBY_TWEEN_SET

void TweenHandle::Pause() const {
  if (Tween* t = get()) t->paused_ = true;
}
void TweenHandle::Play() const {
  if (Tween* t = get()) t->paused_ = false;
}
void TweenHandle::Kill(bool complete) const {
  // Keep the tween alive across its own callbacks even if the manager drops it meanwhile.
  if (auto t = tween_.lock()) t->Kill(complete);
}

}  // namespace cubby
