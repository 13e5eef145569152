// Exact geometric tests behind the physics world's own query paths: moving points against
// oriented boxes, rounded boxes, spheres and capsules, and a point's distance to a box. Private
// to engine/physics; callers pass world-space values and get world-space answers.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/math/Math.h"

namespace cubby::physics_detail {

// A box of any orientation: its centre, three orthonormal axes and the half extent along each.
struct OrientedBox {
  Vec3 center{};
  Vec3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  float extent[3] = {0.5f, 0.5f, 0.5f};
  // The axes are exactly the world's x, y and z (most level boxes): the local frame is then a
  // translation, and the dot products with the axes (a product by one and two by zero, summed)
  // give the very same coordinates, so they are skipped. Whoever changes axis keeps it true.
  bool aligned = true;

  Vec3 ToLocal(Vec3 p) const {
    Vec3 d = p - center;
    if (aligned) return d;
    return {Vec3::Dot(d, axis[0]), Vec3::Dot(d, axis[1]), Vec3::Dot(d, axis[2])};
  }
  Vec3 DirToLocal(Vec3 v) const {
    if (aligned) return v;
    return {Vec3::Dot(v, axis[0]), Vec3::Dot(v, axis[1]), Vec3::Dot(v, axis[2])};
  }
  Vec3 DirToWorld(Vec3 v) const {
    if (aligned) return v;
    return axis[0] * v.x + axis[1] * v.y + axis[2] * v.z;
  }
};

// Builds the box for a centre, rotation and half extents (aligned when the rotation leaves the
// axes exactly on the world's).
OrientedBox MakeOrientedBox(Vec3 center, Quat rotation, Vec3 halfExtents);
// The index of the box axis that points straight up or down, or -1 when none does.
int VerticalAxisOf(const OrientedBox& box);

// What a moving point p + t * d (t in [0, tMax]) does with a solid shape.
enum class Contact { Miss, Hit, StartsInside };
struct ContactResult {
  float t = 0.0f;  // when the point reaches the surface (0 when it starts inside)
  Vec3 normal{};   // unit outward surface normal there (for StartsInside: the way out)
};

// The point against a box. Touching the surface counts as inside.
Contact MovingPointBox(const OrientedBox& box, Vec3 p, Vec3 d, float tMax, ContactResult* out);
// Whether MovingPointBox(box, p, d, tMax) is a Hit, and then its t and normal, for a ray tried
// against many boxes: invD = {1 / d.x, 1 / d.y, 1 / d.z} is worked out once by the caller, so an
// aligned box needs no division, and the test is inline. The answers are the same.
inline bool RayHitsBox(const OrientedBox& box, Vec3 p, Vec3 d, Vec3 invD, float tMax, float* t,
                       Vec3* normal);
// The point against a sphere.
Contact MovingPointSphere(Vec3 center, float radius, Vec3 p, Vec3 d, float tMax,
                          ContactResult* out);
// The point against the capsule around segment a-b (a == b is a sphere).
Contact MovingPointCapsule(Vec3 a, Vec3 b, float radius, Vec3 p, Vec3 d, float tMax,
                           ContactResult* out);
// The point against the box grown by radius with rounded edges and corners: the path of a
// sphere's centre sweeping against the box. (An upright capsule sweeping against a box with a
// vertical axis is a sphere at its centre against the box grown up and down by half its segment.)
Contact MovingPointRoundedBox(const OrientedBox& box, float radius, Vec3 p, Vec3 d, float tMax,
                              ContactResult* out);

// How deep a sphere of radius at p sinks into box: returns the signed distance from the sphere
// to the box (negative when they overlap) and sets push to the shortest move of the sphere that
// separates them (zero when they do not overlap).
float SphereBoxPenetration(const OrientedBox& box, Vec3 p, float radius, Vec3* push);
// The same against the capsule around segment a-b.
float SphereCapsulePenetration(Vec3 a, Vec3 b, float capsuleRadius, Vec3 p, float radius,
                               Vec3* push);

namespace intersect_detail {

inline constexpr float kParallel = 1e-12f;

inline float Get(Vec3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

// First entry of p + t d into the axis-aligned box [-e, e] (local frame), for a p outside it.
// Returns the entry time and which face (axis and side) was crossed. invD, when given, is
// {1 / d.x, 1 / d.y, 1 / d.z}.
inline bool SlabEntry(Vec3 p, Vec3 d, const float e[3], float tMax, float* t, int* axis,
                      float* side, const Vec3* invD = nullptr) {
  float enter = -INFINITY, exit = INFINITY;
  int enterAxis = -1;
  float enterSide = 0;
  for (int i = 0; i < 3; ++i) {
    float pi = Get(p, i), di = Get(d, i);
    if (std::fabs(di) < kParallel) {
      if (std::fabs(pi) > e[i]) return false;
      continue;
    }
    float inv = invD ? Get(*invD, i) : 1.0f / di;
    float t1 = (-e[i] - pi) * inv, t2 = (e[i] - pi) * inv;
    float s = -1.0f;  // the face crossed first is on the side the point comes from
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1.0f;
    }
    if (t1 > enter) {
      enter = t1;
      enterAxis = i;
      enterSide = s;
    }
    exit = std::min(exit, t2);
    if (enter > exit) return false;
  }
  if (enterAxis < 0 || enter < 0.0f || enter > tMax) return false;
  *t = enter;
  *axis = enterAxis;
  *side = enterSide;
  return true;
}

}  // namespace intersect_detail

inline bool RayHitsBox(const OrientedBox& box, Vec3 p, Vec3 d, Vec3 invD, float tMax, float* t,
                       Vec3* normal) {
  // MovingPointBox's steps, less the way out of a start inside (not a hit).
  const Vec3 lp = box.ToLocal(p);
  if (std::fabs(lp.x) <= box.extent[0] && std::fabs(lp.y) <= box.extent[1] &&
      std::fabs(lp.z) <= box.extent[2])
    return false;
  int axis;
  float side;
  if (!intersect_detail::SlabEntry(lp, box.DirToLocal(d), box.extent, tMax, t, &axis, &side,
                                   box.aligned ? &invD : nullptr))
    return false;
  *normal = box.axis[axis] * side;
  return true;
}

}  // namespace cubby::physics_detail
