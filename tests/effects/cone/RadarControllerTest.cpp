// RadarController without a GPU: the fan's triangles, its rays against walls and doors, and its
// rebuild on every other frame.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "effects/cone/RadarController.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace cubby::effects {
namespace {

class RadarControllerTest : public ::testing::Test {
 protected:
  RadarController* Fan(int resolution, float fov, float radius, float heading = 0.0f) {
    target = world->CreateGameObject("Target");
    target->transform()->SetPositionAndRotation({1, 0, 2}, Quat::Euler(0, heading, 0));
    GameObject* go = world->CreateGameObject("Fan");
    auto* r = go->AddComponent<MeshRenderer>();
    auto* fan = go->AddComponent<RadarController>();
    fan->target = target->transform();
    fan->meshFilter = r;
    fan->resolution = resolution;
    fan->fov = fov;
    fan->radius = radius;
    renderer = r;
    return fan;
  }
  void Wall(int layer, Vec3 center, Vec3 size) {
    GameObject* go = world->CreateGameObject("Wall");
    go->SetLayer(layer);
    go->transform()->SetLocalPosition(center);
    go->transform()->SetLocalScale(size);
    go->AddComponent<BoxCollider>();
  }
  void Frame() { world->Tick(0.02f); }
  // A fresh world for the next case.
  void Reset() { world = std::make_unique<World>(); }

  std::unique_ptr<World> world = std::make_unique<World>();
  GameObject* target = nullptr;
  MeshRenderer* renderer = nullptr;
};

TEST_F(RadarControllerTest, OneTriangleOfNinetyDegreesSpansFortyFiveEachSideOfTheFacing) {
  RadarController* fan = Fan(1, 90, 1, 0);  // facing +z
  Frame();
  ASSERT_EQ(renderer->mesh, fan->mesh);
  const Mesh& m = *fan->mesh;
  ASSERT_EQ(m.vertices().size(), 3u);
  ASSERT_EQ(m.triangles(), (std::vector<uint32_t>{2, 1, 0}));
  const float s = std::sqrt(0.5f);
  const Vec3 expected[] = {{1 + s, 0, 2 + s}, {1 - s, 0, 2 + s}, {1, 0, 2}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(m.vertices()[i].x, expected[i].x, 1e-5f) << i;
    EXPECT_NEAR(m.vertices()[i].z, expected[i].z, 1e-5f) << i;
  }
  EXPECT_NEAR(m.uvs()[2].x, 0.5f, 1e-6f);
  EXPECT_NEAR(m.uvs()[0].x, 0.5f + s * 0.5f, 1e-5f);
  EXPECT_NEAR(m.uvs()[0].y, 0.5f + s * 0.5f, 1e-5f);
}

TEST_F(RadarControllerTest, TrianglesShareTheCentreAndTheFanFollowsTheHeading) {
  struct Case {
    float heading;
    Vec3 facing;
  } cases[] = {{0, {0, 0, 1}}, {90, {1, 0, 0}}, {180, {0, 0, -1}}, {-90, {-1, 0, 0}}};
  for (const Case& c : cases) {
    Reset();
    RadarController* fan = Fan(4, 60, 2, c.heading);
    Frame();
    const Mesh& m = *fan->mesh;
    ASSERT_EQ(m.vertices().size(), 6u);
    EXPECT_EQ(m.triangles(), (std::vector<uint32_t>{5, 1, 0, 5, 2, 1, 5, 3, 2, 5, 4, 3}));
    // The middle ray (i = 2 of 0..4) points along the facing, the ends 30 degrees off it.
    const Vec3 mid = (m.vertices()[2] - Vec3{1, 0, 2}) * 0.5f;
    EXPECT_NEAR(mid.x, c.facing.x, 1e-4f) << c.heading;
    EXPECT_NEAR(mid.z, c.facing.z, 1e-4f) << c.heading;
    for (int i : {0, 4}) {
      const Vec3 d = (m.vertices()[static_cast<size_t>(i)] - Vec3{1, 0, 2}) * 0.5f;
      EXPECT_NEAR(Vec3::Dot(d, c.facing), std::cos(30.0f * kDeg2Rad), 1e-4f) << c.heading;
    }
  }
}

// A wall 0.5 m ahead of a 1 m fan stops the rays that reach it at the hit points, their texture
// coordinates move towards the centre with them; a box on another layer stops nothing.
TEST_F(RadarControllerTest, WallsAndDoorsShortenTheRaysOtherLayersDoNot) {
  struct Case {
    int layer;
    bool blocks;
  } cases[] = {{Layer::Wall, true}, {Layer::Door, true}, {Layer::Default, false}, {Layer::AI, false}};
  for (const Case& c : cases) {
    Reset();
    RadarController* fan = Fan(8, 60, 1, 0);
    Wall(c.layer, {1, 0, 2.5f + 0.05f}, {4, 2, 0.1f});  // near face at z = 2.5
    Frame();
    const Mesh& m = *fan->mesh;
    for (size_t i = 0; i <= 8; ++i) {
      const Vec3 d = m.vertices()[i] - Vec3{1, 0, 2};
      if (c.blocks) {
        EXPECT_NEAR(d.z, 0.5f, 1e-3f) << "layer " << c.layer << " ray " << i;
        EXPECT_NEAR(m.uvs()[i].y, 0.5f + 0.5f * 0.5f, 1e-3f) << "ray " << i;
      } else {
        EXPECT_NEAR(d.Length(), 1.0f, 1e-4f) << "layer " << c.layer << " ray " << i;
      }
    }
  }
}

// Rebuilt on the 1st, 3rd, 5th ... frame: a target that moved after an odd frame is followed one
// frame later.
TEST_F(RadarControllerTest, RebuildsOnOddFramesOnly) {
  RadarController* fan = Fan(2, 90, 1, 0);
  Frame();
  EXPECT_EQ(fan->frameCount, 1);
  EXPECT_NEAR(fan->mesh->vertices()[3].x, 1.0f, 1e-6f);
  target->transform()->SetPosition({5, 0, 2});
  Frame();  // 2nd: kept
  EXPECT_NEAR(fan->mesh->vertices()[3].x, 1.0f, 1e-6f);
  Frame();  // 3rd: rebuilt
  EXPECT_NEAR(fan->mesh->vertices()[3].x, 5.0f, 1e-6f);
}

TEST_F(RadarControllerTest, AResolutionBelowOneStillMakesOneTriangle) {
  RadarController* fan = Fan(0, 90, 1, 0);
  Frame();
  EXPECT_EQ(fan->resolution, 1);
  EXPECT_EQ(fan->mesh->vertices().size(), 3u);
  EXPECT_EQ(fan->mesh->triangles().size(), 3u);
}

}  // namespace
}  // namespace cubby::effects
