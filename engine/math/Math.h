// Vectors, quaternions, matrices, colours and scalar helpers with the engine's conventions:
// y up, left-handed (x right, z forward), headings in degrees clockwise from +z seen from above,
// Euler angles in degrees applied z, then x, then y.
#pragma once

#include <cmath>
#include <cstdint>

namespace cubby {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 57.29578f;
// Vectors no longer than this normalise to zero.
inline constexpr float kNormaliseEpsilon = 0.00001f;

// ---------------------------------------------------------------------------------------------
// Scalars

inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline int ClampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
// Linear interpolation with t clamped to [0, 1].
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
inline float InverseLerp(float a, float b, float v) {
  return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}
// Moves current towards target by at most maxDelta.
inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
// The angle a wrapped into [0, 360).
inline float Repeat360(float a) {
  float r = std::fmod(a, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;
  return r;
}
// Shortest signed difference target - current in degrees, in (-180, 180].
inline float DeltaAngle(float current, float target) {
  float d = Repeat360(target - current);
  return d > 180.0f ? d - 360.0f : d;
}
// Interpolates from angle a towards angle b the shortest way round, t clamped to [0, 1]: from 350
// to 10 passes through 0, not 180. The result is not wrapped (350 + 20 t).
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
inline bool Approximately(float a, float b, float eps = 1e-5f) { return std::fabs(a - b) <= eps; }

// ---------------------------------------------------------------------------------------------
// Vectors

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  Vec2 operator-() const { return {-x, -y}; }
  Vec2 operator*(float s) const { return {x * s, y * s}; }
  Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  Vec2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
  float SqrLength() const { return x * x + y * y; }
  Vec2 Normalized() const {
    float l = Length();
    return l > kNormaliseEpsilon ? Vec2{x / l, y / l} : Vec2{};
  }
  static float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
  static Vec2 Lerp(Vec2 a, Vec2 b, float t) {
    t = Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
};
inline Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator-() const { return {-x, -y, -z}; }
  Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vec3& operator-=(Vec3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  Vec3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  Vec3& operator/=(float s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
  }
  bool operator==(const Vec3&) const = default;
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  float SqrLength() const { return x * x + y * y + z * z; }
  // Unit vector in this direction, or zero when the length is at most 0.00001.
  Vec3 Normalized() const {
    float l = Length();
    return l > kNormaliseEpsilon ? Vec3{x / l, y / l, z / l} : Vec3{};
  }
  Vec2 XZ() const { return {x, z}; }

  static constexpr Vec3 Zero() { return {0, 0, 0}; }
  static constexpr Vec3 One() { return {1, 1, 1}; }
  static constexpr Vec3 Up() { return {0, 1, 0}; }
  static constexpr Vec3 Down() { return {0, -1, 0}; }
  static constexpr Vec3 Forward() { return {0, 0, 1}; }
  static constexpr Vec3 Back() { return {0, 0, -1}; }
  static constexpr Vec3 Right() { return {1, 0, 0}; }
  static constexpr Vec3 Left() { return {-1, 0, 0}; }

  static float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
  // v shortened to maxLength when it is longer, else v itself (direction kept); a maxLength of
  // 0 or less gives the zero vector.
  static Vec3 ClampMagnitude(Vec3 v, float maxLength) {
    if (!(maxLength > 0.0f)) return {};
    float sq = v.SqrLength();
    if (sq <= maxLength * maxLength) return v;
    return v * (maxLength / std::sqrt(sq));
  }
  // point moved onto the sphere of radius around centre when it lies outside it.
  static Vec3 ClampToRadius(Vec3 point, Vec3 centre, float radius) {
    return centre + ClampMagnitude(point - centre, radius);
  }
  static Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  // Clamped linear interpolation.
  static Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * Clamp01(t); }
  static Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
  static Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 d = target - current;
    float l = d.Length();
    if (l <= maxDelta || l == 0.0f) return target;
    return current + d / l * maxDelta;
  }
  // Unsigned angle between two directions in degrees (0 when either is zero).
  static float Angle(Vec3 a, Vec3 b) {
    float denom = std::sqrt(a.SqrLength() * b.SqrLength());
    if (denom < 1e-15f) return 0.0f;
    return std::acos(Clamp(Dot(a, b) / denom, -1.0f, 1.0f)) * kRad2Deg;
  }
  // Angle from a to b in degrees, signed by the direction of the rotation about axis.
  static float SignedAngle(Vec3 a, Vec3 b, Vec3 axis) {
    float angle = Angle(a, b);
    return Dot(axis, Cross(a, b)) < 0 ? -angle : angle;
  }
  static Vec3 ProjectOnPlane(Vec3 v, Vec3 normal) {
    float sq = normal.SqrLength();
    if (sq < 1e-15f) return v;
    return v - normal * (Dot(v, normal) / sq);
  }
};
inline Vec3 operator*(float s, Vec3 v) { return v * s; }

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr Vec4() = default;
  constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr Vec4(Vec3 v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
  bool operator==(const Vec4&) const = default;
  Vec3 XYZ() const { return {x, y, z}; }
};

// The heading of a horizontal direction: degrees clockwise from +z seen from above, in [0, 360).
inline float HeadingOf(Vec3 dir) { return Repeat360(std::atan2(dir.x, dir.z) * kRad2Deg); }
// The horizontal unit direction of a heading.
inline Vec3 DirectionOfHeading(float degrees) {
  float r = degrees * kDeg2Rad;
  return {std::sin(r), 0.0f, std::cos(r)};
}

// ---------------------------------------------------------------------------------------------
// Rotations

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  bool operator==(const Quat&) const = default;

  static constexpr Quat Identity() { return {}; }
  // Rotation by the Euler angles in degrees: about z, then x, then y (world axes).
  static Quat Euler(float xDeg, float yDeg, float zDeg);
  static Quat Euler(Vec3 deg) { return Euler(deg.x, deg.y, deg.z); }
  // Rotation by angle degrees about axis (clockwise looking along the axis, left-handed).
  static Quat AngleAxis(float degrees, Vec3 axis);
  // Rotation whose forward (+z) is forward and whose up is as close to up as possible;
  // identity when forward is zero.
  static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());
  // Rotation taking direction from to direction to.
  static Quat FromToRotation(Vec3 from, Vec3 to);
  // Spherical interpolation along the shorter arc, t clamped to [0, 1].
  static Quat Slerp(Quat a, Quat b, float t);
  // Rotates from towards to by at most maxDegrees.
  static Quat RotateTowards(Quat from, Quat to, float maxDegrees);
  // Angle in degrees between two rotations.
  static float Angle(Quat a, Quat b);
  static float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

  Quat operator*(Quat o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  Vec3 operator*(Vec3 v) const;
  Quat Inverse() const { return {-x, -y, -z, w}; }
  Quat Normalized() const;
  // Euler angles in degrees, each in [0, 360), such that Euler(result) equals this rotation.
  Vec3 EulerAngles() const;
};

// ---------------------------------------------------------------------------------------------
// Matrices: column-major 4x4, m[column][row], points as column vectors (M * p).

struct Mat4 {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static Mat4 Identity() { return {}; }
  static Mat4 Translate(Vec3 t);
  static Mat4 Scale(Vec3 s);
  static Mat4 Rotate(Quat q);
  // Translation * rotation * scale.
  static Mat4 TRS(Vec3 t, Quat r, Vec3 s);
  // Left-handed perspective projection to OpenGL clip space (z in [-1, 1]); fovY in degrees.
  static Mat4 Perspective(float fovYDeg, float aspect, float nearZ, float farZ);
  static Mat4 Orthographic(float left, float right, float bottom, float top, float nearZ,
                           float farZ);
  // World-to-camera for a camera at position with rotation: the camera looks along +z.
  static Mat4 WorldToCamera(Vec3 position, Quat rotation);

  Mat4 operator*(const Mat4& o) const;
  Vec4 operator*(Vec4 v) const;
  Vec3 MultiplyPoint(Vec3 p) const;     // with perspective divide
  Vec3 MultiplyPoint3x4(Vec3 p) const;  // affine only
  Vec3 MultiplyVector(Vec3 v) const;    // rotation and scale only
  Mat4 Inverse() const;
  Mat4 Transposed() const;
  const float* Data() const { return &m[0][0]; }
};

// ---------------------------------------------------------------------------------------------
// Colours: four floats in [0, 1].

struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Color&) const = default;
  Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  static Color Lerp(Color x, Color y, float t) {
    t = Clamp01(t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
  }
  Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  // From 0xRRGGBB (alpha 1).
  static constexpr Color Hex(uint32_t rgb) {
    return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f,
            1.0f};
  }
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Blue() { return {0, 0, 1, 1}; }
  static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
};

// ---------------------------------------------------------------------------------------------
// Seeded random numbers (xoshiro128**): the same seed gives the same sequence on every platform.

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t NextU32();
  // Uniform float in [0, 1] (both ends inclusive).
  float Value();
  // Uniform float in [lo, hi], both ends inclusive.
  float Range(float lo, float hi) { return lo + (hi - lo) * Value(); }
  // Uniform integer in [lo, hi); lo when hi <= lo.
  int Range(int lo, int hi);
  // Uniform double in [0, 1).
  double NextDouble();
  // Uniform point inside the unit disc.
  Vec2 InsideUnitCircle();
  // Uniform point inside the unit ball.
  Vec3 InsideUnitSphere();

  // The process-wide generator (seeded by the program's --seed).
  static Random& Global();

 private:
  uint32_t s_[4]{};
};

}  // namespace cubby
