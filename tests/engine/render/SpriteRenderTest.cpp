// Sprite renderers seen through a real camera: the picture's orientation on both sides, the tint,
// and a material of its own.
#include <gtest/gtest.h>

#include "RenderTestContext.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace cubby {
namespace {

using test::Describe;
using test::Near;

using test::Quadrants;

// Draws one 2 by 2 sprite through a real camera into a 64 by 64 texture and checks the colours of
// single pixels read back from it. A test sets up the sprite, calls LookFrom to place the camera,
// then Shoot, which renders once and returns the pixels. Shoot uses the device directly, so
// REQUIRE_DEVICE has to come first in a test.
struct SpriteWorld {
  World world;
  Camera* camera = nullptr;
  SpriteRenderer* sprite = nullptr;
  std::shared_ptr<RenderTexture> target =
      RenderTexture::Create(64, 64, 16, RenderTextureFormat::ARGB32);

  SpriteWorld() {
    GameObject* cam = world.CreateGameObject("camera");
    camera = cam->AddComponent<Camera>();
    camera->targetTexture = target;
    camera->backgroundColor = Color::Black();
    camera->SetEnabled(false);  // rendered on demand only
    sprite = world.CreateGameObject("sprite")->AddComponent<SpriteRenderer>();
    sprite->size = {2, 2};
  }
  // Places the camera 3 m from the sprite on the side given (+1: +z, the side it faces).
  void LookFrom(float side) {
    // The sign picks both place and heading: +1 gives z = 3 with a half turn to look back towards
    // the origin, -1 gives z = -3 with no turn.
    camera->transform()->SetPosition({0, 0, 3 * side});
    camera->transform()->SetRotation(Quat::Euler(0, side > 0 ? 180.0f : 0.0f, 0));
  }
  Image Shoot() {
    RenderSystem::Of(world).RenderCamera(*camera);
    GraphicsDevice* d = test::Device();
    // ReadPixels takes no texture and reads the bound target, so the target is bound first and
    // released afterwards to keep later drawing out of it.
    d->SetRenderTarget(target);
    Image img = d->ReadPixels();
    d->SetRenderTarget(nullptr);
    return img;
  }
};

TEST(SpriteRender, ThePictureReadsAsDrawnFromItsFrontAndMirroredFromBehind) {
  REQUIRE_DEVICE();
  SpriteWorld w;
  w.sprite->sprite = Quadrants();
  struct Case {
    float side;
    Color left, right;  // lower row as the camera sees it
  };
  // Going behind the sprite swaps left and right but not up and down, so the lower row reads blue,
  // red.
  const Case cases[] = {{+1, Color::Red(), Color::Blue()}, {-1, Color::Blue(), Color::Red()}};
  for (const Case& c : cases) {
    w.LookFrom(c.side);
    Image img = w.Shoot();
    // The image centre is 32, so 26 and 38 lie six pixels to either side of it, clear of the
    // borders between quarters. Row 26 is the lower one, as y counts upwards.
    Color lowLeft = img.GetPixel(26, 26), lowRight = img.GetPixel(38, 26);
    Color highLeft = img.GetPixel(26, 38);
    EXPECT_TRUE(Near(lowLeft, c.left)) << "side " << c.side << ": " << Describe(lowLeft);
    EXPECT_TRUE(Near(lowRight, c.right)) << "side " << c.side << ": " << Describe(lowRight);
    EXPECT_TRUE(Near(highLeft, c.side > 0 ? Color::Green() : Color::White()))
        << "side " << c.side << ": the top row is up: " << Describe(highLeft);
    EXPECT_TRUE(Near(img.GetPixel(2, 2), Color::Black())) << "nothing outside the quad";
  }
}

TEST(SpriteRender, ColourTintsAndAMaterialOfItsOwnReplacesTheDefault) {
  REQUIRE_DEVICE();
  SpriteWorld w;
  w.LookFrom(+1);
  w.sprite->color = Color{1, 0.5f, 0, 1};
  EXPECT_TRUE(Near(w.Shoot().GetPixel(32, 32), Color{1, 0.5f, 0})) << "plain quad in its colour";
  EXPECT_EQ(w.sprite->material(), SpriteRenderer::DefaultMaterial());

  auto own = SpriteRenderer::CreateMaterial(SpriteRenderer::SpriteShader(), "half");
  own->SetColor(Color{0.5f, 1, 1, 1});
  w.sprite->SetSharedMaterial(own);
  EXPECT_EQ(w.sprite->material(), own);
  Color c = w.Shoot().GetPixel(32, 32);
  // The material's colour and the sprite's colour multiply channel by channel: 0.5 * 1, 1 * 0.5
  // and 1 * 0 give (0.5, 0.5, 0).
  EXPECT_TRUE(Near(c, Color{0.5f, 0.5f, 0})) << Describe(c);
  EXPECT_EQ(SpriteRenderer::DefaultMaterial()->color(), Color::White())
      << "shared default untouched";
}

}  // namespace
}  // namespace cubby
