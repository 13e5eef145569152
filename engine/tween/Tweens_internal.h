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

}  // namespace cubby::tween_detail
