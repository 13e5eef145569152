// A scene text drawn through a real camera: readable from the side it faces, absent from behind,
// with its outline.
#include <gtest/gtest.h>

#include <cstdlib>

#include "../render/RenderTestContext.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextMesh.h"

namespace cubby {
namespace {

struct Counts {
  int left = 0, right = 0, dark = 0;
};

struct TextWorld {
  World world;
  Camera* camera = nullptr;
  TextMesh* text = nullptr;
  std::shared_ptr<RenderTexture> target =
      RenderTexture::Create(128, 128, 16, RenderTextureFormat::ARGB32);
  static constexpr Color kBackground{0.2f, 0.4f, 0.6f, 1};

  TextWorld() {
    camera = world.CreateGameObject("camera")->AddComponent<Camera>();
    camera->targetTexture = target;
    camera->backgroundColor = kBackground;
    camera->SetEnabled(false);
    text = world.CreateGameObject("text")->AddComponent<TextMesh>();
    text->font = Font::Default();
    text->characterSize = 1.2f;
  }
  // The camera 4 m away on the given side of the text (+1: the side it faces), looking at it.
  Image ShootFrom(float side) {
    camera->transform()->SetPosition({0, 0, 4 * side});
    camera->transform()->SetForward({0, 0, -side});
    RenderSystem::Of(world).RenderCamera(*camera);
    GraphicsDevice* d = test::Device();
    d->SetRenderTarget(target);
    Image img = d->ReadPixels();
    d->SetRenderTarget(nullptr);
    return img;
  }
  static Counts Count(const Image& img) {
    Counts c;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        Color p = img.GetPixel(x, y);
        if (p.r > 0.9f && p.g > 0.9f && p.b > 0.9f) (x < img.width / 2 ? c.left : c.right)++;
        if (p.r < 0.08f && p.g < 0.08f && p.b < 0.08f) ++c.dark;
      }
    return c;
  }
};

TEST(TextMeshRender, ReadsLeftToRightFromTheSideItFacesAndIsHiddenFromBehind) {
  REQUIRE_DEVICE();
  TextWorld w;
  ASSERT_NE(w.text->font, nullptr);
  // Left aligned: the text starts at the object's origin (the picture's centre) and runs on in
  // its reading direction, so all its ink lies right of the centre.
  w.text->SetText("W.");
  w.text->alignment = TextAnchor::MiddleLeft;
  Image front = w.ShootFrom(+1);
  Counts c = TextWorld::Count(front);
  EXPECT_GT(c.right, 150) << "the text, right of where it starts";
  EXPECT_EQ(c.left, 0) << "nothing left of where it starts";
  Counts back = TextWorld::Count(w.ShootFrom(-1));
  EXPECT_EQ(back.left + back.right, 0) << "single-sided";
  if (const char* dir = std::getenv("CUBBY_UI_SHOTS"))
    WritePng(std::string(dir) + "/text_mesh.png", front);
}

TEST(TextMeshRender, OutlineAndColourShowInThePicture) {
  REQUIRE_DEVICE();
  TextWorld w;
  w.text->SetText("3");
  w.text->color = Color::White();
  Counts plain = TextWorld::Count(w.ShootFrom(+1));
  EXPECT_GT(plain.left + plain.right, 150);
  EXPECT_EQ(plain.dark, 0);
  w.text->outlineWidth = 0.08f;
  w.text->outlineColor = Color::Black();
  Counts outlined = TextWorld::Count(w.ShootFrom(+1));
  EXPECT_GT(outlined.dark, 100) << "outline pixels";
  EXPECT_GT(outlined.left + outlined.right, 100) << "the fill stays on top of its outline";
  w.text->color = Color::Red();
  Counts red = TextWorld::Count(w.ShootFrom(+1));
  EXPECT_EQ(red.left + red.right, 0) << "no white left once the colour changed";
}

}  // namespace
}  // namespace cubby
