// Our exact rays and capsule sweeps against Bullet's general queries on the same random boxes
// (fixed seed). Bullet rounds box edges by its collision margin (4 cm) and its convex casts stop
// within a small tolerance, so answers may differ only near a box edge or on a grazing path.
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"

namespace cubby {
namespace {

constexpr float kBulletMargin = 0.04f;

struct Worlds {
  // rayScanMaxBoxes: whether our rays walk the grid's cells (0) or test every box at once.
  explicit Worlds(int rayScanMaxBoxes = 48)
      : own{PhysicsSettings{
            .gridStaticBoxes = true, .bulletQueries = false, .rayScanMaxBoxes = rayScanMaxBoxes}} {}
  PhysicsWorld own;
  PhysicsWorld bullet{PhysicsSettings{.gridStaticBoxes = false, .bulletQueries = true}};
  std::vector<std::pair<ColliderId, ColliderId>> ids;  // same boxes in both
};

void FillRandom(Worlds& w, Random& rng, int count) {
  for (int i = 0; i < count; ++i) {
    Vec3 c{rng.Range(-8.0f, 8.0f), rng.Range(0.0f, 2.0f), rng.Range(-8.0f, 8.0f)};
    Vec3 size{rng.Range(0.1f, 4.0f), rng.Range(0.2f, 2.5f), rng.Range(0.1f, 4.0f)};
    Quat rot = i % 5 == 0   ? Quat::Euler(rng.Range(0.0f, 60.0f), rng.Range(0.0f, 360.0f), 0)
               : i % 2 == 0 ? Quat::Euler(0, rng.Range(0.0f, 360.0f), 0)
                            : Quat::Identity();
    int layer = i % 3 == 0 ? Layer::Door : Layer::Wall;
    w.ids.emplace_back(test::AddBox(w.own, c, size, layer, false, 0, rot),
                       test::AddBox(w.bullet, c, size, layer, false, 0, rot));
  }
}

// Whether p lies within tolerance of an edge of the box collider id (two local coordinates at
// the extent).
bool NearEdge(const PhysicsWorld& w, ColliderId id, Vec3 p, float tolerance) {
  const ColliderDesc* d = w.Describe(id);
  const Pose* pose = w.PoseOf(id);
  if (!d || !pose) return false;
  Vec3 local = pose->rotation.Inverse() * (p - pose->position);
  int atExtent = 0;
  for (int i = 0; i < 3; ++i)
    atExtent += std::fabs(std::fabs(local[i]) - d->size[i] * 0.5f) < tolerance;
  return atExtent >= 2;
}

TEST(BulletCrossCheckTest, RaysAgreeWithBullet) {
  for (int scanMax : {0, 48}) {
    SCOPED_TRACE(scanMax ? "every box at once" : "the grid's cells");
    Random rng(1234);
    Worlds w(scanMax);
    FillRandom(w, rng, 40);
    int compared = 0, edgeCases = 0;
    const LayerMask masks[] = {kAllLayers, Layers::MaskOf(Layer::Wall)};
    for (int q = 0; q < 2000; ++q) {
      Vec3 o{rng.Range(-10.0f, 10.0f), rng.Range(-0.5f, 3.0f), rng.Range(-10.0f, 10.0f)};
      Vec3 dir = q % 2 ? DirectionOfHeading(rng.Range(0.0f, 360.0f)) : rng.InsideUnitSphere();
      if (dir.SqrLength() < 1e-4f) continue;
      float maxD = q % 5 == 0 ? INFINITY : rng.Range(1.0f, 15.0f);
      LayerMask mask = masks[q % 2];
      ColliderHit a, b;
      bool ha = w.own.Raycast(o, dir, maxD, &a, mask),
           hb = w.bullet.Raycast(o, dir, maxD, &b, mask);
      size_t ia = 0, ib = 0;
      for (size_t i = 0; i < w.ids.size(); ++i) {
        if (ha && w.ids[i].first == a.collider) ia = i;
        if (hb && w.ids[i].second == b.collider) ib = i;
      }
      bool same = ha == hb && (!ha || (ia == ib && std::fabs(a.distance - b.distance) < 2e-3f &&
                                       Vec3::Dot(a.normal, b.normal) > 0.99f));
      if (!same) {
        // Only an edge, rounded on one side and sharp on the other, may tell them apart.
        bool edge = (ha && NearEdge(w.own, a.collider, a.point, 2 * kBulletMargin)) ||
                    (hb && NearEdge(w.bullet, b.collider, b.point, 2 * kBulletMargin));
        EXPECT_TRUE(edge) << "ray " << q << ": own " << ha << " " << a.distance << ", bullet " << hb
                          << " " << b.distance;
        ++edgeCases;
      }
      compared += ha;
    }
    EXPECT_GT(compared, 600);
    EXPECT_LT(edgeCases, 60);
  }
}

TEST(BulletCrossCheckTest, CapsuleSweepsAndPushOutsAgreeWithBullet) {
  Random rng(777);
  Worlds w;
  FillRandom(w, rng, 30);
  test::AddFloor(w.own);
  test::AddFloor(w.bullet);
  const float radius = 0.3f, height = 1.8f;
  int compared = 0, differing = 0;
  for (int q = 0; q < 1500; ++q) {
    Vec3 start{rng.Range(-9.0f, 9.0f), rng.Range(0.5f, 2.5f), rng.Range(-9.0f, 9.0f)};
    Vec3 pushOwn = w.own.ComputePenetration(start, radius, height, kAllLayers, {});
    Vec3 pushBullet = w.bullet.ComputePenetration(start, radius, height, kAllLayers, {});
    // Both push out of the same boxes by about as much; Bullet's rounded edges may miss a
    // shallow touch, and deep overlaps of several boxes may be resolved either way.
    const float own = pushOwn.Length(), ref = pushBullet.Length();
    if ((own == 0) != (ref == 0)) {
      EXPECT_LT(std::max(own, ref), kBulletMargin) << "start " << q;
    } else if (std::max(own, ref) < 0.1f) {
      EXPECT_NEAR(own, ref, kBulletMargin) << "start " << q;
    }
    if (own != 0 || ref != 0) continue;
    Vec3 motion = DirectionOfHeading(rng.Range(0.0f, 360.0f)) * rng.Range(0.1f, 4.0f);
    if (q % 4 == 0) motion.y = -rng.Range(0.0f, 2.0f);
    PhysicsWorld::SweepHit a, b;
    bool ha = w.own.SweepCapsule(start, start + motion, radius, height, kAllLayers, {}, &a);
    bool hb = w.bullet.SweepCapsule(start, start + motion, radius, height, kAllLayers, {}, &b);
    const float len = motion.Length();
    bool same = ha == hb && (!ha || std::fabs(a.fraction - b.fraction) * len < kBulletMargin);
    if (!same) {
      // Allowed only where a margin-rounded edge or a glancing contact can decide it.
      const Vec3 dir = motion / len;
      bool glancing =
          (ha && Vec3::Dot(a.normal, dir) > -0.3f) || (hb && Vec3::Dot(b.normal, dir) > -0.3f);
      EXPECT_TRUE(glancing) << "sweep " << q << ": own " << ha << " " << a.fraction * len
                            << ", bullet " << hb << " " << b.fraction * len;
      ++differing;
    }
    compared += ha;
  }
  EXPECT_GT(compared, 200);
  EXPECT_LT(differing, 80);
}

}  // namespace
}  // namespace cubby
