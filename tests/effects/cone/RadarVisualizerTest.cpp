// RadarVisualizer without a GPU: following its target, and the parameters it hands the view
// material every frame.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/cone/RadarRig.h"
#include "effects/cone/RadarVisualizer.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace cubby::effects {
namespace {

// Compares component by component with an absolute tolerance, so a failure shows which of x, y, z
// or w is off.
void ExpectNear(Vec4 a, Vec4 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
  EXPECT_NEAR(a.w, b.w, 1e-5f) << what;
}

// The tolerance is ten times wider than for vectors, because a matrix such as _VP_Mat is itself a
// product whose rounding errors add up.
void ExpectNear(const Mat4& a, const Mat4& b, const char* what) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(a.m[c][r], b.m[c][r], 1e-4f) << what << " [" << c << "][" << r << "]";
}

// The result packs two ground vectors into one Vec4: x and y hold the position's x and z, z and w
// hold the forward's x and z scaled to length 1. Pitching down must not shorten the facing: {0.6,
// -0.8, 0} leaves (0.6, 0) on the ground, which becomes (1, 0). A forward with almost no ground
// part, here about 0.000007 long, gives (0, 0) instead of a direction blown up from rounding
// noise.
TEST(RadarVisualizer, CamPosIsThePositionAndTheFacingOnTheGround) {
  struct Case {
    const char* what;
    Vec3 position, forward;
    Vec4 expected;
  } cases[] = {
      {"level, along +z", {1, 2, 3}, {0, 0, 1}, {1, 3, 0, 1}},
      {"pitched down, along +x", {-4, 1, 0.5f}, {0.6f, -0.8f, 0}, {-4, 0.5f, 1, 0}},
      {"diagonal", {0, 0, 0}, {1, 0, 1}, {0, 0, std::sqrt(0.5f), std::sqrt(0.5f)}},
      {"straight down: no direction", {2, 5, -1}, {0, -1, 0}, {2, -1, 0, 0}},
      {"almost straight down", {0, 0, 0}, {0.000005f, -1, 0.000005f}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) ExpectNear(RadarVisualizer::CamPos(c.position, c.forward), c.expected, c.what);
}

TEST(RadarVisualizer, TheFovOfACosineGivesThatCosineBack) {
  for (float cosine : {0.7f, 0.5f, 0.0f, 0.95f})
    EXPECT_NEAR(std::cos(RadarFovForCosine(cosine) * kDeg2Rad), cosine, 1e-6f) << cosine;
  EXPECT_NEAR(RadarFovForCosine(0.7f), 45.573f, 0.001f);
}

class RadarVisualizerTest : public ::testing::Test {
 protected:
  // Must stay declared before seeker, whose initializer already creates an object in this world.
  World world;
  GameObject* seeker = world.CreateGameObject("Seeker");
};

TEST_F(RadarVisualizerTest, TheRigGivesTheCameraItsTargetAndTheMaterialItsImage) {
  RadarVisualizer* radar = AddRadarVisualizer(world);
  ASSERT_NE(radar->depthTexture, nullptr);
  EXPECT_EQ(radar->depthTexture->width(), 512);
  EXPECT_EQ(radar->depthTexture->height(), 256);
  EXPECT_EQ(radar->depthTexture->format(), RenderTextureFormat::RFloat);
  EXPECT_EQ(radar->depthTexture->depthBits(), 16);
  Camera* cam = radar->depthRenderCamera.Get();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->targetTexture, radar->depthTexture);
  EXPECT_EQ(cam->replacementShader, Shader::Find("Cubby/Depth"));
  // Only walls and doors are drawn into the depth image, so characters and props cast no shadow in
  // the cone.
  EXPECT_EQ(cam->cullingMask, Layers::MaskOf(Layer::Wall) | Layers::MaskOf(Layer::Door));
  EXPECT_EQ(radar->materialView->GetTexture("_DepthTex"), radar->depthTexture);
  // 60 degrees up and down over a 2:1 image: the whole 91-degree cone is inside it across.
  const float across = 2 * std::atan(2 * std::tan(cam->fieldOfView * 0.5f * kDeg2Rad)) / kDeg2Rad;
  // With 60 degrees, the half-width is atan(2 * tan 30) = 49.1 degrees, so the image spans 98.2
  // degrees across. That is just over the 96.1 required here; a narrower camera or a less wide
  // image would cut off the sides of the cone.
  EXPECT_GT(across, 2 * RadarFovForCosine(0.7f) + 5.0f);
}

TEST_F(RadarVisualizerTest, FollowsItsTargetAndSetsTheParametersEveryFrame) {
  RadarLook look;
  look.eyeHeight = 0.4f;
  RadarVisualizer* radar = AddRadarVisualizer(world, look);
  radar->transform()->SetPosition({7, 0, 7});
  const Material& m = *radar->materialView;

  // Before SetTarget it stays where the scene put it, and the material still gets its values.
  world.Tick(0.02f);
  // The eye height of 0.4 is not added while there is no target, so y stays 0.
  EXPECT_EQ(radar->transform()->position(), (Vec3{7, 0, 7}));
  ExpectNear(m.GetVector("_CamPos"), {7, 7, 0, 1}, "before a target");
  EXPECT_NEAR(m.GetFloat("_FovCosine"), 0.7f, 1e-6f);

  // A null target neither sets the flag nor clears an earlier target, as the second null call
  // below shows.
  radar->SetTarget(nullptr);  // ignored
  EXPECT_FALSE(radar->isTargetAvailable);
  radar->SetTarget(seeker->transform());
  EXPECT_TRUE(radar->isTargetAvailable);
  radar->SetTarget(nullptr);  // keeps the seeker
  EXPECT_EQ(radar->target.Get(), seeker->transform());

  struct Pose {
    Vec3 at;
    float heading;
  } poses[] = {{{1, 0, 2}, 0}, {{-3, 0.1f, 4}, 90}, {{0, 0, 0}, 225}};
  // The radar must take the seeker's position plus the eye height, and its heading, within the
  // same tick. Headings 90 and 225 tell sine from cosine and check the signs: 90 gives a facing of
  // (1, 0), 225 gives about (-0.707, -0.707).
  for (const Pose& p : poses) {
    seeker->transform()->SetPositionAndRotation(p.at, Quat::Euler(0, p.heading, 0));
    world.Tick(0.02f);
    Camera* cam = radar->depthRenderCamera.Get();
    EXPECT_EQ(radar->transform()->position(), (p.at + Vec3{0, 0.4f, 0}));
    const float a = p.heading * kDeg2Rad;
    ExpectNear(m.GetVector("_CamPos"), {p.at.x, p.at.z, std::sin(a), std::cos(a)}, "_CamPos");
    const Mat4 view = Mat4::WorldToCamera(p.at + Vec3{0, 0.4f, 0}, Quat::Euler(0, p.heading, 0));
    ExpectNear(m.GetMatrix("_V_Mat"), view, "_V_Mat");
    // The view matrix is applied first and the projection second; swapping the factors gives a
    // different matrix.
    ExpectNear(m.GetMatrix("_VP_Mat"), cam->ProjectionMatrix() * view, "_VP_Mat");
  }

  // The fov is read every frame: the default 60 degrees gives 0.5.
  radar->fov = 60.0f;
  // The new fov reaches the material only with a tick. It counts as the half angle, since cos 60 =
  // 0.5.
  world.Tick(0.02f);
  EXPECT_NEAR(m.GetFloat("_FovCosine"), 0.5f, 1e-6f);
}

TEST_F(RadarVisualizerTest, DestroyingItReleasesTheImage) {
  RadarVisualizer* radar = AddRadarVisualizer(world);
  // This reference keeps the RenderTexture object alive after the visualizer is gone, so it can
  // still be asked whether it is created. It also means the image must be released explicitly, not
  // just by dropping the last pointer.
  std::shared_ptr<RenderTexture> image = radar->depthTexture;
  Camera* cam = radar->depthRenderCamera.Get();
  cam->transform()->SetParent(nullptr);  // the camera outlives the visualizer here
  world.Destroy(radar->gameObject());
  world.Tick(0.02f);
  EXPECT_FALSE(image->IsCreated());
  // The surviving camera must let go of the image too, or it would go on pointing at a released
  // target.
  EXPECT_EQ(cam->targetTexture, nullptr);
}

}  // namespace
}  // namespace cubby::effects
