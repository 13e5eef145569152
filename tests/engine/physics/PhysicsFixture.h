// Small level pieces shared by the physics tests: boxes on named layers placed by centre and size.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/physics/PhysicsWorld.h"

namespace cubby::test {

// The three ways a world answers rays, sweeps and push-outs; tests run on each and expect the
// same answers.
inline const PhysicsSettings kQueryPaths[] = {
    {.gridStaticBoxes = true, .bulletQueries = false},
    {.gridStaticBoxes = false, .bulletQueries = false},
    {.gridStaticBoxes = false, .bulletQueries = true},
};
inline std::string QueryPathName(const ::testing::TestParamInfo<PhysicsSettings>& info) {
  if (info.param.bulletQueries) return "Bullet";
  return info.param.gridStaticBoxes ? "Grid" : "OneByOne";
}

inline ColliderId AddBox(PhysicsWorld& w, Vec3 center, Vec3 size, int layer, bool trigger = false,
                         BodyId body = 0, Quat rotation = {}) {
  ColliderDesc d;
  d.shape = ShapeKind::Box;
  d.size = size;
  d.layer = layer;
  d.isTrigger = trigger;
  d.body = body;
  return w.AddCollider(d, Pose{center, rotation, {1, 1, 1}});
}

inline ColliderId AddSphere(PhysicsWorld& w, Vec3 center, float radius, int layer,
                            bool trigger = false, BodyId body = 0) {
  ColliderDesc d;
  d.shape = ShapeKind::Sphere;
  d.radius = radius;
  d.layer = layer;
  d.isTrigger = trigger;
  d.body = body;
  return w.AddCollider(d, Pose{center, {}, {1, 1, 1}});
}

// A 100 x 100 m floor whose top is at y = 0.
inline ColliderId AddFloor(PhysicsWorld& w, int layer = Layer::Default) {
  return AddBox(w, {0, -0.5f, 0}, {100, 1, 100}, layer);
}

}  // namespace cubby::test
