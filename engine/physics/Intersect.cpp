// Exact moving-point and penetration tests: slabs for boxes, quadratics for spheres and capsule
// sides, and Voronoi regions of the box to turn a rounded box into a face, edge or corner test.
#include "engine/physics/Intersect.h"

#include <algorithm>
#include <cmath>

namespace cubby::physics_detail {

namespace {

using intersect_detail::Get;
using intersect_detail::kParallel;
using intersect_detail::SlabEntry;

void Set(Vec3& v, int i, float f) { (i == 0 ? v.x : (i == 1 ? v.y : v.z)) = f; }

// First t in [0, tMax] where p + t d is on the sphere, for a p outside it.
bool SphereEntry(Vec3 c, float r, Vec3 p, Vec3 d, float tMax, float* t) {
  Vec3 m = p - c;
  float a = Vec3::Dot(d, d);
  float b = Vec3::Dot(m, d);
  float cc = Vec3::Dot(m, m) - r * r;
  if (a < kParallel || b >= 0.0f) return false;  // still or moving away
  float disc = b * b - a * cc;
  if (disc < 0.0f) return false;
  float hit = (-b - std::sqrt(disc)) / a;
  if (hit < 0.0f) hit = 0.0f;
  if (hit > tMax) return false;
  *t = hit;
  return true;
}

Vec3 ClosestOnSegment(Vec3 a, Vec3 b, Vec3 p) {
  Vec3 ab = b - a;
  float len2 = ab.SqrLength();
  float s = len2 > 0.0f ? Clamp(Vec3::Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return a + ab * s;
}

// First entry into the capsule around a-b for a p outside it: the side (an infinite cylinder
// cut to the segment) and the two end spheres; the union is entered at the earliest of them.
bool CapsuleEntry(Vec3 a, Vec3 b, float r, Vec3 p, Vec3 d, float tMax, float* t) {
  float best = INFINITY;
  Vec3 ab = b - a;
  float len2 = ab.SqrLength();
  if (len2 > kParallel) {
    Vec3 ap = p - a;
    Vec3 dPerp = d - ab * (Vec3::Dot(d, ab) / len2);
    Vec3 pPerp = ap - ab * (Vec3::Dot(ap, ab) / len2);
    float qa = Vec3::Dot(dPerp, dPerp);
    float qb = Vec3::Dot(pPerp, dPerp);
    float qc = Vec3::Dot(pPerp, pPerp) - r * r;
    if (qa > kParallel && qb < 0.0f) {
      float disc = qb * qb - qa * qc;
      if (disc >= 0.0f) {
        float hit = std::max((-qb - std::sqrt(disc)) / qa, 0.0f);
        float s = Vec3::Dot(ap + d * hit, ab) / len2;
        if (hit <= tMax && s >= 0.0f && s <= 1.0f) best = hit;
      }
    }
  }
  float hit;
  if (SphereEntry(a, r, p, d, tMax, &hit)) best = std::min(best, hit);
  if (len2 > 0.0f && SphereEntry(b, r, p, d, tMax, &hit)) best = std::min(best, hit);
  if (!(best <= tMax)) return false;
  *t = best;
  return true;
}

// The way out of the box for a local point inside it: across the nearest face.
Vec3 NearestFaceNormal(Vec3 local, const float e[3], float* depth) {
  int axis = 0;
  float best = INFINITY;
  for (int i = 0; i < 3; ++i) {
    float gap = e[i] - std::fabs(Get(local, i));
    if (gap < best) {
      best = gap;
      axis = i;
    }
  }
  Vec3 n{};
  Set(n, axis, Get(local, axis) < 0.0f ? -1.0f : 1.0f);
  *depth = best;
  return n;
}

}  // namespace

OrientedBox MakeOrientedBox(Vec3 center, Quat rotation, Vec3 halfExtents) {
  OrientedBox b;
  b.center = center;
  b.axis[0] = (rotation * Vec3::Right()).Normalized();
  b.axis[1] = (rotation * Vec3::Up()).Normalized();
  b.axis[2] = (rotation * Vec3::Forward()).Normalized();
  b.extent[0] = halfExtents.x;
  b.extent[1] = halfExtents.y;
  b.extent[2] = halfExtents.z;
  b.aligned = b.axis[0] == Vec3::Right() && b.axis[1] == Vec3::Up() && b.axis[2] == Vec3::Forward();
  return b;
}

int VerticalAxisOf(const OrientedBox& box) {
  for (int i = 0; i < 3; ++i)
    if (std::fabs(box.axis[i].y) >= 1.0f - 1e-6f) return i;
  return -1;
}

Contact MovingPointBox(const OrientedBox& box, Vec3 p, Vec3 d, float tMax, ContactResult* out) {
  Vec3 lp = box.ToLocal(p);
  if (std::fabs(lp.x) <= box.extent[0] && std::fabs(lp.y) <= box.extent[1] &&
      std::fabs(lp.z) <= box.extent[2]) {
    float depth;
    out->t = 0.0f;
    out->normal = box.DirToWorld(NearestFaceNormal(lp, box.extent, &depth));
    return Contact::StartsInside;
  }
  int axis;
  float side;
  if (!SlabEntry(lp, box.DirToLocal(d), box.extent, tMax, &out->t, &axis, &side))
    return Contact::Miss;
  out->normal = box.axis[axis] * side;
  return Contact::Hit;
}

Contact MovingPointSphere(Vec3 center, float radius, Vec3 p, Vec3 d, float tMax,
                          ContactResult* out) {
  Vec3 off = p - center;
  if (off.SqrLength() <= radius * radius) {
    out->t = 0.0f;
    out->normal = off.SqrLength() > 0.0f ? off.Normalized() : Vec3::Up();
    return Contact::StartsInside;
  }
  if (!SphereEntry(center, radius, p, d, tMax, &out->t)) return Contact::Miss;
  out->normal = (p + d * out->t - center).Normalized();
  return Contact::Hit;
}

Contact MovingPointCapsule(Vec3 a, Vec3 b, float radius, Vec3 p, Vec3 d, float tMax,
                           ContactResult* out) {
  Vec3 off = p - ClosestOnSegment(a, b, p);
  if (off.SqrLength() <= radius * radius) {
    out->t = 0.0f;
    // On the axis itself any sideways way out is as short as another.
    Vec3 side = Vec3::Cross(b - a, Vec3::Up()).Normalized();
    out->normal =
        off.SqrLength() > 0.0f ? off.Normalized() : (side == Vec3{} ? Vec3::Right() : side);
    return Contact::StartsInside;
  }
  if (!CapsuleEntry(a, b, radius, p, d, tMax, &out->t)) return Contact::Miss;
  Vec3 h = p + d * out->t;
  out->normal = (h - ClosestOnSegment(a, b, h)).Normalized();
  return Contact::Hit;
}

Contact MovingPointRoundedBox(const OrientedBox& box, float radius, Vec3 p, Vec3 d, float tMax,
                              ContactResult* out) {
  const float* e = box.extent;
  Vec3 lp = box.ToLocal(p);
  Vec3 ld = box.DirToLocal(d);
  Vec3 q{Clamp(lp.x, -e[0], e[0]), Clamp(lp.y, -e[1], e[1]), Clamp(lp.z, -e[2], e[2])};
  Vec3 off = lp - q;
  if (off.SqrLength() <= radius * radius) {
    out->t = 0.0f;
    float depth;
    out->normal = box.DirToWorld(off.SqrLength() > 1e-12f ? off.Normalized()
                                                          : NearestFaceNormal(lp, e, &depth));
    return Contact::StartsInside;
  }
  // Where the point enters the box grown by radius on every side decides the region: across a
  // face the rounded box is that flat face; near an edge or corner it is the edge's cylinder or
  // the corner's sphere, which the capsules around the edges cover.
  const float grown[3] = {e[0] + radius, e[1] + radius, e[2] + radius};
  float t = 0.0f;
  int axis = 0;
  float side = 0.0f;
  bool inGrown =
      std::fabs(lp.x) <= grown[0] && std::fabs(lp.y) <= grown[1] && std::fabs(lp.z) <= grown[2];
  if (!inGrown && !SlabEntry(lp, ld, grown, tMax, &t, &axis, &side)) return Contact::Miss;
  Vec3 at = lp + ld * t;
  int outside = 0, positive = 0;
  for (int i = 0; i < 3; ++i) {
    float v = Get(at, i);
    if (v < -e[i] || v > e[i]) outside |= 1 << i;
    if (v > e[i]) positive |= 1 << i;
  }
  int count = (outside & 1) + (outside >> 1 & 1) + (outside >> 2 & 1);
  if (count <= 1 && !inGrown) {
    out->t = t;
    out->normal = box.axis[axis] * side;
    return Contact::Hit;
  }
  // The edge along freeAxis whose other two coordinates lie on the sides given by signs.
  auto edge = [&](int signs, int freeAxis, Vec3* a, Vec3* b) {
    for (int i = 0; i < 3; ++i) {
      float v = signs >> i & 1 ? e[i] : -e[i];
      Set(*a, i, i == freeAxis ? -e[i] : v);
      Set(*b, i, i == freeAxis ? e[i] : v);
    }
  };
  float best = INFINITY;
  Vec3 bestA{}, bestB{};
  auto tryEdge = [&](int signs, int freeAxis) {
    Vec3 a, b;
    edge(signs, freeAxis, &a, &b);
    float hit;
    if (CapsuleEntry(a, b, radius, lp, ld, tMax, &hit) && hit < best) {
      best = hit;
      bestA = a;
      bestB = b;
    }
  };
  if (count == 3) {
    // A corner region: the three edges meeting there (their end spheres are the corner).
    for (int k = 0; k < 3; ++k) tryEdge(positive, k);
  } else if (count == 2) {
    // An edge region: that edge, and the edges at both its ends, which a path skimming past
    // the corner can still reach without touching this edge.
    int k = (outside & 1) == 0 ? 0 : ((outside & 2) == 0 ? 1 : 2);
    tryEdge(positive, k);
    for (int end = 0; end < 2; ++end) {
      int signs = end ? positive | 1 << k : positive & ~(1 << k);
      for (int j = 0; j < 3; ++j)
        if (j != k) tryEdge(signs, j);
    }
  }
  if (!(best <= tMax)) return Contact::Miss;
  Vec3 h = lp + ld * best;
  out->t = best;
  out->normal = box.DirToWorld((h - ClosestOnSegment(bestA, bestB, h)).Normalized());
  return Contact::Hit;
}

float SphereBoxPenetration(const OrientedBox& box, Vec3 p, float radius, Vec3* push) {
  const float* e = box.extent;
  Vec3 lp = box.ToLocal(p);
  Vec3 q{Clamp(lp.x, -e[0], e[0]), Clamp(lp.y, -e[1], e[1]), Clamp(lp.z, -e[2], e[2])};
  Vec3 off = lp - q;
  float dist2 = off.SqrLength();
  *push = {};
  if (dist2 > 1e-12f) {
    float dist = std::sqrt(dist2);
    if (dist < radius) *push = box.DirToWorld(off / dist) * (radius - dist);
    return dist - radius;
  }
  float depth;
  Vec3 n = NearestFaceNormal(lp, e, &depth);
  *push = box.DirToWorld(n) * (depth + radius);
  return -(depth + radius);
}

float SphereCapsulePenetration(Vec3 a, Vec3 b, float capsuleRadius, Vec3 p, float radius,
                               Vec3* push) {
  Vec3 off = p - ClosestOnSegment(a, b, p);
  float reach = capsuleRadius + radius;
  float dist = off.Length();
  *push = {};
  if (dist < reach) {
    Vec3 side = Vec3::Cross(b - a, Vec3::Up()).Normalized();
    Vec3 n = dist > 1e-6f ? off / dist : (side == Vec3{} ? Vec3::Right() : side);
    *push = n * (reach - dist);
  }
  return dist - reach;
}

}  // namespace cubby::physics_detail
