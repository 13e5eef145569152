// The view cone drawn on the GPU from a RadarVisualizer riding the game's seeker, seen from
// straight above: which floor points it lights, and that the lit area is exactly where the
// seeker's catch test catches a hider, on a grid of points around it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "effects/cone/RadarRig.h"
#include "effects/cone/VisionConeShader.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Transform.h"
#include "tests/engine/render/RenderTestContext.h"
#include "tests/game/characters/CharacterFixture.h"

namespace cubby::game {
namespace {

using test::Describe;
using test::Device;

constexpr float kHeading = 30.0f;  // the seeker faces between +z and +x
constexpr int kShot = 512;

// Seeker space: along its facing and to its right, on the floor.
Vec3 Ahead(float forward, float right) {
  const float a = kHeading * kDeg2Rad;
  return {forward * std::sin(a) + right * std::cos(a), 0, forward * std::cos(a) - right * std::sin(a)};
}

class RadarConeRenderTest : public CharacterFixture {
 protected:
  void Build(bool depthFallback) {
    // The characters' own models stay out of the picture; only the cone is drawn from above.
    for (Renderer* r : seeker().gameObject()->GetComponentsInChildren<Renderer>(true)) r->SetEnabled(false);
    Place(seeker(), {0, 0, 0}, kHeading);
    StartAll();
    // A wall across the right half of the cone 1.2 m ahead, a door on its left 0.8 m ahead, and a
    // box on a character's layer in the middle (not a wall: it blocks neither the catch nor the
    // cone, and the camera above does not draw it).
    Solid(Layer::Wall, Ahead(1.2f, 0.45f), {0.9f, 2, 0.2f});
    Solid(Layer::Door, Ahead(0.8f, -0.55f), {0.5f, 2, 0.1f});
    Solid(Layer::AI, Ahead(1.0f, 0.0f), {0.3f, 1.0f, 0.3f});

    effects::RadarLook look;
    look.range = seeker().catchDistance;
    look.halfAngleCosine = Seeker::kCatchCone;
    radar = effects::AddRadarVisualizer(world, look);
    radar->SetTarget(seeker().transform());
    radar->materialView->SetColor(Color{1, 0, 0, 1});
    Device()->ForceDepthFallback(depthFallback);
    ASSERT_TRUE(radar->depthTexture->Create());
    Device()->ForceDepthFallback(false);
    ASSERT_EQ(radar->depthTexture->usesDepthFallback(), depthFallback);

    GameObject* top = world.CreateGameObject("Top");
    top->transform()->SetPositionAndRotation({0, 20, 0}, Quat::Euler(90, 0, 0));
    camera = top->AddComponent<Camera>();
    camera->fieldOfView = 14.0f;  // about 2.4 m each side of the seeker
    camera->cullingMask = Layers::MaskOf(Layer::Default);
    camera->backgroundColor = Color::Black();
    camera->targetTexture = RenderTexture::Create(kShot, kShot, 24, RenderTextureFormat::ARGB32);
  }

  GameObject* Solid(int layer, Vec3 floorCenter, Vec3 size) {
    GameObject* go = Box(layer, floorCenter + Vec3{0, size.y / 2, 0}, size);
    go->transform()->SetLocalRotation(Quat::Euler(0, kHeading, 0));
    MeshBuilder b;
    b.AddBox({0, 0, 0}, {1, 1, 1}, Color::White());
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = b.Build("box");
    r->SetSharedMaterial(Material::Lit(Color::White()));
    return go;
  }

  Image Shoot() {
    Frame();
    Device()->SetRenderTarget(camera->targetTexture);
    Image img = Device()->ReadPixels();
    Device()->SetRenderTarget(nullptr);
    if (const char* dir = std::getenv("CUBBY_UI_SHOTS")) WritePng(std::string(dir) + "/cone_top.png", img);
    return img;
  }

  // Red of the floor point under p (the cone is drawn in pure red over black).
  float Red(const Image& img, Vec3 p) {
    Vec3 v = camera->WorldToViewportPoint(p + Vec3{0, 0.02f, 0});
    return img.GetPixel(static_cast<int>(v.x * img.width), static_cast<int>(v.y * img.height)).r;
  }

  // The catch test for a hider standing at p.
  bool Catches(Vec3 p) {
    Place(*hider(0), p);
    return seeker().CanCatch(*hider(0));
  }

  void PointsAreLitAsExpected(bool fallback);

  effects::RadarVisualizer* radar = nullptr;
  Camera* camera = nullptr;
};

constexpr float kLit = 0.3f, kDark = 0.05f;

void RadarConeRenderTest::PointsAreLitAsExpected(bool fallback) {
  struct Case {
    const char* what;
    Vec3 point;
    bool lit;
  } cases[] = {
      {"ahead, in range, by a box on a character's layer", Ahead(1.0f, 0.0f), true},
      {"ahead on the left, past the door", Ahead(0.5f, -0.2f), true},
      {"near the reach, between door and wall", Ahead(1.8f, -0.05f), true},
      {"just at the seeker's feet", Ahead(0.15f, 0.0f), true},
      {"behind the wall", Ahead(1.6f, 0.5f), false},
      {"behind the door", Ahead(1.2f, -0.7f), false},
      {"behind the seeker", Ahead(-1.0f, 0.0f), false},
      {"beside the seeker, outside the angle", Ahead(0.4f, 1.2f), false},
      {"past the reach", Ahead(2.2f, -0.1f), false},
  };
  Image img = Shoot();
  for (const Case& c : cases) {
    float red = Red(img, c.point);
    EXPECT_EQ(Catches(c.point), c.lit) << c.what << " (catch test)";
    if (c.lit)
      EXPECT_GT(red, kLit) << c.what << (fallback ? " (fallback)" : "") << ": " << red;
    else
      EXPECT_LT(red, kDark) << c.what << (fallback ? " (fallback)" : "") << ": " << red;
  }
}

TEST_F(RadarConeRenderTest, LightsTheFloorInFrontAndNotBehindWallsOrTheSeeker) {
  REQUIRE_DEVICE();
  Build(false);
  PointsAreLitAsExpected(false);
}

TEST_F(RadarConeRenderTest, TheDepthTextureFallbackLightsTheSamePoints) {
  REQUIRE_DEVICE();
  Build(true);
  PointsAreLitAsExpected(true);
}

// Every 5 cm over 4.4 m x 4.4 m around the seeker: lit exactly where the catch test catches.
// Points within 4 cm of a border (where the catch test differs at some neighbour) are left out:
// a pixel there covers both sides.
TEST_F(RadarConeRenderTest, TheLitAreaIsWhereTheCatchTestCatches) {
  REQUIRE_DEVICE();
  Build(false);
  Image img = Shoot();
  int checked = 0, caught = 0, skipped = 0, wrong = 0;
  const float step = 0.05f, near = 0.04f;
  for (float x = -2.2f; x <= 2.2f; x += step)
    for (float z = -2.2f; z <= 2.2f; z += step) {
      const Vec3 p{x, 0, z};
      const bool c = Catches(p);
      bool border = false;
      for (Vec3 o : {Vec3{near, 0, 0}, Vec3{-near, 0, 0}, Vec3{0, 0, near}, Vec3{0, 0, -near},
                     Vec3{near, 0, near}, Vec3{-near, 0, near}, Vec3{near, 0, -near}, Vec3{-near, 0, -near}})
        border = border || Catches(p + o) != c;
      if (border) {
        ++skipped;
        continue;
      }
      ++checked;
      caught += c;
      const float red = Red(img, p);
      const bool ok = c ? red > kLit : red < kDark;
      if (!ok && ++wrong <= 10)
        ADD_FAILURE() << "at (" << x << ", " << z << ") catch " << c << ", red " << red;
    }
  EXPECT_EQ(wrong, 0);
  // The grid reached into every part: the open cone, the walls' shadows, the outside.
  EXPECT_GT(caught, 300);
  EXPECT_GT(checked - caught, 5000);
  EXPECT_LT(skipped, checked / 5);
}

// A hider hidden from the seeker player (its body on "Invisible") is drawn by a camera that gives
// that layer the reveal shader only where the cone shows the seeker sees it: exactly where the
// catch test catches it. The camera above draws nothing else, so any colour is the body.
TEST_F(RadarConeRenderTest, AHiddenHiderIsDrawnOnlyWhereTheConeSeesIt) {
  REQUIRE_DEVICE();
  Build(false);
  Hider& h = *hider(0);
  h.SetVisibleToSeeker(false);
  GameObject* body = h.seekerInvisibleObjects.front().Get();
  ASSERT_EQ(body->layer(), Layer::Invisible);
  camera->cullingMask = Layers::MaskOf(Layer::Invisible);
  camera->layerShaderMask = Layers::MaskOf(Layer::Invisible);
  camera->layerShader = effects::VisionConeRevealShader();
  camera->layerProperties = radar->materialView;
  struct Case {
    const char* what;
    Vec3 point;
  } cases[] = {
      {"ahead, in range", Ahead(1.0f, 0.0f)},
      {"ahead on the left, past the door", Ahead(0.5f, -0.2f)},
      {"behind the wall", Ahead(1.6f, 0.5f)},
      {"behind the door", Ahead(1.3f, -0.7f)},
      {"behind the seeker", Ahead(-1.0f, 0.0f)},
      {"past the reach", Ahead(2.4f, -0.1f)},
  };
  for (const Case& c : cases) {
    Place(h, c.point);
    Image img = Shoot();
    Vec3 v = camera->WorldToViewportPoint(c.point + Vec3{0, 0.5f, 0});
    Color px = img.GetPixel(static_cast<int>(v.x * img.width), static_cast<int>(v.y * img.height));
    const bool drawn = std::max({px.r, px.g, px.b}) > 0.1f;
    EXPECT_EQ(drawn, Catches(c.point)) << c.what << ": " << Describe(px);
  }
  // A hidden cone reveals nothing, even where it last saw the hider.
  Place(h, Ahead(1.0f, 0.0f));
  radar->gameObject()->SetActive(false);
  Image img = Shoot();
  Vec3 v = camera->WorldToViewportPoint(Ahead(1.0f, 0.0f) + Vec3{0, 0.5f, 0});
  Color px = img.GetPixel(static_cast<int>(v.x * img.width), static_cast<int>(v.y * img.height));
  EXPECT_LT(std::max({px.r, px.g, px.b}), 0.05f) << Describe(px);
}

// The cone turns and moves with the seeker from one frame to the next.
TEST_F(RadarConeRenderTest, FollowsTheSeeker) {
  REQUIRE_DEVICE();
  Build(false);
  Shoot();
  Place(seeker(), {-1.0f, 0, -1.0f}, 180.0f);  // now facing -z, away from the walls
  Image img = Shoot();
  EXPECT_GT(Red(img, {-1.0f, 0, -2.2f}), kLit);
  EXPECT_LT(Red(img, Ahead(0.6f, 0.0f)), kDark);
  EXPECT_TRUE(Catches({-1.0f, 0, -2.2f}));
  EXPECT_FALSE(Catches(Ahead(0.6f, 0.0f)));
}

}  // namespace
}  // namespace cubby::game
