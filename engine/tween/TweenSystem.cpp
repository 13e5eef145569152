// The per-world tween list: playing, killing and sweeping tweens.
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <functional>

#include "engine/scene/World.h"

namespace cubby {

TweenSystem::TweenSystem(World& world) : WorldSystem(world) {
  AddHook(Phase::Animate, [this] {
    const Time& t = world_.time();
    Update(t.deltaTime, t.unscaledDeltaTime);
  });
}

TweenSystem::~TweenSystem() {
  // The world's objects are gone by now: drop the tweens without calling anyone back.
  for (auto& t : tweens_) t->killed_ = true;
}

TweenHandle TweenSystem::Add(std::shared_ptr<Tween> tween) {
  tween->manager_ = this;
  TweenHandle handle{std::weak_ptr<Tween>(tween)};
  tweens_.push_back(std::move(tween));
  return handle;
}

void TweenSystem::Update(float scaledDt, float unscaledDt) {
  ++updating_;
  const size_t n = tweens_.size();  // tweens added by callbacks wait for the next update
  for (size_t i = 0; i < n; ++i) {
    std::shared_ptr<Tween> t = tweens_[i];
    if (t->killed_ || t->nested_) continue;
    if (t->TargetDestroyed()) {
      t->killed_ = true;  // silently: its owner is gone, so are the callbacks' subjects
      continue;
    }
    if (t->paused_) continue;
    t->elapsed_ += t->independent_ ? unscaledDt : scaledDt;
    if (t->GoTo(t->elapsed_)) t->Kill(false);
  }
  --updating_;
  if (updating_ == 0)
    tweens_.erase(
        std::remove_if(tweens_.begin(), tweens_.end(),
                       [](const std::shared_ptr<Tween>& t) { return t->killed_ || t->nested_; }),
        tweens_.end());
}

int TweenSystem::KillWhere(const std::function<bool(const Tween&)>& match, bool complete) {
  int count = 0;
  // Only the tweens alive now: ones that callbacks start during the sweep keep running.
  const size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) {
    std::shared_ptr<Tween> t = tweens_[i];
    if (t->killed_ || t->nested_ || !match(*t)) continue;
    if (t->TargetDestroyed()) {
      t->killed_ = true;
      continue;
    }
    t->Kill(complete);
    ++count;
  }
  return count;
}

int TweenSystem::Kill(const void* target, bool complete) {
  if (!target) return 0;
  return KillWhere([target](const Tween& t) { return t.target_ == target; }, complete);
}

int TweenSystem::KillById(std::string_view id, bool complete) {
  return KillWhere([id](const Tween& t) { return t.id_ == id; }, complete);
}

int TweenSystem::KillAll(bool complete) {
  return KillWhere([](const Tween&) { return true; }, complete);
}

bool TweenSystem::IsTweening(const void* target) const {
  if (!target) return false;
  for (const auto& t : tweens_)
    if (!t->killed_ && !t->nested_ && t->target_ == target && !t->TargetDestroyed()) return true;
  return false;
}

int TweenSystem::ActiveCount() const {
  int n = 0;
  for (const auto& t : tweens_)
    if (!t->killed_ && !t->nested_) ++n;
  return n;
}

}  // namespace cubby
