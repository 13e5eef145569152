// The in-level screen and the start panel drawn in GL: the time bar, a caught hider's icon, the
// countdown number, the seeker's pointer and the listening mark land where the layout puts them.
// With CUBBY_SAVE_RENDERS set to a folder, the pictures are also written there as PNG files.
#include <cstdlib>
#include <string>

#include "engine/render/RenderTexture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/render/RenderTestContext.h"
#include "tests/ui/screens/ScreenFixture.h"

namespace cubby::ui {
namespace {

constexpr int kW = 540, kH = 960;
const Color kBackground = Color::Hex(0x9FD8CB);

class ScreensRenderTest : public ScreenFixture {
 protected:
  Image Draw(const char* name) {
    auto target = RenderTexture::Create(kW, kH, 0, RenderTextureFormat::ARGB32);
    GraphicsDevice* d = test::Device();
    RenderCamera::SetScreenSize(kW, kH);
    d->SetRenderTarget(target);
    d->Clear(true, true, kBackground);
    world.Service<UiSystem>().Render();
    Image img = d->ReadPixels();
    d->SetRenderTarget(nullptr);
    if (const char* dir = std::getenv("CUBBY_SAVE_RENDERS"))
      WritePng(std::string(dir) + "/" + name + ".png", img);
    return img;
  }
  // The pixel at the centre of a UI element.
  static Color Centre(const Image& img, const RectTransform& rt) {
    const Vec2 c = rt.ScreenRect().center();
    return img.GetPixel(static_cast<int>(c.x), static_cast<int>(c.y));
  }
};

TEST_F(ScreensRenderTest, PlayScreenDuringALevel) {
  REQUIRE_DEVICE();
  start->Close();
  view->OnGameStart(core::GameMode::Hide, 60.0f);
  view->OnStartCountdown();
  view->OnFinishCountdown();
  view->SetMinCaught(6);
  view->SetTime(46.0f);
  view->SetCount(1, true);
  view->SetCount(2, true);
  SeekerAtViewport(0.5f, 0.5f);
  world.Tick(0.02f);
  SeekerAtViewport(1.3f, 0.8f);
  world.Tick(0.02f);
  RenderCamera::SetScreenSize(kW, kH);
  Image img = Draw("play_screen");
  ASSERT_FALSE(img.empty());

  const Rect fill = view->imageTimeProgress->rectTransform()->ScreenRect();
  const Color barStart =
      img.GetPixel(static_cast<int>(fill.x + 8), static_cast<int>(fill.center().y));
  const Color barEnd =
      img.GetPixel(static_cast<int>(fill.x + fill.width - 8), static_cast<int>(fill.center().y));
  EXPECT_TRUE(test::Near(barStart, Color::White(), 0.06f)) << test::Describe(barStart);
  EXPECT_FALSE(test::Near(barEnd, Color::White(), 0.2f)) << "a quarter of the time is gone";

  // The icons' centres lie between the eyes: the caught ones are yellow, the others are not.
  auto iconColour = [&](int i) {
    return Centre(img, *view->imagesCount[static_cast<size_t>(i)]->rectTransform());
  };
  EXPECT_TRUE(test::Near(iconColour(1), PlayView::kYellow, 0.08f)) << test::Describe(iconColour(1));
  EXPECT_FALSE(test::Near(iconColour(3), PlayView::kYellow, 0.2f)) << test::Describe(iconColour(3));

  // The pointer's tip (its pivot) touches the right edge and its badge is drawn inside.
  const RectTransform& pointer = *view->rectTransformSeekerPointer;
  const Vec3 tip = pointer.LocalToScreen().MultiplyPoint3x4({0, 0, 0});
  EXPECT_NEAR(tip.x, static_cast<float>(kW), 0.5f);
  const Vec3 badge = pointer.LocalToScreen().MultiplyPoint3x4({-125, 0, 0});
  const Color badgeColour = img.GetPixel(static_cast<int>(badge.x), static_cast<int>(badge.y));
  EXPECT_LT(badge.x, kW - 30.0f);
  EXPECT_FALSE(test::Near(badgeColour, kBackground, 0.1f)) << test::Describe(badgeColour);
}

TEST_F(ScreensRenderTest, CountdownAndListeningMark) {
  REQUIRE_DEVICE();
  start->Close();
  view->OnGameStart(core::GameMode::Seek, 60.0f);
  view->OnStartCountdown();
  view->SetCoutdownTime(3, false);
  hearing = true;
  SeekerAtViewport(0.3f, 0.15f);
  world.Tick(0.02f);
  RenderCamera::SetScreenSize(kW, kH);
  Image img = Draw("countdown");
  ASSERT_FALSE(img.empty());
  // The number is gold over its disc: some gold pixels in the number's rectangle.
  const Rect number = view->textCountdown->rectTransform()->ScreenRect();
  int gold = 0;
  for (int y = static_cast<int>(number.y); y < number.y + number.height; y += 3)
    for (int x = static_cast<int>(number.x); x < number.x + number.width; x += 3)
      gold += test::Near(img.GetPixel(x, y), Color::Hex(0xFFC629), 0.08f) ? 1 : 0;
  EXPECT_GT(gold, 100);
  // The listening bubble is white at its centre.
  const Transform* bubble = view->rectTransformSeekerHear->transform()->Find("Bubble");
  ASSERT_NE(bubble, nullptr);
  const Color mark = Centre(img, *bubble->gameObject()->GetComponent<RectTransform>());
  EXPECT_FALSE(test::Near(mark, kBackground, 0.1f)) << test::Describe(mark);
}

TEST_F(ScreensRenderTest, StartPanel) {
  REQUIRE_DEVICE();
  view->gameObject()->SetActive(false);
  start->SetLevel(7);
  start->SetCoin(1250);
  RenderCamera::SetScreenSize(kW, kH);
  Image img = Draw("start_panel");
  ASSERT_FALSE(img.empty());
  const Transform* banner = start->inactiveOnPlayGame->transform()->Find("LevelBanner");
  ASSERT_NE(banner, nullptr);
  const Rect r = banner->gameObject()->GetComponent<RectTransform>()->ScreenRect();
  // Dark glyph pixels of "关卡 7" on the white banner.
  int ink = 0;
  for (int y = static_cast<int>(r.y); y < r.y + r.height; y += 2)
    for (int x = static_cast<int>(r.x); x < r.x + r.width; x += 2)
      ink += img.GetPixel(x, y).r < 0.4f ? 1 : 0;
  EXPECT_GT(ink, 50);
}

}  // namespace
}  // namespace cubby::ui
