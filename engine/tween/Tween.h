// One running animation of a value from a start to an end over a duration, with easing, delay,
// loops and callbacks; and TweenHandle, the caller's safe reference to it.
//
// Timing: a tween waits its delay (before the first loop only), reads its start value when the
// delay has passed, then plays each loop over its duration. Restart loops jump back to the start,
// Yoyo loops play every second loop backwards (so two Yoyo loops end where they began) and
// Incremental loops carry on from where the previous loop ended. OnComplete fires once, after
// the last loop; a tween with loops = -1 never completes by itself.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/scene/Object.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"

namespace cubby {

class TweenSystem;
class Sequence;

enum class LoopType { Restart, Yoyo, Incremental };

// The identity tweens are grouped by for Kill and IsTweening: the address of the whole object
// (so a component is found by any of its base-class pointers).
template <typename T>
const void* TweenTargetKey(const T* target) {
  if constexpr (std::is_polymorphic_v<T>)
    return target ? dynamic_cast<const void*>(target) : nullptr;
  else
    return target;
}

class Tween {
 public:
  virtual ~Tween() = default;
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  float duration() const { return duration_; }
  float delay() const { return delay_; }
  int loops() const { return loops_; }
  LoopType loopType() const { return loopType_; }
  // Seconds played since the tween was created, the delay included.
  double elapsed() const { return elapsed_; }
  // Delay plus every loop; infinite for endless loops.
  double FullDuration() const;
  const void* target() const { return target_; }
  const std::string& id() const { return id_; }
  bool started() const { return started_; }
  bool killed() const { return killed_; }
  bool paused() const { return paused_; }
  bool independentUpdate() const { return independent_; }
  bool inSequence() const { return nested_; }

 protected:
  Tween() = default;
  // Seconds of one loop; bad values (negative, NaN) count as 0, which jumps to the end.
  void SetDuration(float seconds) { duration_ = seconds > 0 && seconds < 1e30f ? seconds : 0.0f; }
  // Reads the start value (and resolves a relative end); called once, when the delay has passed.
  virtual void Capture() {}
  // Sets the driven value at progress s: 0 is the start value, 1 the end value; s goes beyond
  // for overshooting eases and incremental loops.
  virtual void Apply(float /*s*/) {}
  // Shows the tween at fraction (0..1) of loop number loop. The default eases the fraction and
  // folds in the loop type, then calls Apply.
  virtual void ApplyAt(int loop, double fraction);
  // The eased progress at a linear fraction.
  float Eased(float fraction) const;

 private:
  friend class TweenHandle;
  friend class TweenSystem;
  friend class Sequence;

  // Shows the tween at position seconds since creation (delay included), running OnStart,
  // OnUpdate and OnComplete as they come due. Returns true once the last loop has ended.
  bool GoTo(double position);
  void Start();
  // Jumps to the end (OnComplete if it had not fired yet) when complete, then OnKill.
  void Kill(bool complete);
  void Fire(const std::function<void()>& callback, const char* what);
  bool TargetDestroyed() const { return linked_ && !linked_->object; }

  TweenSystem* manager_ = nullptr;
  float duration_ = 0.0f;
  float delay_ = 0.0f;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  Ease ease_ = kDefaultEase;
  std::shared_ptr<const AnimationCurve> curve_;  // replaces ease_ when set
  std::function<float(float)> easeFn_;           // replaces ease_ when set
  bool relative_ = false;
  bool independent_ = false;
  bool paused_ = false;
  bool started_ = false;
  bool completeFired_ = false;
  bool killed_ = false;
  bool nested_ = false;
  double elapsed_ = 0.0;
  const void* target_ = nullptr;
  std::shared_ptr<Object::Life> linked_;  // set: the tween dies silently with that object
  std::string id_;
  std::function<void()> onStart_, onUpdate_, onComplete_, onKill_;

 protected:
  bool relative() const { return relative_; }
};

// A caller's reference to a tween. It stays safe to use after the tween ends: every setter on an
// ended (completed or killed) tween does nothing and IsActive() reads false. Setters return the
// handle so calls chain: Tweens::Move(t, p, 0.75f).SetEase(Ease::InOutSine).OnComplete(f).
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::weak_ptr<Tween> tween) : tween_(std::move(tween)) {}

  // True while the tween exists: created and neither completed nor killed.
  bool IsActive() const;
  bool IsPlaying() const;
  // The tween, or nullptr once it has ended.
  Tween* get() const;

  // Seconds to wait before the first loop; negative values count as 0.
  TweenHandle SetDelay(float seconds) const;
  TweenHandle SetEase(Ease ease) const;
  // Eases by curve(t) for t in [0, 1]: the curve's value is the progress (0 start, 1 end).
  TweenHandle SetEase(AnimationCurve curve) const;
  TweenHandle SetEase(std::function<float(float)> ease) const;
  // count = -1 loops forever; 0 counts as 1.
  TweenHandle SetLoops(int count, LoopType type = LoopType::Restart) const;
  // The end value is an offset from the start value.
  TweenHandle SetRelative(bool relative = true) const;
  // True: plays on unscaled (real) time, so it runs while the game is paused by time scale 0.
  TweenHandle SetUpdate(bool independentUpdate) const;
  TweenHandle SetId(std::string id) const;
  // Groups the tween under target for Kill/IsTweening.
  template <typename T>
  TweenHandle SetTarget(const T* target) const {
    return SetTargetKey(TweenTargetKey(target));
  }
  // The tween is killed silently (no callbacks) once owner is destroyed; also its target when it
  // has none.
  TweenHandle SetLink(const Object* owner) const;

  TweenHandle OnStart(std::function<void()> callback) const;
  TweenHandle OnUpdate(std::function<void()> callback) const;
  TweenHandle OnComplete(std::function<void()> callback) const;
  TweenHandle OnKill(std::function<void()> callback) const;

  void Pause() const;
  void Play() const;
  // Ends the tween; with complete, it first jumps to its end value and fires OnComplete.
  void Kill(bool complete = false) const;
  void Complete() const { Kill(true); }

 protected:
  friend class SequenceHandle;
  TweenHandle SetTargetKey(const void* key) const;
  std::weak_ptr<Tween> tween_;
};

}  // namespace cubby
