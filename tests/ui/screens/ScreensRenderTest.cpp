// The screens drawn in GL: on the in-level screen the time bar, a caught hider's icon, the
// countdown number, the seeker's pointer and the listening mark land where the layout puts them;
// the win, lose, rating and settings panels and the toast show their parts where they are laid
// out.
// With CUBBY_SAVE_RENDERS set to a folder, the pictures are also written there as PNG files.
#include <cstdlib>
#include <string>

#include "engine/platform/PreferenceStore.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/render/RenderTestContext.h"
#include "tests/ui/screens/PanelFixture.h"
#include "tests/ui/screens/ScreenFixture.h"
#include "ui/screens/SettingsView.h"

namespace cubby::ui {
namespace {

constexpr int kW = 540, kH = 960;
const Color kBackground = Color::Hex(0x9FD8CB);

// The world's UI drawn over the background into a kW x kH picture.
Image DrawUi(World& world, const char* name) {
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
Color Centre(const Image& img, const RectTransform& rt) {
  const Vec2 c = rt.ScreenRect().center();
  return img.GetPixel(static_cast<int>(c.x), static_cast<int>(c.y));
}

class ScreensRenderTest : public ScreenFixture {
 protected:
  Image Draw(const char* name) { return DrawUi(world, name); }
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

namespace cubby::ui {
namespace {

class PanelsRenderTest : public PanelFixture {
 protected:
  void SetUp() override {
    view->gameObject()->SetActive(false);
    start->Close();
  }
  Image Draw(const char* name) { return DrawUi(world, name); }
  RectTransform& Named(Transform* under, const char* path) {
    Transform* t = under->Find(path);
    EXPECT_NE(t, nullptr) << path;
    return *t->gameObject()->GetComponent<RectTransform>();
  }
  // How many pixels of a rectangle are near colour (every second pixel is looked at).
  static int Count(const Image& img, const Rect& r, Color colour, float tolerance) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < r.y + r.height; y += 2)
      for (int x = static_cast<int>(r.x); x < r.x + r.width; x += 2)
        n += test::Near(img.GetPixel(x, y), colour, tolerance) ? 1 : 0;
    return n;
  }
};

TEST_F(PanelsRenderTest, WinPanelShowsTheRewardsAndTheDialWithTheNeedleAtItsAngle) {
  REQUIRE_DEVICE();
  win->SetRewardHideMode(2, 5, 7, 17);
  win->Open();
  // A quarter of a swing: the needle leans far into the x2 sector on the left.
  Run(0.42f);
  Image img = Draw("win_panel");
  ASSERT_FALSE(img.empty());
  Transform* w = win->transform();
  // The total is drawn in gold on the white card.
  EXPECT_GT(
      Count(img, win->textTotalReward->rectTransform()->ScreenRect(), Color::Hex(0xFFC629), 0.1f),
      20);
  // The needle's tip lies over the x2 sector, left of the dial's centre.
  const RectTransform& needle = *win->rectTransformNeedle;
  const Vec3 foot = needle.LocalToScreen().MultiplyPoint3x4({0, 0, 0});
  const Vec3 tip = needle.LocalToScreen().MultiplyPoint3x4({0, 225, 0});
  EXPECT_LT(tip.x, foot.x - 40) << "leaning left";
  const Color tipColour = img.GetPixel(static_cast<int>(tip.x), static_cast<int>(tip.y));
  EXPECT_TRUE(test::Near(tipColour, Color::White(), 0.15f)) << test::Describe(tipColour);
  // Each sector shows its colour halfway along its arc.
  const RectTransform& dial = Named(w, "Spin/Dial");
  struct Probe {
    float deg;
    Color colour;
  } probes[] = {{70, Color::Hex(0x4DA3FF)},
                {-20, Color::Hex(0x4CD964)},
                {-60, Color::Hex(0xFF9F1C)},
                {-86, Color::Hex(0xFF5A6E)}};
  for (const Probe& p : probes) {
    const float a = p.deg * 0.01745329f;
    const Vec3 at =
        dial.LocalToScreen().MultiplyPoint3x4({-std::sin(a) * 245, std::cos(a) * 245, 0});
    const Color c = img.GetPixel(static_cast<int>(at.x), static_cast<int>(at.y));
    EXPECT_TRUE(test::Near(c, p.colour, 0.12f)) << p.deg << ": " << test::Describe(c);
  }
  // The three buttons are drawn (not the background) at their centres.
  for (const char* name : {"WinReplayButton", "NextButton", "Spin/SpinButton"}) {
    const Color c = Centre(img, Named(w, name));
    EXPECT_FALSE(test::Near(c, kBackground, 0.1f)) << name;
  }
}

TEST_F(PanelsRenderTest, LosePanelShowsTheModeMessageOneOfferAndItsButtons) {
  REQUIRE_DEVICE();
  Random seeded(3);
  lose->random = &seeded;
  lose->SetMode(core::GameMode::Hide);
  lose->Open();
  world.Tick(0.02f);
  Image img = Draw("lose_panel");
  ASSERT_FALSE(img.empty());
  int shown = 0;
  for (const Ref<GameObject>& b : lose->boosterButtons) {
    if (!b->activeSelf()) continue;
    ++shown;
    const Color face = Centre(img, *b->GetComponent<RectTransform>());
    EXPECT_FALSE(test::Near(face, kBackground, 0.1f)) << b->name();
  }
  EXPECT_EQ(shown, 1);
  // The buttons' faces, beside their labels.
  struct Face {
    const char* name;
    Color colour;
  };
  for (const Face& f :
       {Face{"SkipButton", Color::Hex(0x4CD964)}, Face{"LoseReplayButton", Color::Hex(0x7C8BA8)}}) {
    const Rect r = Named(lose->transform(), f.name).ScreenRect();
    const Color c =
        img.GetPixel(static_cast<int>(r.x + r.width * 0.14f), static_cast<int>(r.center().y));
    EXPECT_TRUE(test::Near(c, f.colour, 0.12f)) << f.name << ": " << test::Describe(c);
  }
  // White glyphs of the mode's message.
  EXPECT_GT(Count(img, lose->objectModeHide->GetComponent<RectTransform>()->ScreenRect(),
                  Color::White(), 0.1f),
            30);
}

TEST_F(PanelsRenderTest, RatePromptShowsLitAndUnlitStars) {
  REQUIRE_DEVICE();
  rate->Open();
  Run(0.6f);  // faded and slid in
  rate->SelectStar(3);
  world.Tick(0.02f);
  Image img = Draw("rate_prompt");
  ASSERT_FALSE(img.empty());
  for (int i = 0; i < 5; ++i) {
    const RectTransform& star =
        Named(rate->main->transform(), ("Star" + std::to_string(i + 1)).c_str());
    const Color c = Centre(img, star);
    const Color want = i < 3 ? Color::Hex(0xFFC629) : Color::Hex(0xD9D6E4);
    EXPECT_TRUE(test::Near(c, want, 0.1f)) << "star " << i + 1 << ": " << test::Describe(c);
  }
}

TEST_F(PanelsRenderTest, SettingsPanelShowsTheVolumeBarsAndTheChosenRate) {
  REQUIRE_DEVICE();
  world.Provide<PreferenceStore>(std::make_unique<PreferenceStore>(folder.path()));
  SettingsView* settings = Screens::BuildSettingsView(world, canvas->transform());
  Screens::BuildSettingsButton(world, *start, *settings);
  start->Open();
  world.Tick(0.02f);
  Image startImage = Draw("start_panel_settings_button");
  ASSERT_FALSE(startImage.empty());
  const Rect button = Named(start->inactiveOnPlayGame->transform(), "SettingsButton").ScreenRect();
  // The button's face, left of its label, in the panels' purple.
  const Color face = startImage.GetPixel(static_cast<int>(button.x + button.width * 0.12f),
                                         static_cast<int>(button.center().y));
  EXPECT_TRUE(test::Near(face, Color::Hex(0x9B6BFF), 0.1f)) << test::Describe(face);

  start->Close();
  settings->SetMusic(70);
  settings->SetEffects(30);
  settings->SetFrameRate(30);
  settings->Open();
  world.Tick(0.02f);
  Image img = Draw("settings_panel");
  ASSERT_FALSE(img.empty());
  const Color gold = Color::Hex(0xFFC629), gray = Color::Hex(0xD9D6E4);
  struct Bar {
    const char* path;
    float level;
  };
  for (const Bar& bar : {Bar{"SettingsCard/MusicVolume/Track", 0.7f},
                         Bar{"SettingsCard/EffectsVolume/Track", 0.3f}}) {
    const Rect r = Named(settings->transform(), bar.path).ScreenRect();
    const int y = static_cast<int>(r.center().y);
    for (float at : {0.08f, bar.level - 0.08f, bar.level + 0.08f, 0.92f}) {
      const Color c = img.GetPixel(static_cast<int>(r.x + r.width * at), y);
      const Color want = at < bar.level ? gold : gray;
      EXPECT_TRUE(test::Near(c, want, 0.1f)) << bar.path << " at " << at << ": " << test::Describe(c);
    }
  }
  for (const char* name : {"FrameRate30", "FrameRate60"}) {
    const Rect r = Named(settings->transform(), (std::string("SettingsCard/") + name).c_str())
                       .ScreenRect();
    const Color c =
        img.GetPixel(static_cast<int>(r.x + r.width * 0.1f), static_cast<int>(r.center().y));
    const Color want = std::string(name) == "FrameRate30" ? Color::Hex(0x4CD964) : gray;
    EXPECT_TRUE(test::Near(c, want, 0.1f)) << name << ": " << test::Describe(c);
  }
}

TEST_F(PanelsRenderTest, ToastIsDrawnOverThePanelsThenGoes) {
  REQUIRE_DEVICE();
  lose->Open();
  world.Tick(0.02f);
  Image before = Draw("toast_before");
  ToastMessage::Show(world, kRewardedNotReady);
  Run(0.5f);
  Image shown = Draw("toast");
  ASSERT_FALSE(shown.empty());
  const Rect pill = toast->body->ScreenRect();
  const Color dark{0.12f, 0.11f, 0.16f, 1.0f};
  EXPECT_GT(Count(shown, pill, dark, 0.08f), Count(before, pill, dark, 0.08f) + 200)
      << "the dark pill over the panel";
  EXPECT_GT(Count(shown, pill, Color::White(), 0.1f), Count(before, pill, Color::White(), 0.1f))
      << "the message's glyphs";
  Run(2.0f);
  Image gone = Draw("toast_gone");
  EXPECT_EQ(Count(gone, pill, dark, 0.08f), Count(before, pill, dark, 0.08f));
}

}  // namespace
}  // namespace cubby::ui
