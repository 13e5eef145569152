// The concrete tween kinds behind the factories: value, Euler and quaternion rotation, punch.
#pragma once

#include <functional>

#include "engine/math/Math.h"
#include "engine/tween/Tween.h"

namespace cubby::tween_detail {

inline float LerpAny(float a, float b, float s) { return a + (b - a) * s; }
inline Vec2 LerpAny(Vec2 a, Vec2 b, float s) { return a + (b - a) * s; }
inline Vec3 LerpAny(Vec3 a, Vec3 b, float s) { return a + (b - a) * s; }
inline Color LerpAny(Color a, Color b, float s) {
  return {a.r + (b.r - a.r) * s, a.g + (b.g - a.g) * s, a.b + (b.b - a.b) * s,
          a.a + (b.a - a.a) * s};
}
inline Color AddAny(Color a, Color b) { return a + b; }
template <typename T>
T AddAny(T a, T b) {
  return a + b;
}

// A value read by get (or fixed from) and written by set.
template <typename T>
class ValueTween final : public Tween {
 public:
  ValueTween(std::function<T()> get, std::function<void(T)> set, T end, float duration)
      : get_(std::move(get)), set_(std::move(set)), end_(end) {
    SetDuration(duration);
  }
  ValueTween(T from, T end, std::function<void(T)> set, float duration)
      : set_(std::move(set)), start_(from), end_(end) {
    SetDuration(duration);
  }

 protected:
  void Capture() override {
    if (get_) start_ = get_();
    if (relative()) end_ = AddAny(start_, end_);
  }
  void Apply(float s) override {
    if (set_) set_(LerpAny(start_, end_, s));
  }

 private:
  std::function<T()> get_;
  std::function<void(T)> set_;
  T start_{};
  T end_{};
};

// Rotation through Euler angles, interpolated per axis.
class EulerTween final : public Tween {
 public:
  EulerTween(std::function<Quat()> get, std::function<void(Quat)> set, Vec3 end, float duration)
      : get_(std::move(get)), set_(std::move(set)), end_(end) {
    SetDuration(duration);
  }

 protected:
  void Capture() override {
    Quat q = get_();
    start_ = q.EulerAngles();
    // An identity-like start reads as 0, not 360, so that targets near 0 are not a turn away.
    for (float* a : {&start_.x, &start_.y, &start_.z})
      if (*a > 180.0f) *a -= 360.0f;
    if (relative())
      end_ = start_ + end_;
    else
      end_ = {start_.x + DeltaAngle(start_.x, end_.x), start_.y + DeltaAngle(start_.y, end_.y),
              start_.z + DeltaAngle(start_.z, end_.z)};
  }
  void Apply(float s) override { set_(Quat::Euler(LerpAny(start_, end_, s))); }

 private:
  std::function<Quat()> get_;
  std::function<void(Quat)> set_;
  Vec3 start_{}, end_{};
};

// Rotation along the shorter arc between two quaternions (extrapolated beyond 0..1).
class QuatTween final : public Tween {
 public:
  QuatTween(std::function<Quat()> get, std::function<void(Quat)> set, Quat end, float duration)
      : get_(std::move(get)), set_(std::move(set)), end_(end) {
    SetDuration(duration);
  }

 protected:
  void Capture() override {
    start_ = get_();
    if (relative()) end_ = start_ * end_;
    Quat d = (end_ * start_.Inverse()).Normalized();
    if (d.w < 0) d = {-d.x, -d.y, -d.z, -d.w};
    angle_ = 2.0f * std::acos(Clamp(d.w, -1.0f, 1.0f)) * kRad2Deg;
    axis_ = Vec3{d.x, d.y, d.z}.Normalized();
  }
  void Apply(float s) override {
    if (axis_ == Vec3{}) {
      set_(start_);
      return;
    }
    set_((Quat::AngleAxis(angle_ * s, axis_) * start_).Normalized());
  }

 private:
  std::function<Quat()> get_;
  std::function<void(Quat)> set_;
  Quat start_{}, end_{};
  float angle_ = 0.0f;
  Vec3 axis_{};
};

// A decaying shake around the start value that ends exactly on it.
class PunchTween final : public Tween {
 public:
  PunchTween(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 punch, float duration,
             int vibrato, float elasticity)
      : get_(std::move(get)),
        set_(std::move(set)),
        punch_(punch),
        vibrato_(vibrato < 1 ? 1 : vibrato),
        elasticity_(Clamp01(elasticity)) {
    SetDuration(duration);
  }

 protected:
  void Capture() override { start_ = get_(); }
  void ApplyAt(int /*loop*/, double fraction) override {
    float f = static_cast<float>(fraction);
    float wave = std::sin(f * kPi * static_cast<float>(vibrato_));
    if (wave < 0) wave *= elasticity_;
    set_(start_ + punch_ * (wave * (1.0f - f)));
  }

 private:
  std::function<Vec3()> get_;
  std::function<void(Vec3)> set_;
  Vec3 punch_, start_{};
  int vibrato_;
  float elasticity_;
};

// Shakes a value about where it started: round(vibrato x duration) (at least 1) swings, each in a
// direction turned from the opposite of the last by up to randomness degrees, ending where it
// started; with fadeOut the swings shrink to nothing over the duration.
class ShakeTween final : public Tween {
 public:
  ShakeTween(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 strength,
             float duration, int vibrato, float randomness, bool fadeOut)
      : get_(std::move(get)), set_(std::move(set)), strength_(strength) {
    SetDuration(duration);
    int swings = static_cast<int>(std::lround(std::max(vibrato, 1) * std::max(duration, 0.0f)));
    if (swings < 1) swings = 1;
    Random& random = Random::Global();
    randomness = Clamp(randomness, 0.0f, 180.0f);
    Vec3 dir = RandomDirection(random);
    for (int i = 0; i < swings; ++i) {
      float scale = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(swings) : 1.0f;
      offsets_.push_back(Vec3::Scale(dir, strength_) * scale);
      // The next swing heads back, turned by up to randomness degrees.
      Vec3 back = -dir;
      Vec3 axis = Vec3::Cross(back, RandomDirection(random));
      if (axis.SqrLength() < 1e-6f) axis = Vec3::Up();
      dir = (Quat::AngleAxis(random.Range(-randomness, randomness), axis.Normalized()) * back)
                .Normalized();
    }
    offsets_.push_back(Vec3::Zero());
  }
  const std::vector<Vec3>& offsets() const { return offsets_; }

 protected:
  void Capture() override { start_ = get_(); }
  void ApplyAt(int /*loop*/, double fraction) override {
    float f = Clamp01(static_cast<float>(fraction)) * static_cast<float>(offsets_.size());
    size_t i = std::min(static_cast<size_t>(f), offsets_.size() - 1);
    float t = f - static_cast<float>(i);
    // Swing i runs from the previous offset (the start for the first) to offsets_[i]; the last
    // offset is zero, so the shake ends where it began.
    Vec3 a = i == 0 ? Vec3::Zero() : offsets_[i - 1];
    set_(start_ + Vec3::LerpUnclamped(a, offsets_[i], t));
    if (fraction >= 1.0) set_(start_);
  }

 private:
  static Vec3 RandomDirection(Random& random) {
    for (int tries = 0; tries < 16; ++tries) {
      Vec3 v{random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)};
      if (v.SqrLength() > 0.01f && v.SqrLength() <= 1.0f) return v.Normalized();
    }
    return Vec3::Up();
  }
  std::function<Vec3()> get_;
  std::function<void(Vec3)> set_;
  Vec3 strength_, start_{};
  std::vector<Vec3> offsets_;
};

}  // namespace cubby::tween_detail
