// Sequence playback: children are shown at their offset on the timeline, callbacks fire as
// forward play passes them; and the handle's building operations.
#include "engine/tween/Sequence.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"

namespace cubby {

void Sequence::Insert(double at, std::shared_ptr<Tween> tween) {
  tween->nested_ = true;
  if (tween->loops_ < 0) {
    Log::Warning("an endless tween inside a sequence plays its loop once");
    tween->loops_ = 1;
  }
  Entry e;
  e.at = std::max(0.0, at);
  e.tween = std::move(tween);
  entries_.push_back(std::move(e));
  Recompute();
}

void Sequence::InsertCallback(double at, std::function<void()> callback) {
  Entry e;
  e.at = std::max(0.0, at);
  e.callback = std::move(callback);
  entries_.push_back(std::move(e));
  Recompute();
}

void Sequence::Recompute() {
  // Children are shown in timeline order so that, for one property, a later child wins.
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const Entry& a, const Entry& b) { return a.at < b.at; });
  double end = end_;
  for (const Entry& e : entries_)
    end = std::max(end, e.at + (e.tween ? e.tween->FullDuration() : 0.0));
  duration_ = static_cast<float>(end);
}

bool Sequence::Playable(Entry& e) {
  if (!e.tween || e.tween->killed_) return false;
  if (e.tween->TargetDestroyed()) {
    e.tween->killed_ = true;  // its object is gone: drop it silently, as at top level
    return false;
  }
  return true;
}

void Sequence::Render(double from, double time) {
  const bool forward = time >= from;
  // Children not reached yet show their start values, latest first, so that for one property
  // the earliest wins; then the reached ones in timeline order, so the latest reached wins.
  for (size_t i = entries_.size(); i-- > 0;) {
    Entry& e = entries_[i];
    if (e.at > time && Playable(e)) e.tween->GoTo(time - e.at);
  }
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (e.at > time) break;
    if (e.tween) {
      if (Playable(e)) e.tween->GoTo(time - e.at);
    } else if (forward && e.at > from) {
      Fire(e.callback, "sequence");
    }
  }
}

void Sequence::ApplyAt(int loop, double fraction) {
  const double length = duration_;
  auto backwards = [&](int l) { return loopType() == LoopType::Yoyo && l % 2 != 0; };
  const double time = (backwards(loop) ? 1.0 - fraction : fraction) * length;
  if (loop != lastLoop_) {
    // Finish the loop that was playing, then begin the new one from its own start.
    Render(lastTime_, backwards(lastLoop_) ? 0.0 : length);
    lastTime_ = backwards(loop) ? length : -1.0;
    lastLoop_ = loop;
  }
  Render(lastTime_, time);
  lastTime_ = time;
}

// ---------------------------------------------------------------------------------------------
// SequenceHandle

Sequence* SequenceHandle::sequence() const { return static_cast<Sequence*>(get()); }

void SequenceHandle::Place(double at, const TweenHandle& tween, bool join) const {
  Sequence* seq = sequence();
  if (!seq) return;
  auto child = tween.get() ? tween.tween_.lock() : nullptr;
  if (!child || child.get() == seq || child->inSequence() || child->started()) {
    Log::Warning(
        "sequence: only a new tween that is not in another sequence can be added; ignored");
    return;
  }
  if (seq->started()) Log::Warning("sequence: adding to a sequence that is already playing");
  double length = child->FullDuration();
  seq->Insert(at, child);
  if (!join) {
    seq->lastStart_ = at;
    seq->end_ = std::max(seq->end_, at + length);
  } else {
    seq->end_ = std::max(seq->end_, at + length);
  }
}

SequenceHandle SequenceHandle::Append(TweenHandle tween) const {
  if (Sequence* seq = sequence()) Place(seq->end_, tween, false);
  return *this;
}
SequenceHandle SequenceHandle::Join(TweenHandle tween) const {
  if (Sequence* seq = sequence()) Place(seq->lastStart_, tween, true);
  return *this;
}
SequenceHandle SequenceHandle::Insert(float time, TweenHandle tween) const {
  if (sequence()) Place(std::max(0.0f, time), tween, true);
  return *this;
}
SequenceHandle SequenceHandle::AppendInterval(float seconds) const {
  if (Sequence* seq = sequence()) {
    seq->end_ += std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
    seq->Recompute();
  }
  return *this;
}
SequenceHandle SequenceHandle::AppendCallback(std::function<void()> callback) const {
  if (Sequence* seq = sequence()) seq->InsertCallback(seq->end_, std::move(callback));
  return *this;
}
SequenceHandle SequenceHandle::InsertCallback(float time, std::function<void()> callback) const {
  if (Sequence* seq = sequence()) seq->InsertCallback(std::max(0.0f, time), std::move(callback));
  return *this;
}

}  // namespace cubby
