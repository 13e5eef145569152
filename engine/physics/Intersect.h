// Exact geometric tests behind the physics world's own query paths: moving points against
// oriented boxes, rounded boxes, spheres and capsules, and a point's distance to a box. Private
// to engine/physics; callers pass world-space values and get world-space answers.
#pragma once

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
// The same with invD = {1 / d.x, 1 / d.y, 1 / d.z} worked out once by the caller, for a ray
// tried against many boxes: an aligned box then needs no division; the answer is the same.
Contact MovingPointBox(const OrientedBox& box, Vec3 p, Vec3 d, Vec3 invD, float tMax,
                       ContactResult* out);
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

}  // namespace cubby::physics_detail
