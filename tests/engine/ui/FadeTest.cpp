// Fade tweens on UI: images, texts and canvas groups are fadeable, and what they draw follows.
#include <gtest/gtest.h>

#include <functional>

#include "UiFixture.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGeometry.h"

namespace cubby {
namespace {

class FadeTest : public test::UiFixture {
 protected:
  // Runs the world for seconds in quarter-second frames.
  void Run(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += 0.25f) world.Tick(0.25f);
  }
};

TEST_F(FadeTest, FadeTweensDriveImagesTextsAndCanvasGroups) {
  struct Case {
    const char* what;
    // Makes the element under the canvas and returns it as a fade target.
    std::function<IFadeable*()> make;
  } cases[] = {
      {"image",
       [this]() -> IFadeable* {
         return Panel("Image", {0, 0}, {100, 100});
       }},
      {"text",
       [this]() -> IFadeable* {
         return Rect("Text", {0, 0}, {300, 100})->gameObject()->AddComponent<Text>();
       }},
      {"canvas group",
       [this]() -> IFadeable* {
         return Rect("Group", {0, 0}, {300, 300})->gameObject()->AddComponent<CanvasGroup>();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IFadeable* target = c.make();
    EXPECT_FLOAT_EQ(target->alpha(), 1.0f);
    Tweens::Fade(target, 0.2f, 1.0f).SetEase(Ease::Linear);
    Run(0.5f);
    EXPECT_NEAR(target->alpha(), 0.6f, 1e-4f);
    EXPECT_TRUE(Tweens::IsTweening(target));
    Run(0.75f);
    EXPECT_FLOAT_EQ(target->alpha(), 0.2f);
    EXPECT_FALSE(Tweens::IsTweening(target));
  }
}

TEST_F(FadeTest, WhatIsDrawnFollowsTheFadedAlpha) {
  UiImage* image = Panel("Image", {0, 0}, {100, 100});
  image->color = Color{1, 0, 0, 0.8f};
  image->SetAlpha(0.5f);
  EXPECT_EQ(image->color, (Color{1, 0, 0, 0.5f})) << "a graphic's alpha is its colour's";
  UiGeometry g;
  image->Populate(g, Mat4::Identity(), cubby::Rect{-50, -50, 100, 100}, 1.0f);
  ASSERT_FALSE(g.colors.empty());
  for (Color c : g.colors) EXPECT_FLOAT_EQ(c.a, 0.5f);

  RectTransform* panel = Rect("Group", {0, 0}, {300, 300});
  auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
  UiImage* child = Panel("Child", {0, 0}, {100, 100}, panel->transform());
  group->SetAlpha(0.25f);
  EXPECT_FLOAT_EQ(CanvasGroup::Effective(*child->gameObject()).alpha, 0.25f);
}

TEST_F(FadeTest, AlphaStaysWithinZeroAndOneAndDestroyedTargetsDropTheirFade) {
  UiImage* image = Panel("Image", {0, 0}, {100, 100});
  auto* group = Rect("Group", {0, 0}, {300, 300})->gameObject()->AddComponent<CanvasGroup>();
  for (IFadeable* target : {static_cast<IFadeable*>(image), static_cast<IFadeable*>(group)}) {
    target->SetAlpha(1.5f);
    EXPECT_FLOAT_EQ(target->alpha(), 1.0f);
    target->SetAlpha(-0.5f);
    EXPECT_FLOAT_EQ(target->alpha(), 0.0f);
  }
  // An overshooting ease cannot push the alpha out of range either; a destroyed target's fade is
  // dropped without writing to it.
  Tweens::Fade(image, 1.0f, 1.0f).SetEase(Ease::OutBack);
  Tweens::Fade(group, 1.0f, 1.0f);
  world.Destroy(group->gameObject());
  Run(0.5f);
  EXPECT_EQ(world.Service<TweenSystem>().ActiveCount(), 1) << "only the image's fade is left";
  for (int i = 0; i < 3; ++i) {
    Run(0.25f);
    EXPECT_LE(image->alpha(), 1.0f);
  }
  EXPECT_FLOAT_EQ(image->alpha(), 1.0f);
}

}  // namespace
}  // namespace cubby
