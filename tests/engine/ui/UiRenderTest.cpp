// The UI pass drawn in GL: shapes, fills and Chinese text read back from the screen.
#include "../render/RenderTestContext.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"

#include "UiFixture.h"

namespace cubby {
namespace {

class UiRenderTest : public test::UiFixture {
 protected:
  UiRenderTest() : UiFixture(270, 480) {}
  // Renders the world's UI into a fresh target cleared to background and reads it back.
  Image Draw(Color background = Color{0.1f, 0.3f, 0.5f, 1}) {
    auto target = RenderTexture::Create(270, 480, 0, RenderTextureFormat::ARGB32);
    GraphicsDevice* d = test::Device();
    RenderCamera::SetScreenSize(270, 480);  // opening the test window sets its own size
    d->SetRenderTarget(target);
    d->Clear(true, true, background);
    world.Service<UiSystem>().Render();
    Image img = d->ReadPixels();
    d->SetRenderTarget(nullptr);
    return img;
  }
  Color At(const Image& img, Vec2 canvasPos) {
    Vec2 s = Screen(canvasPos);
    return img.GetPixel(int(s.x), int(s.y));
  }
};

TEST_F(UiRenderTest, RoundedShapesAndFillsAreDrawnWhereTheyAre) {
  REQUIRE_DEVICE();
  UiImage* box = Panel("Box", {-250, 500}, {400, 300});
  box->shape = ImageShape::RoundedRect;
  box->cornerRadius = 100;
  box->color = Color::Hex(0xFFC629);
  UiImage* bar = Panel("Bar", {0, -300}, {800, 100});
  bar->color = Color::Red();
  bar->fillMethod = FillMethod::Horizontal;
  bar->SetFillAmount(0.25f);
  UiImage* ring = Panel("Ring", {250, 500}, {300, 300});
  ring->shape = ImageShape::Circle;
  ring->color = Color::Green();
  ring->fillMethod = FillMethod::Radial360;
  ring->fillOrigin = FillOrigin::Top;
  ring->SetFillAmount(0.5f);  // clockwise from the top: the right half

  Image img = Draw();
  ASSERT_FALSE(img.empty());
  const Color bg{0.1f, 0.3f, 0.5f};
  struct Case {
    const char* what;
    Vec2 at;
    Color expected;
  };
  const Case cases[] = {
      {"box centre", {-250, 500}, Color::Hex(0xFFC629)},
      {"box edge middle", {-250 + 190, 500}, Color::Hex(0xFFC629)},
      {"box corner is rounded off", {-250 - 195, 500 + 145}, bg},
      {"filled quarter of the bar", {-300, -300}, Color::Red()},
      {"unfilled part of the bar", {100, -300}, bg},
      {"right half of the ring", {250 + 80, 500}, Color::Green()},
      {"left half of the ring", {250 - 80, 500}, bg},
      {"outside the circle (square corner)", {250 + 140, 500 + 140}, bg},
  };
  for (const Case& c : cases) {
    Color got = At(img, c.at);
    EXPECT_TRUE(test::Near(got, c.expected, 0.06f)) << c.what << ": " << test::Describe(got);
  }
}

TEST_F(UiRenderTest, ChineseTextPutsGlyphPixelsInItsRectangle) {
  REQUIRE_DEVICE();
  ASSERT_NE(Font::Default(), nullptr);
  RectTransform* rt = Rect("Label", {0, 0}, {1000, 300});
  auto* text = rt->gameObject()->AddComponent<Text>();
  text->SetText("关卡 12");
  text->fontSize = 200;
  text->color = Color::White();
  text->outlineWidth = 12;
  text->outlineColor = Color::Black();

  Image img = Draw(Color{0.1f, 0.3f, 0.5f, 1});
  ASSERT_FALSE(img.empty());
  cubby::Rect screen = rt->ScreenRect();
  int white = 0, dark = 0, outside = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      Color c = img.GetPixel(x, y);
      bool inRect = screen.Contains({float(x), float(y)});
      bool isWhite = c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
      bool isDark = c.r < 0.08f && c.g < 0.08f && c.b < 0.08f;
      if (inRect && isWhite) ++white;
      if (inRect && isDark) ++dark;
      if (!inRect && (isWhite || isDark)) ++outside;
    }
  EXPECT_GT(white, 200) << "glyph fill pixels";
  EXPECT_GT(dark, 100) << "outline pixels around the glyphs";
  EXPECT_EQ(outside, 0) << "nothing drawn outside the text's rectangle";

  if (const char* dir = std::getenv("CUBBY_UI_SHOTS")) WritePng(std::string(dir) + "/ui_text.png", img);
}

TEST_F(UiRenderTest, CanvasGroupAlphaFadesItsChildren) {
  REQUIRE_DEVICE();
  RectTransform* panel = Rect("Panel", {0, 0}, {600, 600});
  auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
  group->alpha = 0.5f;
  Panel("White", {0, 0}, {400, 400}, panel->transform())->color = Color::White();
  Image img = Draw(Color::Black());
  Color c = At(img, {0, 0});
  EXPECT_TRUE(test::Near(c, Color{0.5f, 0.5f, 0.5f}, 0.05f)) << test::Describe(c);
  group->alpha = 0;
  c = At(Draw(Color::Black()), {0, 0});
  EXPECT_TRUE(test::Near(c, Color::Black(), 0.02f)) << test::Describe(c);
}

}  // namespace
}  // namespace cubby
