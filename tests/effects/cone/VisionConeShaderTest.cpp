// Draws the view cone on a floor quad from a depth camera with a wall in front of it, and checks
// which floor points it lights.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/cone/VisionConeShader.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/RenderCamera.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Layers.h"
#include "tests/engine/render/RenderTestContext.h"

namespace cubby {
namespace {

using test::Describe;
using test::Device;

// The shader is fetched before it is looked up by name, so the lookup may rely on that first call.
// Both later checks compare pointers: there is one shared shader, not a new one for each call.
TEST(VisionConeShader, IsRegisteredUnderItsName) {
  auto shader = effects::VisionConeShader();
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(Shader::Find(effects::kVisionConeShaderName), shader);
  EXPECT_EQ(effects::VisionConeShader(), shader);
}

// One list of draw items is rendered twice. The eye's culling mask picks the wall and writes its
// depth; the top camera's mask picks the floor, whose cone material reads that depth. The red
// found at each case's point is then compared with the expected fill, for both kinds of depth
// target.
TEST(VisionConeShader, LightsTheFloorTheDepthCameraSeesWithinItsAngleAndRange) {
  REQUIRE_DEVICE();
  // The depth camera stands 1 m over the origin looking along +z. A wall 2.5 m high stands across
  // x = 0.5..2.5 at z = 3; only the wall is drawn into the depth image.
  MeshBuilder wallBuilder;
  wallBuilder.AddBox({1.5f, 1.25f, 3.0f}, {2.0f, 2.5f, 0.2f}, Color::White());
  auto wall = wallBuilder.Build("wall");
  MeshBuilder floorBuilder;
  const float r = 10.0f;
  floorBuilder.AddQuad({-r, 0.03f, -r}, {r, 0.03f, -r}, {r, 0.03f, r}, {-r, 0.03f, r}, Vec3::Up(),
                       Color::White());
  auto floor = floorBuilder.Build("floor");

  const float range = 7.0f;
  const float halfAngle = 40.0f;
  struct Case {
    const char* what;
    Vec3 point;
    bool lit;
  };
  // The two points at z = 5 lie 16.7 degrees to either side of the facing, so only the wall tells
  // them apart. The line from the eye to {1.5, 0, 5} meets the wall's near face, z = 2.9, at x =
  // 0.87 and height 0.42, well inside it. {4, 0, 1} is 76 degrees off the facing, and {0, 0, 8.5}
  // passes beside the wall, so only the range of 7 darkens it.
  const Case cases[] = {
      {"ahead, in the open", {0, 0, 2}, true},
      {"ahead and to the left, in the open", {-1.5f, 0, 5}, true},
      {"behind the wall", {1.5f, 0, 5}, false},
      {"outside the angle", {4, 0, 1}, false},
      {"behind the camera", {0, 0, -3}, false},
      {"past the range", {0, 0, 8.5f}, false},
  };

  for (bool fallback : {false, true}) {
    SCOPED_TRACE(fallback ? "depth-texture fallback" : "float colour target");
    Device()->ForceDepthFallback(fallback);
    auto depth = RenderTexture::Create(64, 32, 16, RenderTextureFormat::RFloat);
    ASSERT_TRUE(depth->Create());
    // The switch covers just the creation of the depth image; the top camera's target below is
    // made the normal way in both rounds.
    Device()->ForceDepthFallback(false);

    RenderCamera eye;
    eye.position = {0, 1, 0};
    eye.nearClip = 0.1f;
    eye.farClip = 30;
    eye.cullingMask = Layers::MaskOf(Layer::Wall);
    eye.backgroundColor = Color::Black();
    eye.replacementShader = Shader::Find("Cubby/Depth");
    eye.targetTexture = depth;

    auto cone = Material::Create(effects::VisionConeShader(), "cone");
    cone->SetBlend(BlendMode::Alpha);
    cone->cull = CullMode::Off;
    cone->SetColor(Color{1, 0, 0, 1});
    cone->SetFloat("_Range", range);
    // Without a rim the brightness depends on distance alone, which the fill formula below relies
    // on.
    cone->SetFloat("_RimWidth", 0.0f);
    cone->SetFloat("_FovCosine", std::cos(halfAngle * kDeg2Rad));
    cone->SetTexture("_DepthTex", depth);
    // Position x and z, then the facing on the ground: (0, 1) is +z, matching the eye's unrotated
    // pose.
    cone->SetVector("_CamPos", {eye.position.x, eye.position.z, 0, 1});
    // These must be the matrices the eye renders with, or floor points would be looked up at the
    // wrong place in the depth image.
    cone->SetMatrix("_V_Mat", eye.WorldToCameraMatrix());
    cone->SetMatrix("_VP_Mat", eye.ViewProjectionMatrix());

    std::vector<std::shared_ptr<Material>> wallMaterials{Material::Lit(Color::White())};
    std::vector<std::shared_ptr<Material>> coneMaterials{cone};
    std::vector<DrawItem> items{
        {wall.get(), Mat4::Identity(), wallMaterials, nullptr, Layer::Wall},
        {floor.get(), Mat4::Identity(), coneMaterials, nullptr, Layer::Default}};

    RenderCamera top;
    top.position = {0, 20, 0};
    top.rotation = Quat::Euler(90, 0, 0);
    top.cullingMask = Layers::MaskOf(Layer::Default);
    top.backgroundColor = Color::Black();
    top.targetTexture = RenderTexture::Create(128, 128, 24, RenderTextureFormat::ARGB32);

    // The eye has to render first, because the cone drawn by the top camera samples the image this
    // call fills.
    Device()->Render(eye, items, {});
    Device()->Render(top, items, {});
    Device()->SetRenderTarget(top.targetTexture);
    Image img = Device()->ReadPixels();
    Device()->SetRenderTarget(nullptr);

    for (const Case& c : cases) {
      Vec3 v = top.WorldToViewportPoint(c.point);
      Color seen =
          img.GetPixel(static_cast<int>(v.x * img.width), static_cast<int>(v.y * img.height));
      // Inside, the fill fades linearly from full opacity at the camera to 55% at the range (no
      // rim is drawn here).
      const float fill = 1.0f - 0.45f * Vec2::Distance(c.point.XZ(), eye.position.XZ()) / range;
      // Pure red blended over black leaves the opacity in the red channel. At {0, 0, 2} that is 1
      // - 0.45 * 2 / 7 = 0.87, at {-1.5, 0, 5} about 0.66.
      if (c.lit)
        EXPECT_NEAR(seen.r, fill, 0.03f) << c.what << ": " << Describe(seen);
      else
        EXPECT_LT(seen.r, 0.05f) << c.what << ": " << Describe(seen);
    }
  }
}

}  // namespace
}  // namespace cubby
