// CharacterMover: push-out, step up, horizontal collide-and-slide in substeps no longer than
// the radius, then step down and fall; grounded when the downward pass lands on a walkable floor.
#include "engine/physics/CharacterMover.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log/Log.h"

namespace cubby {

namespace {
constexpr float kMinSize = 0.01f;
constexpr int kSlideIterations = 4;
constexpr int kMaxSubsteps = 64;

float CheckedSize(float v, const char* what) {
  if (!std::isfinite(v) || v < kMinSize) {
    Log::Warning(std::string("character mover ") + what + " " + std::to_string(v) +
                 " is too small or not a number; using " + std::to_string(kMinSize));
    return kMinSize;
  }
  return v;
}

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// How many substeps of at most `most` cover length (both positive): ceil(length / most), at
// most kMaxSubsteps. The rounding up is done on the whole part, which gives ceil's answer
// without a call into the maths library on targets with no rounding instruction.
int Substeps(float length, float most) {
  const float parts = length / most;
  if (!(parts < static_cast<float>(kMaxSubsteps))) return kMaxSubsteps;
  int n = static_cast<int>(parts);
  if (static_cast<float>(n) < parts) ++n;
  return n;
}
}  // namespace

CharacterMover::CharacterMover(PhysicsWorld& world, int layer, BodyId body, void* user)
    : world_(world), layer_(layer), body_(body), user_(user) {
  ColliderDesc d;
  d.shape = ShapeKind::Capsule;
  d.center = center_;
  d.radius = radius_;
  d.height = height_;
  d.layer = layer;
  d.body = body;
  d.user = user;
  collider_ = world_.AddCollider(d, Pose{position_, {}, {1, 1, 1}});
  world_.SetMoving(collider_, true);
}

CharacterMover::~CharacterMover() { world_.RemoveCollider(collider_); }

void CharacterMover::SyncCollider() {
  ColliderDesc d = *world_.Describe(collider_);
  d.center = center_;
  d.radius = radius_;
  d.height = height_;
  d.layer = layer_;
  d.body = body_;
  d.user = user_;
  world_.SetDesc(collider_, d);
  world_.SetPose(collider_, Pose{position_, {}, {1, 1, 1}});
}

void CharacterMover::SetCenter(Vec3 c) {
  if (!Finite(c)) {
    Log::Warning("character mover centre is not finite; kept");
    return;
  }
  center_ = c;
  SyncCollider();
}

void CharacterMover::SetRadius(float r) {
  radius_ = CheckedSize(r, "radius");
  height_ = std::max(height_, radius_ * 2.0f);
  SyncCollider();
}

void CharacterMover::SetHeight(float h) {
  height_ = std::max(CheckedSize(h, "height"), radius_ * 2.0f);
  SyncCollider();
}

void CharacterMover::SetPosition(Vec3 p) {
  if (!Finite(p)) {
    Log::Warning("character mover position is not finite; kept");
    return;
  }
  position_ = p;
  fallSpeed_ = 0.0f;
  world_.SetPose(collider_, Pose{position_, {}, {1, 1, 1}});
}

void CharacterMover::SetLayer(int layer) {
  layer_ = layer;
  SyncCollider();
  layer_ = world_.Describe(collider_)->layer;  // the world replaces a bad layer
}

void CharacterMover::SetBody(BodyId body) {
  body_ = body;
  SyncCollider();
}

void CharacterMover::SetEnabled(bool enabled) {
  enabled_ = enabled;
  world_.SetEnabled(collider_, enabled);
}

Vec3 CharacterMover::Slide(Vec3 centre, Vec3 delta, bool vertical, LayerMask mask,
                           float walkableY) {
  const Vec3 intended = delta;
  Vec3 remaining = delta;
  for (int i = 0; i < kSlideIterations; ++i) {
    float len = remaining.Length();
    if (len < 1e-6f) break;
    PhysicsWorld::SweepHit hit;
    if (!world_.SweepCapsule(centre, centre + remaining, radius_, height_, mask, collider_, &hit)) {
      centre += remaining;
      break;
    }
    const Vec3 dir = remaining / len;  // only a hit needs it
    // Stop short so that the skin gap stays open along the surface normal.
    float approach = std::max(-Vec3::Dot(dir, hit.normal), 0.05f);
    float travel = std::max(hit.fraction * len - skinWidth / approach, 0.0f);
    centre += dir * travel;
    Vec3 rest = remaining - dir * travel;

    Vec3 n = hit.normal;
    bool walkable = n.y >= walkableY;
    if (vertical) {
      if (n.y > 0.0f) {
        if (walkable) {
          flags_ |= CollisionFlags::Below;
          break;  // landed
        }
      } else {
        flags_ |= CollisionFlags::Above;
      }
    } else if (!walkable) {
      flags_ |= n.y < -0.01f ? CollisionFlags::Above : CollisionFlags::Sides;
      // A wall (or too steep a slope) blocks only horizontally: sliding must not climb it.
      n = Vec3{n.x, 0.0f, n.z}.Normalized();
      if (n == Vec3{}) break;
    }
    remaining = rest - n * Vec3::Dot(rest, n);
    // In a corner the slide may turn back against the intended move; stop there.
    if (Vec3::Dot(remaining, intended) <= 0.0f) break;
  }
  return centre;
}

uint32_t CharacterMover::Move(Vec3 displacement) {
  flags_ = CollisionFlags::None;
  velocity_ = {};
  if (!enabled_) return flags_;
  if (!Finite(displacement)) {
    Log::Warning("character mover displacement is not finite; not moved");
    return flags_;
  }
  const LayerMask mask = world_.layers().CollisionMask(layer_);
  // The lowest normal y of a floor the mover stands on, for every slide and probe; worked out
  // again only when slopeLimit changed.
  if (!(slopeLimit == walkableFor_)) {
    walkableY_ = std::cos(Clamp(slopeLimit, 0.0f, 90.0f) * kDeg2Rad);
    walkableFor_ = slopeLimit;
  }
  const float walkableY = walkableY_;
  Vec3 c = position_ + center_;
  Vec3 horizontal{displacement.x, 0.0f, displacement.z};
  float hLen = horizontal.Length();
  float up = 0.0f;
  float step = Clamp(stepOffset, 0.0f, height_);
  const float probe = skinWidth * 2.0f + 1e-3f;
  {
    // Every sweep and push-out below stays within the capsule's reach of its path: up by the
    // step, across by the horizontal move, down or up by the vertical one, then the probe (a
    // little more for rounding). The world gathers what is there once for all of them.
    const float halfSegment = std::max(height_ * 0.5f - radius_, 0.0f);
    const float pad = 0.05f;
    const Vec3 reach{radius_ + hLen + pad, radius_ + halfSegment + pad, radius_ + hLen + pad};
    const float below = std::max(-displacement.y, 0.0f) + probe;
    const float above = std::max(step, displacement.y);
    world_.PrepareCapsuleQueries(c - reach - Vec3{0, below, 0}, c + reach + Vec3{0, above, 0}, mask,
                                 collider_);
  }
  // A sweep that starts inside something reports a hit at once; start from outside instead.
  c += world_.ComputePenetration(c, radius_, height_, mask, collider_);

  if (grounded_ && step > 0.0f && hLen > 1e-6f) {
    PhysicsWorld::SweepHit hit;
    Vec3 top = c + Vec3{0, step, 0};
    up = world_.SweepCapsule(c, top, radius_, height_, mask, collider_, &hit)
             ? std::max(hit.fraction * step - skinWidth, 0.0f)
             : step;
    c.y += up;
  }

  // Substeps no longer than the radius: even if a sweep misses, no step jumps a wall whole.
  if (hLen > 1e-6f) {
    const int n = Substeps(hLen, radius_);
    Vec3 part = horizontal / static_cast<float>(n);
    for (int i = 0; i < n; ++i) c = Slide(c, part, false, mask, walkableY);
  }

  float vertical = displacement.y - up;
  if (std::fabs(vertical) > 1e-7f) {
    const int n = Substeps(std::fabs(vertical), radius_);
    Vec3 part{0.0f, vertical / static_cast<float>(n), 0.0f};
    for (int i = 0; i < n && !(flags_ & CollisionFlags::Below); ++i)
      c = Slide(c, part, true, mask, walkableY);
  }

  // The last downward step may stop just short of the floor without touching it; a short probe
  // finds it, so that standing still and walking do not flicker between grounded and falling.
  if (!(flags_ & CollisionFlags::Below) && displacement.y <= 0.0f) {
    PhysicsWorld::SweepHit hit;
    if (world_.SweepCapsule(c, c - Vec3{0, probe, 0}, radius_, height_, mask, collider_, &hit) &&
        hit.normal.y >= walkableY) {
      flags_ |= CollisionFlags::Below;
      c.y -= std::max(hit.fraction * probe - skinWidth, 0.0f);
    }
  }

  position_ = c - center_;
  grounded_ = (flags_ & CollisionFlags::Below) != 0;
  world_.SetPose(collider_, Pose{position_, {}, {1, 1, 1}});
  return flags_;
}

bool CharacterMover::SimpleMove(Vec3 velocity, float dt) {
  if (!(dt > 0.0f) || !std::isfinite(dt) || !enabled_) return grounded_;
  if (!Finite(velocity)) {
    Log::Warning("character mover velocity is not finite; not moved");
    return grounded_;
  }
  Vec3 before = position_;
  fallSpeed_ = grounded_ ? gravity * dt : fallSpeed_ + gravity * dt;
  Move(Vec3{velocity.x * dt, -fallSpeed_ * dt, velocity.z * dt});
  if (grounded_) fallSpeed_ = 0.0f;
  velocity_ = (position_ - before) / dt;
  return grounded_;
}

}  // namespace cubby
