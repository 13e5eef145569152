// The particle quads written into the renderer's mesh (no GL needed).
#include <gtest/gtest.h>

#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/scene/World.h"

namespace cubby {
namespace {

TEST(ParticleMesh, FourCornersAParticleBillboardOrFlat) {
  World world;
  auto* go = world.CreateGameObject("prints");
  auto* ps = go->AddComponent<ParticleSystem>();
  auto* r = go->AddComponent<ParticleSystemRenderer>();
  EXPECT_EQ(r->BuildMesh().vertexCount(), 0u);

  EmitParams e;
  e.position = Vec3{1, 0.01f, 2};
  e.startSize = 0.5f;
  e.rotation3D = Vec3{90, 0, 30};
  e.startColor = Color{1, 0, 0, 0.5f};
  ps->Emit(e, 3);

  // Billboard: every corner sits at the centre with its camera-space offset beside it.
  const Mesh& bill = r->BuildMesh();
  ASSERT_EQ(bill.vertexCount(), 12u);
  EXPECT_EQ(bill.triangles().size(), 18u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(bill.vertices()[i], (Vec3{1, 0.01f, 2}));
    Vec3 off = bill.normals()[i];
    EXPECT_FLOAT_EQ(off.z, 1.0f);
    EXPECT_NEAR(std::hypot(off.x, off.y), 0.5f * std::sqrt(0.5f), 1e-5f);
    EXPECT_EQ(bill.colors()[i], (Color{1, 0, 0, 0.5f}));
  }

  // Flat with x = 90: the quad lies level at the particle's height, half a size from its centre
  // along each edge, and carries no camera offset.
  r->renderMode = ParticleRenderMode::Flat;
  const Mesh& flat = r->BuildMesh();
  ASSERT_EQ(flat.vertexCount(), 12u);
  for (size_t i = 0; i < 4; ++i) {
    Vec3 v = flat.vertices()[i];
    EXPECT_NEAR(v.y, 0.01f, 1e-5f);
    EXPECT_NEAR(Vec3::Distance(v, {1, 0.01f, 2}), 0.5f * std::sqrt(0.5f), 1e-5f);
    EXPECT_EQ(flat.normals()[i], Vec3{});
  }
  EXPECT_NEAR(Vec3::Distance(flat.vertices()[0], flat.vertices()[1]), 0.5f, 1e-5f);
}

// A print emitted with rotation (90, 0, 360 - heading) lies flat with its top edge pointing along
// the heading, so a trail of prints points the way its walker went.
TEST(ParticleMesh, FlatQuadTurnedByHeadingPointsThatWay) {
  World world;
  auto* go = world.CreateGameObject("prints");
  auto* ps = go->AddComponent<ParticleSystem>();
  auto* r = go->AddComponent<ParticleSystemRenderer>();
  r->renderMode = ParticleRenderMode::Flat;
  for (float heading : {0.0f, 90.0f, 180.0f, 225.0f, 300.0f}) {
    ps->Clear();
    EmitParams e;
    e.position = Vec3{};
    e.startSize = 1.0f;
    e.rotation3D = Vec3{90, 0, 360 - heading};
    ps->Emit(e);
    const Mesh& m = r->BuildMesh();
    // Corner 0 is the quad's (-0.5, -0.5) and corner 3 its (-0.5, 0.5): the left edge, upwards.
    Vec3 up = m.vertices()[3] - m.vertices()[0];
    EXPECT_NEAR(up.y, 0.0f, 1e-5f) << heading;
    EXPECT_NEAR(Vec3::Distance(up, DirectionOfHeading(heading)), 0.0f, 1e-4f) << heading;
  }
}

}  // namespace
}  // namespace cubby
