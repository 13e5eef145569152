// A burst of particles seen through a real camera: billboards and flat prints change the pixels.
#include <gtest/gtest.h>

#include "../render/RenderTestContext.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/World.h"

namespace cubby {
namespace {

// Renders the world's camera into its target and reads it back.
Image Shoot(World& world, Camera& cam) {
  RenderSystem::Of(world).RenderCamera(cam);
  GraphicsDevice* device = test::Device();
  device->SetRenderTarget(cam.targetTexture);
  Image img = device->ReadPixels();
  device->SetRenderTarget(nullptr);
  return img;
}

int ChangedPixels(const Image& a, const Image& b) {
  int n = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (!test::Near(a.GetPixel(x, y), b.GetPixel(x, y), 0.1f)) ++n;
  return n;
}

TEST(ParticleRender, ABurstIsDrawnInBothModes) {
  REQUIRE_DEVICE();
  for (ParticleRenderMode mode : {ParticleRenderMode::Billboard, ParticleRenderMode::Flat}) {
    World world;
    // Looking straight down from 10 m at a black floor-less scene.
    auto* cam = world.CreateGameObject("camera")->AddComponent<Camera>();
    cam->transform()->SetPosition({0, 10, 0});
    cam->transform()->SetRotation(Quat::Euler(90, 0, 0));
    cam->backgroundColor = Color::Black();
    cam->targetTexture = RenderTexture::Create(64, 64, 24, RenderTextureFormat::ARGB32);
    cam->SetEnabled(false);  // rendered on demand only

    auto* go = world.CreateGameObject("burst");
    auto* ps = go->AddComponent<ParticleSystem>();
    auto* r = go->AddComponent<ParticleSystemRenderer>();
    r->renderMode = mode;
    ps->startSpeed = 0;
    ps->startSize = 1.5f;
    ps->startColor = Color::Yellow();
    ps->startRotation3D = {90, 0, 0};
    ps->shape = ParticleShape::Sphere;
    ps->shapeRadius = 2.0f;
    ps->randomSeed = 3;

    Image before = Shoot(world, *cam);
    ps->Emit(20);
    Image after = Shoot(world, *cam);
    int changed = ChangedPixels(before, after);
    EXPECT_GT(changed, 40) << "mode " << static_cast<int>(mode);
    // The centre of a particle is drawn in its colour (the soft edge fades to the background).
    Vec3 vp = cam->WorldToViewportPoint(ps->WorldPosition(ps->particles()[0]));
    Color c = after.GetPixel(static_cast<int>(vp.x * 64), static_cast<int>(vp.y * 64));
    EXPECT_GT(c.r, 0.5f) << test::Describe(c);
    EXPECT_LT(c.b, 0.3f) << test::Describe(c);
    ps->Clear();
    EXPECT_EQ(ChangedPixels(before, Shoot(world, *cam)), 0) << "cleared particles vanish";
  }
}

}  // namespace
}  // namespace cubby
