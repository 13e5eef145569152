// Quaternion, matrix and random-number operations of the math module.
#include "engine/math/Math.h"

#include <chrono>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>

namespace cubby {

// ---------------------------------------------------------------------------------------------
// Quaternions

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  Vec3 n = axis.Normalized();
  // The axis may have any length, but one too short to normalise gives no rotation.
  if (n == Vec3{}) return Identity();
  // A quaternion stores the half angle: 90 degrees about up gives (0, 0.7071, 0, 0.7071).
  float half = degrees * kDeg2Rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
  // Applied z first, then x, then y: q = qy * qx * qz.
  return AngleAxis(yDeg, Vec3::Up()) * AngleAxis(xDeg, Vec3::Right()) *
         AngleAxis(zDeg, Vec3::Forward());
}

Vec3 Quat::operator*(Vec3 v) const {
  // v' = v + 2w(q x v) + 2 q x (q x v)
  Vec3 q{x, y, z};
  // Needs a unit quaternion. For 90 degrees about up and v = (0, 0, 1), t is (1.4142, 0, 0), t * w
  // is (1, 0, 0) and the last cross product is (0, 0, -1), which sum to (1, 0, 0): forward turns
  // to the right.
  Vec3 t = Vec3::Cross(q, v) * 2.0f;
  return v + t * w + Vec3::Cross(q, t);
}

Quat Quat::Normalized() const {
  float l = std::sqrt(x * x + y * y + z * z + w * w);
  if (l < 1e-12f) return Identity();
  return {x / l, y / l, z / l, w / l};
}

namespace {
// Quaternion from an orthonormal basis given as the columns right, up, forward.
Quat FromBasis(Vec3 r, Vec3 u, Vec3 f) {
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quat q;
  // Each branch solves first for a component that is well away from zero; s is four times that
  // component, so the divisions stay stable. The identity has trace 3, s = 4 and w = 1. A half
  // turn about y has trace -1 and takes the m11 branch, giving y = 1.
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}
}  // namespace

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.Normalized();
  if (f == Vec3{}) return Identity();
  // up need not be a unit vector or perpendicular to f; the true up is rebuilt from f and r below.
  Vec3 r = Vec3::Cross(up, f).Normalized();
  // A zero up also ends here. The substitute must not be parallel to f itself: for f = (0, 1, 0)
  // Forward is used and r becomes (-1, 0, 0).
  if (r == Vec3{}) {
    // forward is parallel to up: any right perpendicular to forward will do.
    r = Vec3::Cross(std::fabs(f.y) < 0.9f ? Vec3::Up() : Vec3::Forward(), f).Normalized();
  }
  Vec3 u = Vec3::Cross(f, r);
  return FromBasis(r, u, f);
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
  Vec3 a = from.Normalized(), b = to.Normalized();
  if (a == Vec3{} || b == Vec3{}) return Identity();
  float d = Vec3::Dot(a, b);
  if (d > 0.999999f) return Identity();
  // For opposite directions the cross product vanishes and gives no axis, so any perpendicular one
  // serves. Crossing with Right fails when a lies along x, and Up takes over.
  if (d < -0.999999f) {
    Vec3 axis = Vec3::Cross(Vec3::Right(), a);
    if (axis.SqrLength() < 1e-6f) axis = Vec3::Cross(Vec3::Up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vec3 c = Vec3::Cross(a, b);
  // The cross product has length sin(d) and w is 1 + cos(d) for the angle d between them, which is
  // the half-angle quaternion times 2cos(d/2). Normalising removes that factor without calling
  // acos or sin.
  return Quat{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Quat Quat::Slerp(Quat a, Quat b, float t) {
  t = Clamp01(t);
  float cosTheta = Dot(a, b);
  // q and -q are the same rotation; flipping one makes the path take the shorter arc.
  if (cosTheta < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    cosTheta = -cosTheta;
  }
  // Close together, sin(theta) nears zero and the division below would lose precision, so a
  // normalised straight blend is used.
  if (cosTheta > 0.9995f) {
    Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
           a.w + (b.w - a.w) * t};
    return r.Normalized();
  }
  float theta = std::acos(cosTheta);
  float s = std::sin(theta);
  float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
  return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
      .Normalized();
}

float Quat::Angle(Quat a, Quat b) {
  float d = std::fabs(Dot(a.Normalized(), b.Normalized()));
  // For rotations 90 degrees apart d is 0.7071, whose acos is 45 degrees, hence the doubling.
  // Differences under about 0.16 degrees become exactly 0, the value RotateTowards tests before
  // dividing.
  return d > 0.999999f ? 0.0f : std::acos(std::min(d, 1.0f)) * 2.0f * kRad2Deg;
}

Quat Quat::RotateTowards(Quat from, Quat to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // With 90 degrees to go and maxDegrees 30, t is 1/3.
  return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Vec3 Quat::EulerAngles() const {
  Quat q = Normalized();
  // This is row 1, column 2 of the matrix Rotate builds, equal to -sin(x) for the z, x, y order.
  // Near 1 or -1 the cosine of x vanishes, and the atan2 arguments below would both be close to
  // zero.
  float r12 = 2 * (q.y * q.z - q.w * q.x);
  float xr, yr, zr;
  if (std::fabs(r12) < 0.99999f) {
    xr = std::asin(-r12);
    yr = std::atan2(2 * (q.x * q.z + q.w * q.y), 1 - 2 * (q.x * q.x + q.y * q.y));
    zr = std::atan2(2 * (q.x * q.y + q.w * q.z), 1 - 2 * (q.x * q.x + q.z * q.z));
  } else {
    // Looking straight up or down: the y and z rotations share an axis; put it all in y.
    xr = r12 < 0 ? kPi / 2 : -kPi / 2;
    yr = std::atan2(-(2 * (q.x * q.z - q.w * q.y)), 1 - 2 * (q.y * q.y + q.z * q.z));
    zr = 0;
  }
  // Negative angles wrap, so a pitch of -30 is returned as 330.
  return {Repeat360(xr * kRad2Deg), Repeat360(yr * kRad2Deg), Repeat360(zr * kRad2Deg)};
}

// ---------------------------------------------------------------------------------------------
// Matrices

Mat4 Mat4::Translate(Vec3 t) {
  Mat4 r;
  r.m[3][0] = t.x;
  r.m[3][1] = t.y;
  r.m[3][2] = t.z;
  return r;
}

Mat4 Mat4::Scale(Vec3 s) {
  Mat4 r;
  r.m[0][0] = s.x;
  r.m[1][1] = s.y;
  r.m[2][2] = s.z;
  return r;
}

// q must be a unit quaternion, as it is not normalised here. The first three columns are where the
// x, y and z axes end up.
Mat4 Mat4::Rotate(Quat q) {
  Mat4 r;
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  r.m[0][0] = 1 - 2 * (yy + zz);
  r.m[0][1] = 2 * (xy + wz);
  r.m[0][2] = 2 * (xz - wy);
  r.m[1][0] = 2 * (xy - wz);
  r.m[1][1] = 1 - 2 * (xx + zz);
  r.m[1][2] = 2 * (yz + wx);
  r.m[2][0] = 2 * (xz + wy);
  r.m[2][1] = 2 * (yz - wx);
  r.m[2][2] = 1 - 2 * (xx + yy);
  return r;
}

Mat4 Mat4::TRS(Vec3 t, Quat q, Vec3 s) {
  Mat4 r = Rotate(q);
  // Scaling the columns equals multiplying by Scale on the right, so scale acts before rotation
  // without a full matrix product.
  for (int row = 0; row < 3; ++row) {
    r.m[0][row] *= s.x;
    r.m[1][row] *= s.y;
    r.m[2][row] *= s.z;
  }
  r.m[3][0] = t.x;
  r.m[3][1] = t.y;
  r.m[3][2] = t.z;
  return r;
}

Mat4 Mat4::Perspective(float fovYDeg, float aspect, float n, float f) {
  Mat4 r;
  float t = 1.0f / std::tan(fovYDeg * kDeg2Rad * 0.5f);
  r.m[0][0] = t / aspect;
  r.m[1][1] = t;
  // Maps depth n to -1 and f to 1 after the divide by w. With n = 1 and f = 3 the terms are 2 and
  // -3: depth 1 gives -1 / 1, depth 3 gives 3 / 3.
  r.m[2][2] = (f + n) / (f - n);
  // Copies the camera depth into w, which is why the identity's 1 in m[3][3] has to be cleared
  // below.
  r.m[2][3] = 1.0f;
  r.m[3][2] = -2.0f * f * n / (f - n);
  r.m[3][3] = 0.0f;
  return r;
}

Mat4 Mat4::Orthographic(float l, float rt, float b, float t, float n, float f) {
  Mat4 r;
  // Each axis is scaled and shifted to [-1, 1]: l = 0 and rt = 10 give 0.2 and -1, so x = 10 lands
  // on 1. Opposite bounds must differ.
  r.m[0][0] = 2.0f / (rt - l);
  r.m[1][1] = 2.0f / (t - b);
  r.m[2][2] = 2.0f / (f - n);
  r.m[3][0] = -(rt + l) / (rt - l);
  r.m[3][1] = -(t + b) / (t - b);
  r.m[3][2] = -(f + n) / (f - n);
  return r;
}

Mat4 Mat4::WorldToCamera(Vec3 position, Quat rotation) {
  // Undoes the camera's placement in reverse order, translation first. Inverse only negates x, y
  // and z, so rotation must be a unit quaternion.
  return Rotate(rotation.Inverse()) * Translate(-position);
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      // Column c of the result is this matrix applied to column c of o, so in A * B the matrix B
      // acts on a point first.
      for (int k = 0; k < 4; ++k) s += m[k][row] * o.m[c][k];
      r.m[c][row] = s;
    }
  return r;
}

Vec4 Mat4::operator*(Vec4 v) const {
  return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z + m[3][0] * v.w,
          m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z + m[3][1] * v.w,
          m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z + m[3][2] * v.w,
          m[0][3] * v.x + m[1][3] * v.y + m[2][3] * v.z + m[3][3] * v.w};
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
  Vec4 r = *this * Vec4{p, 1.0f};
  // A point with w = 0 has no finite projection; it is returned undivided.
  float w = r.w == 0.0f ? 1.0f : r.w;
  return {r.x / w, r.y / w, r.z / w};
}

Vec3 Mat4::MultiplyPoint3x4(Vec3 p) const { return (*this * Vec4{p, 1.0f}).XYZ(); }
// With w = 0 the translation column contributes nothing.
Vec3 Mat4::MultiplyVector(Vec3 v) const { return (*this * Vec4{v, 0.0f}).XYZ(); }

Mat4 Mat4::Inverse() const {
  // glm also stores columns first, so the values go across and back without transposing.
  glm::mat4 g = glm::make_mat4(&m[0][0]);
  glm::mat4 inv = glm::inverse(g);
  Mat4 r;
  std::memcpy(&r.m[0][0], glm::value_ptr(inv), sizeof(r.m));
  return r;
}

Mat4 Mat4::Transposed() const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) r.m[c][row] = m[row][c];
  return r;
}

// ---------------------------------------------------------------------------------------------
// Random numbers

namespace {
uint64_t SplitMix(uint64_t& x) {
  // Advances x through the reference, so two calls in a row give different words. Seed passes its
  // own by-value copy.
  uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Random::Seed(uint64_t seed) {
  uint64_t a = SplitMix(seed), b = SplitMix(seed);
  s_[0] = static_cast<uint32_t>(a);
  s_[1] = static_cast<uint32_t>(a >> 32);
  s_[2] = static_cast<uint32_t>(b);
  s_[3] = static_cast<uint32_t>(b >> 32);
  // From an all-zero state NextU32 would return 0 forever, so one bit is forced on.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t Random::NextU32() {
  uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  // result and t must be taken before s_[1] changes; reordering these steps changes the sequence
  // for every seed.
  uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

// Keeps the top 24 bits and divides by 2^24 - 1, so the largest draw gives exactly 1.
float Random::Value() { return static_cast<float>(NextU32() >> 8) / 16777215.0f; }

// Keeps 27 bits and divides by 2^27, so the result stays below 1.
double Random::NextDouble() { return static_cast<double>(NextU32() >> 5) / 134217728.0; }

int Random::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  // Widened to 64 bits because hi - lo can exceed the int range.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
  // Scales one draw by the span and keeps the high half: a span of 6 with a draw of 2^31 gives 3.
  // r is always below span, so hi is not returned.
  uint64_t r = (static_cast<uint64_t>(NextU32()) * span) >> 32;
  return static_cast<int>(lo + static_cast<int64_t>(r));
}

Vec2 Random::InsideUnitCircle() {
  // Points of the square outside the disc are drawn again, about 21 in 100, so the number of draws
  // used varies from call to call.
  for (;;) {
    Vec2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.SqrLength() <= 1.0f) return p;
  }
}

Vec3 Random::InsideUnitSphere() {
  for (;;) {
    Vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.SqrLength() <= 1.0f) return p;
  }
}

Random& Random::Global() {
  // Seeded from the clock on the first call, so runs differ unless Seed is called on it
  // afterwards.
  static Random global(
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return global;
}

}  // namespace cubby
