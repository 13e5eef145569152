// The UI pass drawn in GL: shapes, fills and Chinese text read back from the screen.
#include <cstdlib>

#include "../render/RenderTestContext.h"
#include "UiFixture.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRenderer.h"

namespace cubby {
namespace {

// Draws UI elements through the real UI pass into an off-screen target and checks colours or pixel
// counts in the picture read back. Most tests place elements in canvas units with the fixture's
// helpers, call Draw, and look points up through At. The screen is 270 by 480, a quarter of the
// fixture's default, so four canvas units make one pixel. Screen size and target size have to
// agree, since the canvas scale and At depend on the first and the picture on the second.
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
  // Canvas and image y both run upwards, so nothing is flipped, and fractions are cut off: {-250,
  // 500} gives ((-250 + 540) / 4, (500 + 960) / 4) = (72.5, 365), read at pixel (72, 365).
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
  // The bar spans x -400 to 400, so a quarter fill ends at -200: of the samples below, -300 is
  // filled and 100 is not.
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
  // The box's corner sample is 95 units from the corner arc's centre on both axes, about 134 away
  // against a radius of 100. The ring's is about 198 from the centre against 150.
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
  // At a quarter scale this is 50 pixels, with an outline of 3, in a rectangle 75 pixels high, so
  // the glyphs have room to stay inside it.
  text->fontSize = 200;
  text->color = Color::White();
  text->outlineWidth = 12;
  text->outlineColor = Color::Black();

  Image img = Draw(Color{0.1f, 0.3f, 0.5f, 1});
  ASSERT_FALSE(img.empty());
  // The namespace is needed because plain Rect here names the fixture's helper method, not the
  // type.
  cubby::Rect screen = rt->ScreenRect();
  int white = 0, dark = 0, outside = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      Color c = img.GetPixel(x, y);
      bool inRect = screen.Contains({float(x), float(y)});
      // All three channels must pass, so the background (0.1, 0.3, 0.5) is neither white nor dark,
      // and strongly blended edge pixels are left out of the counts too.
      bool isWhite = c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
      bool isDark = c.r < 0.08f && c.g < 0.08f && c.b < 0.08f;
      if (inRect && isWhite) ++white;
      if (inRect && isDark) ++dark;
      if (!inRect && (isWhite || isDark)) ++outside;
    }
  EXPECT_GT(white, 200) << "glyph fill pixels";
  EXPECT_GT(dark, 100) << "outline pixels around the glyphs";
  EXPECT_EQ(outside, 0) << "nothing drawn outside the text's rectangle";

  if (const char* dir = std::getenv("CUBBY_UI_SHOTS"))
    WritePng(std::string(dir) + "/ui_text.png", img);
}

TEST_F(UiRenderTest, CanvasGroupAlphaFadesItsChildren) {
  REQUIRE_DEVICE();
  RectTransform* panel = Rect("Panel", {0, 0}, {600, 600});
  auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
  // The group's alpha reaches the child, whose own colour stays opaque: white at half opacity over
  // black gives 0.5 * 1 + 0.5 * 0 = 0.5 in each channel.
  group->SetAlpha(0.5f);
  Panel("White", {0, 0}, {400, 400}, panel->transform())->color = Color::White();
  Image img = Draw(Color::Black());
  Color c = At(img, {0, 0});
  EXPECT_TRUE(test::Near(c, Color{0.5f, 0.5f, 0.5f}, 0.05f)) << test::Describe(c);
  group->SetAlpha(0);
  c = At(Draw(Color::Black()), {0, 0});
  EXPECT_TRUE(test::Near(c, Color::Black(), 0.02f)) << test::Describe(c);
}

}  // namespace
}  // namespace cubby

namespace cubby {
namespace {

// A start-screen-like composition: checks the pieces land where laid out, and (with
// CUBBY_UI_SHOTS set to a folder) writes the picture for a look by eye.
TEST_F(UiRenderTest, ScreenComposition) {
  REQUIRE_DEVICE();
  // The zero position and size only hold until Stretch ties the label to its parent's edges, so a
  // caption follows whatever it is put on.
  auto label = [&](Transform* parent, const char* s, float size, Color c, float outline) {
    RectTransform* rt = Rect("Label", {0, 0}, {0, 0}, parent);
    rt->Stretch();
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->SetText(s);
    t->fontSize = size;
    t->color = c;
    t->outlineWidth = outline;
    t->outlineColor = Color::Hex(0x2B2350);
    t->shadowOffset = {0, -outline};
    t->shadowColor = Color{0, 0, 0, 0.35f};
    return t;
  };
  auto button = [&](const char* name, Vec2 pos, Color c, const char* caption) {
    // Static because the click listener keeps this pointer after the lambda returns. Both buttons
    // share the counter, and the test doesn't read it.
    static int clicks = 0;
    Button* b = MakeButton(name, pos, {620, 190}, &clicks);
    auto* img = b->gameObject()->GetComponent<UiImage>();
    img->shape = ImageShape::RoundedRect;
    img->cornerRadius = 95;
    img->color = c;
    img->outlineWidth = 8;
    img->outlineColor = Color::Hex(0x2B2350);
    img->shadowOffset = {0, -18};
    img->shadowColor = Color::Hex(0x2B2350);
    label(b->transform(), caption, 96, Color::White(), 9);
    return b;
  };
  UiImage* top = Panel("TopBar", {0, 0}, {0, 180});
  // The anchors span the whole top edge, so the width of 0 adds nothing to the parent's width, and
  // the top pivot makes the bar hang down from that edge.
  top->rectTransform()->SetAnchors({0, 1}, {1, 1});
  top->rectTransform()->pivot = {0.5f, 1};
  top->color = Color{0, 0, 0, 0.25f};
  label(top->transform(), "关卡 12", 84, Color::White(), 8);
  UiImage* coins = Panel("Coins", {-40, -40}, {260, 90}, top->transform());
  coins->rectTransform()->SetAnchors({1, 0.5f}, {1, 0.5f});
  coins->rectTransform()->pivot = {1, 0.5f};
  coins->rectTransform()->anchoredPosition = {-30, 0};
  coins->shape = ImageShape::RoundedRect;
  coins->cornerRadius = 45;
  coins->color = Color{0, 0, 0, 0.35f};
  label(coins->transform(), "1250", 56, Color::Hex(0xFFD23F), 5);

  UiImage* bar = Panel("TimeBarBack", {0, 600}, {800, 60});
  bar->shape = ImageShape::RoundedRect;
  bar->cornerRadius = 30;
  bar->color = Color{0, 0, 0, 0.35f};
  UiImage* fill = Panel("TimeBar", {0, 0}, {0, 0}, bar->transform());
  // Inset by 6 on each side, hence the corner radius of 24 below: the bar's 30 less 6, which keeps
  // the two curves parallel.
  fill->rectTransform()->Stretch(6);
  fill->shape = ImageShape::RoundedRect;
  fill->cornerRadius = 24;
  fill->color = Color::Hex(0x5CE07A);
  fill->fillMethod = FillMethod::Horizontal;
  // The fill area is 800 - 2 * 6 = 788 wide, from -394 to 394, so 0.65 of it ends near x = 118,
  // between the samples at -300 and 300.
  fill->SetFillAmount(0.65f);

  UiImage* ring = Panel("Ring", {0, 250}, {260, 260});
  ring->shape = ImageShape::Circle;
  ring->color = Color::Hex(0xFF5D8F);
  ring->outlineWidth = 8;
  ring->outlineColor = Color::Hex(0x2B2350);
  ring->fillMethod = FillMethod::Radial360;
  ring->fillOrigin = FillOrigin::Top;
  ring->SetFillAmount(0.7f);
  label(ring->transform(), "7", 140, Color::White(), 10);

  Button* hide = button("Hide", {0, -250}, Color::Hex(0x3FA9F5), "躲藏");
  button("Seek", {0, -520}, Color::Hex(0xFF8A3D), "寻找");

  RenderCamera::SetScreenSize(540, 960);
  // Draw's steps written out for a picture twice as large each way. The screen size must stay at
  // 540 by 960 until the last Screen call, which relies on the scale of 0.5.
  auto target = RenderTexture::Create(540, 960, 0, RenderTextureFormat::ARGB32);
  GraphicsDevice* d = test::Device();
  RenderCamera::SetScreenSize(540, 960);
  d->SetRenderTarget(target);
  d->Clear(true, true, Color::Hex(0x7FC8E8));
  world.Service<UiSystem>().Render();
  Image img = d->ReadPixels();
  d->SetRenderTarget(nullptr);
  ASSERT_FALSE(img.empty());

  // The hide button's colour just inside its left end, clear of the caption.
  Vec2 p = Screen({-260, -250});
  // The button starts at x = -310, so the sample lies 50 units in, well past the outline of 8. It
  // lands on pixel ((-260 + 540) / 2, (-250 + 960) / 2) = (140, 355).
  Color c = img.GetPixel(int(p.x), int(p.y));
  EXPECT_TRUE(test::Near(c, Color::Hex(0x3FA9F5), 0.06f)) << test::Describe(c);
  EXPECT_NE(hide, nullptr);
  // The time bar is filled from the left only.
  Vec2 filled = Screen({-300, 600}), empty = Screen({300, 600});
  EXPECT_TRUE(test::Near(img.GetPixel(int(filled.x), int(filled.y)), Color::Hex(0x5CE07A), 0.06f));
  // Under EXPECT_FALSE the wider tolerance is the stricter one: a pixel that merely resembles the
  // fill's green fails too.
  EXPECT_FALSE(test::Near(img.GetPixel(int(empty.x), int(empty.y)), Color::Hex(0x5CE07A), 0.2f));
  if (const char* dir = std::getenv("CUBBY_UI_SHOTS"))
    WritePng(std::string(dir) + "/ui_screen.png", img);
}

}  // namespace
}  // namespace cubby

namespace cubby {
namespace {

using test::Quadrants;

TEST_F(UiRenderTest, APictureFillsItsShapeUprightClippedCutByFillsAndTinted) {
  REQUIRE_DEVICE();
  UiImage* round = Panel("Round", {-250, 400}, {400, 400});
  round->shape = ImageShape::Circle;
  round->sprite = Quadrants();
  UiImage* half = Panel("Half", {250, 400}, {400, 400});
  half->sprite = round->sprite;
  half->fillMethod = FillMethod::Horizontal;
  half->SetFillAmount(0.5f);
  UiImage* tinted = Panel("Tinted", {0, -400}, {400, 400});
  tinted->sprite = round->sprite;
  // The tint multiplies the picture channel by channel: white becomes (1, 1, 0) and blue (0, 0, 1)
  // becomes black, as the last two cases expect.
  tinted->color = Color{1, 1, 0, 1};

  Image img = Draw();
  const Color bg{0.1f, 0.3f, 0.5f};
  struct Case {
    const char* what;
    Vec2 at;
    Color expected;
  };
  // The circle's quarter samples lie about 141 units from its centre, inside the radius of 200;
  // the corner sample is about 269 away.
  const Case cases[] = {
      {"circle, bottom-left quarter", {-350, 300}, Color::Red()},
      {"circle, bottom-right quarter", {-150, 300}, Color::Blue()},
      {"circle, top-left quarter", {-350, 500}, Color::Green()},
      {"circle, top-right quarter", {-150, 500}, Color::White()},
      {"outside the circle (square corner)", {-250 - 190, 400 - 190}, bg},
      {"half fill keeps the left of the picture", {150, 300}, Color::Red()},
      {"half fill cuts the right", {350, 300}, bg},
      {"tinted white", {100, -300}, Color{1, 1, 0}},
      {"tinted blue", {100, -500}, Color::Black()},
  };
  for (const Case& c : cases) {
    Color got = At(img, c.at);
    EXPECT_TRUE(test::Near(got, c.expected, 0.06f)) << c.what << ": " << test::Describe(got);
  }
}

TEST_F(UiRenderTest, AGraphicsOwnMaterialDrawsThatGraphicOnlyAndReadsItsProperties) {
  REQUIRE_DEVICE();
  // This main takes its colour from _Tint and only the alpha from CubbyUiColor, so the shape's
  // coverage still decides where the graphic shows.
  auto shader = Shader::Create(
      "Test/UI Tint", UiRenderer::VertexBody(),
      std::string(UiRenderer::FragmentLibrary()) +
          "uniform vec4 _Tint;\nvoid main() { o_color = vec4(_Tint.rgb, CubbyUiColor().a); }\n");
  auto material = UiRenderer::CreateMaterial(shader, "tint");
  material->SetColor("_Tint", Color::Green());
  UiImage* before = Panel("Before", {-300, 0}, {200, 200});
  before->color = Color::Red();
  UiImage* own = Panel("Own", {0, 0}, {300, 300});
  own->shape = ImageShape::Circle;
  own->material = material;
  UiImage* after = Panel("After", {300, 0}, {200, 200});
  after->color = Color::Red();

  Image img = Draw();
  EXPECT_TRUE(test::Near(At(img, {-300, 0}), Color::Red())) << "default look before";
  EXPECT_TRUE(test::Near(At(img, {0, 0}), Color::Green())) << "its own shader";
  EXPECT_TRUE(test::Near(At(img, {140, 140}), Color{0.1f, 0.3f, 0.5f}))
      << "the library's coverage still clips the circle";
  EXPECT_TRUE(test::Near(At(img, {300, 0}), Color::Red())) << "default look after";
  // Only the material changes between the two pictures, so the blue must come from its property as
  // read by the second render.
  material->SetColor("_Tint", Color::Blue());
  EXPECT_TRUE(test::Near(At(Draw(), {0, 0}), Color::Blue())) << "a property change shows";
}

}  // namespace
}  // namespace cubby
