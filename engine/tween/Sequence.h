// A tween made of other tweens and callbacks placed on one timeline, e.g. a screen that slides
// a panel in, then fades in its buttons, then calls back.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"

namespace cubby {

class Sequence final : public Tween {
 public:
  Sequence() = default;

 protected:
  void ApplyAt(int loop, double fraction) override;

 private:
  friend class SequenceHandle;
  struct Entry {
    double at = 0.0;
    std::shared_ptr<Tween> tween;    // or
    std::function<void()> callback;  // fired when play passes `at` going forwards
  };
  void Insert(double at, std::shared_ptr<Tween> tween);
  void InsertCallback(double at, std::function<void()> callback);
  // Shows the timeline at time, going from `from`; callbacks in (from, time] fire when forwards.
  void Render(double from, double time);
  void Recompute();
  // False for a callback or a finished child; drops a child whose linked object is gone.
  static bool Playable(Entry& e);

  std::vector<Entry> entries_;
  double end_ = 0.0;        // where Append places the next item
  double lastStart_ = 0.0;  // where Join places the next item
  double lastTime_ = -1.0;
  int lastLoop_ = 0;
};

// The handle of a sequence, with its building operations. Tweens put into a sequence stop
// playing on their own; their delays and loops (endless loops count once) still apply inside.
class SequenceHandle : public TweenHandle {
 public:
  SequenceHandle() = default;
  explicit SequenceHandle(std::weak_ptr<Tween> tween) : TweenHandle(std::move(tween)) {}

  // After everything so far.
  SequenceHandle Append(TweenHandle tween) const;
  // At the same time as the last appended or joined item.
  SequenceHandle Join(TweenHandle tween) const;
  // At time seconds from the start of the sequence.
  SequenceHandle Insert(float time, TweenHandle tween) const;
  SequenceHandle AppendInterval(float seconds) const;
  SequenceHandle AppendCallback(std::function<void()> callback) const;
  SequenceHandle InsertCallback(float time, std::function<void()> callback) const;

 private:
  Sequence* sequence() const;
  void Place(double at, const TweenHandle& tween, bool join) const;
};

}  // namespace cubby
