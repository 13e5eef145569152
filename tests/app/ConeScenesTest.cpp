// The ray-fan and depth-test scenes, built and run headless: each loads by name and its cone
// component works over frames.
#include <gtest/gtest.h>

#include <cmath>

#include "app/AppOptions.h"
#include "app/Scenes.h"
#include "effects/cone/DepthTest.h"
#include "effects/cone/RadarController.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/UiImage.h"

namespace cubby::app {
namespace {

void Load(World& world, const char* name) {
  RegisterScenes(world, AppOptions{});
  ASSERT_TRUE(world.LoadScene(name)) << name;
}

// The fan sweeps as its target turns, and the room's walls and door cut some of its rays short
// while others reach the full radius.
TEST(ConeScenes, RadarFanSweepsAndIsCutByTheRoom) {
  World world;
  Load(world, "radar-fan");
  auto* fan = world.FindObjectOfType<effects::RadarController>();
  ASSERT_NE(fan, nullptr);
  int shortened = 0, full = 0;
  Vec3 firstEnd;
  for (int frame = 0; frame < 120; ++frame) {
    world.Tick(1.0f / 60.0f);
    ASSERT_TRUE(fan->mesh);
    const auto& v = fan->mesh->vertices();
    ASSERT_EQ(v.size(), static_cast<size_t>(fan->resolution) + 2);
    if (frame == 0) firstEnd = v[0];
    const Vec3 c = v.back();
    for (size_t i = 0; i + 1 < v.size(); ++i) {
      const float d = Vec3::Distance(v[i], c);
      ASSERT_LE(d, fan->radius + 1e-4f);
      (d < fan->radius - 0.05f ? shortened : full) += 1;
    }
  }
  EXPECT_GT(shortened, 0);
  EXPECT_GT(full, 0);
  EXPECT_GT(Vec3::Distance(fan->mesh->vertices()[0], firstEnd), 0.5f) << "the fan turned";
}

// The rig's camera renders into its 512 x 256 float target, which the view material and the
// on-screen image both show, and the material follows the turning camera.
TEST(ConeScenes, DepthTestFeedsItsMaterialAndImageFromItsCamera) {
  World world;
  Load(world, "depth-test");
  auto* rig = world.FindObjectOfType<effects::DepthTest>();
  ASSERT_NE(rig, nullptr);
  ASSERT_TRUE(rig->depthTexture);
  EXPECT_EQ(rig->depthTexture->width(), 512);
  EXPECT_EQ(rig->depthTexture->height(), 256);
  EXPECT_EQ(rig->camera->targetTexture, rig->depthTexture);
  ASSERT_NE(rig->rawImage.Get(), nullptr);
  EXPECT_EQ(rig->rawImage->sprite, rig->depthTexture);
  Vec4 first;
  for (int frame = 0; frame < 30; ++frame) {
    world.Tick(1.0f / 60.0f);
    const Vec3 f = rig->camera->transform()->forward();
    const Vec4 cp = rig->materialView->GetVector("_CamPos");
    EXPECT_NEAR(cp.z, f.x, 1e-4f);
    EXPECT_NEAR(cp.w, f.z, 1e-4f);
    if (frame == 0) first = cp;
  }
  EXPECT_GT(std::abs(rig->materialView->GetVector("_CamPos").z - first.z), 0.1f) << "it turned";
  EXPECT_NEAR(rig->materialView->GetFloat("_FovCosine"), 0.5f, 1e-5f);
}

}  // namespace
}  // namespace cubby::app
