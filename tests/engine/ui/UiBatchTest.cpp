// How the UI pass splits its triangles into draw batches by material and texture.
#include <gtest/gtest.h>

#include <vector>

#include "UiFixture.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiRenderer.h"

namespace cubby {
namespace {

// Checks how the geometry built for a frame is cut into draw batches. Each table case hangs its
// images under a canvas of its own, has UiSystem build the geometry and compares the batches with
// the expected materials and textures in order. It also follows the index ranges, which must run
// on without gaps to the end of the index list.
class UiBatchTest : public test::UiFixture {};

TEST_F(UiBatchTest, BatchesSplitWhereTheMaterialOrThePictureChanges) {
  auto m = UiRenderer::CreateMaterial(UiRenderer::UiShader(), "own");
  auto t = Texture2D::Solid(Color::Red());
  auto u = Texture2D::Solid(Color::Blue());
  struct Img {
    std::shared_ptr<Material> material;
    std::shared_ptr<Texture> sprite;
  };
  struct Batch {
    std::shared_ptr<Material> material;
    std::shared_ptr<Texture> texture;
  };
  struct Case {
    const char* what;
    std::vector<Img> images;  // in drawing order
    std::vector<Batch> batches;
  };
  // A missing picture doesn't split a batch by itself: in the fourth case the batch opened by the
  // plain shape takes t from the next image, while t followed by u needs two.
  const Case cases[] = {
      {"plain shapes share one batch", {{}, {}}, {{nullptr, nullptr}}},
      {"a material of its own between plain ones",
       {{}, {m, nullptr}, {}},
       {{nullptr, nullptr}, {m, nullptr}, {nullptr, nullptr}}},
      {"graphics sharing a material share a batch", {{m, nullptr}, {m, nullptr}}, {{m, nullptr}}},
      {"plain shapes take on the next picture", {{}, {nullptr, t}}, {{nullptr, t}}},
      {"two pictures", {{nullptr, t}, {nullptr, u}}, {{nullptr, t}, {nullptr, u}}},
      {"a picture with its own material, then a plain shape",
       {{m, t}, {}},
       {{m, t}, {nullptr, nullptr}}},
  };
  for (const Case& c : cases) {
    // A fresh canvas per case (the fixture's stays empty).
    GameObject* canvasObject = world.CreateGameObject("Canvas");
    canvasObject->AddComponent<Canvas>();
    for (const Img& i : c.images) {
      UiImage* img = Panel("Image", {0, 0}, {100, 100}, canvasObject->transform());
      img->material = i.material;
      img->sprite = i.sprite;
    }
    UiGeometry g;
    world.Service<UiSystem>().BuildGeometry(g);
    // Fatal, because the loop below indexes both lists with the same b.
    ASSERT_EQ(g.batches().size(), c.batches.size()) << c.what;
    uint32_t next = 0;
    for (size_t b = 0; b < c.batches.size(); ++b) {
      EXPECT_EQ(g.batches()[b].material, c.batches[b].material) << c.what << ", batch " << b;
      EXPECT_EQ(g.batches()[b].texture, c.batches[b].texture) << c.what << ", batch " << b;
      EXPECT_EQ(g.batches()[b].firstIndex, next) << c.what << ", batch " << b;
      EXPECT_GT(g.batches()[b].indexCount, 0u) << c.what << ", batch " << b;
      next += g.batches()[b].indexCount;
    }
    EXPECT_EQ(next, g.indices.size()) << c.what;
    // The cases share one world, so images left here would add to the next case's batches.
    world.Destroy(canvasObject);
  }
}

}  // namespace
}  // namespace cubby
