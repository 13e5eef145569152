// The in-level screen: the time text and bar with the last-ten-seconds warning, the hider icons,
// the countdown and its pop, the seeker's edge pointer and the listening mark.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "tests/ui/screens/ScreenFixture.h"

namespace cubby::ui {
namespace {

using core::GameMode;
using PlayViewTest = ScreenFixture;

// Checks the in-level view in two ways: setters such as SetTime and SetCount are read back
// straight after the call, while the pointer, the listening mark and the countdown pop need a
// world tick to move on. Most tests call OnGameStart first, which sets the mode and the full time
// that the bar is measured against. For the tracking tests the seeker is placed at a viewport
// point, the world is ticked once, and the view's rectangles are read. Colours are compared
// channel by channel within 1e-6, so float rounding does not count as a change.
bool Same(Color a, Color b) {
  return std::fabs(a.r - b.r) < 1e-6f && std::fabs(a.g - b.g) < 1e-6f &&
         std::fabs(a.b - b.b) < 1e-6f && std::fabs(a.a - b.a) < 1e-6f;
}

TEST_F(PlayViewTest, TimeTextIsRewrittenOnlyWhenTheWholeSecondChanges) {
  // The 60 seconds given here are the bar's full length, so 45.1 seconds left fills 45.1 / 60 of
  // it.
  view->OnGameStart(GameMode::Hide, 60.0f);
  struct Step {
    float time;
    // Seconds are cut down and not rounded, so 45.9 reads 0:45. They are not carried into minutes
    // either: 75 reads 0:75.
    const char* text;
  } steps[] = {
      {46.2f, "0:46"}, {45.9f, "0:45"}, {75.0f, "0:75"},
      {10.0f, "0:10"}, {7.3f, "0:07"},  {0.0f, "0:00"},
  };
  for (const Step& s : steps) {
    view->SetTime(s.time);
    EXPECT_EQ(view->textTime->text(), s.text) << s.time;
  }
  view->SetTime(45.9f);
  // A foreign text put into the label makes a rewrite visible: if SetTime wrote the same second
  // again, the marker would be gone.
  view->textTime->SetText("marker");
  view->SetTime(45.1f);
  EXPECT_EQ(view->textTime->text(), "marker") << "45.1 after 45.9: the same second, no rewrite";
  EXPECT_NEAR(view->imageTimeProgress->fillAmount(), 45.1f / 60.0f, 1e-6f)
      << "the bar follows every call";
  // More time than the level started with: 90 / 60 = 1.5, which must end up as a full bar.
  view->SetTime(90.0f);
  EXPECT_EQ(view->imageTimeProgress->fillAmount(), 1.0f) << "the image clamps the fill";
}

TEST_F(PlayViewTest, TheLastTenSecondsWarnOnceAndColourTheTimeByMode) {
  struct Case {
    GameMode mode;
    Color warn;
  } cases[] = {{GameMode::Seek, PlayView::kRed}, {GameMode::Hide, PlayView::kGreen}};
  for (const Case& c : cases) {
    view->OnGameStart(c.mode, 30.0f);
    // In the second case this also proves that a new start takes back the warning colour left by
    // the first.
    EXPECT_TRUE(Same(view->textTime->color, PlayView::kWhite));
    EXPECT_TRUE(Same(view->imageTimeProgress->color, PlayView::kWhite));
    // 10.2 is still whole second 10, so no warning yet; 9.8 is second 9 and sets it off.
    view->SetTime(10.2f);
    EXPECT_FALSE(view->audioSource10s->isPlaying());
    view->SetTime(9.8f);
    EXPECT_EQ(view->textTime->text(), "0:09");
    EXPECT_TRUE(view->audioSource10s->isPlaying());
    EXPECT_TRUE(Same(view->textTime->color, c.warn));
    EXPECT_TRUE(Same(view->imageTimeProgress->color, c.warn));
    // Stopped by hand, so that a sound playing after the next SetTime could only come from a
    // second start.
    view->audioSource10s->Stop();
    view->SetTime(8.5f);
    EXPECT_FALSE(view->audioSource10s->isPlaying()) << "played once, at the step past ten";
    view->OnGameEnd();
  }
}

TEST_F(PlayViewTest, GameEndStopsTheWarningAndHidesTheBars) {
  view->OnGameStart(GameMode::Hide, 30.0f);
  // The countdown is run through to its end because that is what shows the top bar; otherwise the
  // check that it is hidden afterwards would prove nothing.
  view->OnStartCountdown();
  view->OnFinishCountdown();
  view->SetTime(12.0f);
  // Jumps from 12 to 9 without a call at 10: the warning has to start even when a long frame skips
  // that second.
  view->SetTime(9.0f);
  ASSERT_TRUE(view->audioSource10s->isPlaying());
  view->OnGameEnd();
  EXPECT_FALSE(view->isPlaying);
  EXPECT_FALSE(view->audioSource10s->isPlaying());
  EXPECT_FALSE(view->topObject->activeSelf());
  // The countdown panel is the parent of its number, so the parent is what gets checked.
  EXPECT_FALSE(view->textCountdown->transform()->parent()->gameObject()->activeSelf());
  EXPECT_FALSE(Shown(view->rectTransformSeekerPointer));
  EXPECT_FALSE(Shown(view->rectTransformSeekerHear));
}

TEST_F(PlayViewTest, SetCountColoursOnlyTheCountedIcon) {
  ASSERT_EQ(view->imagesCount.size(), 6u);
  // Kept as the reference for "not coloured"; the lambda below turns the six icons into true or
  // false by comparing with it.
  const Color idle = view->colorCountDefault;
  ASSERT_TRUE(Same(view->imagesCount[0]->color, idle)) << "taken from the first icon";
  auto colours = [&] {
    std::vector<bool> coloured;
    for (auto& icon : view->imagesCount) coloured.push_back(!Same(icon->color, idle));
    return coloured;
  };
  view->OnGameStart(GameMode::Hide, 60.0f);
  // Counts start at 1, so count 3 colours the icon at index 2. Count 2 is left out on purpose to
  // show that lower icons are not filled in.
  view->SetCount(1, true);
  view->SetCount(3, true);
  EXPECT_EQ(colours(), (std::vector<bool>{true, false, true, false, false, false}))
      << "only the count-th icon changes";
  EXPECT_TRUE(Same(view->imagesCount[2]->color, PlayView::kYellow));
  view->SetCount(3, false);
  EXPECT_TRUE(Same(view->imagesCount[2]->color, idle));
  EXPECT_TRUE(Same(view->imagesCount[0]->color, PlayView::kYellow)) << "the others stay";
  view->SetCount(0, true);
  EXPECT_EQ(colours(), std::vector<bool>(6, false)) << "count 0 resets every icon";

  view->OnGameStart(GameMode::Seek, 60.0f);
  view->SetCount(6, true);
  EXPECT_TRUE(Same(view->imagesCount[5]->color, PlayView::kGreen));
  // With six icons, 7 and -1 lie outside the range and must neither colour an icon nor trigger the
  // reset that 0 does.
  view->SetCount(7, true);
  view->SetCount(-1, true);
  EXPECT_EQ(colours(), (std::vector<bool>{false, false, false, false, false, true}))
      << "counts beyond the icons change nothing";
}

TEST_F(PlayViewTest, SetMinCaughtMarksTheIconsAtAndBeyondTheCount) {
  auto marked = [&] {
    std::vector<bool> m;
    for (auto& icon : view->imagesCount)
      m.push_back(icon->transform()->parent()->GetChild(1)->gameObject()->activeSelf());
    return m;
  };
  // An icon is marked when its index is at least the count: with 4, indexes 4 and 5. So 6 marks
  // none and 0 marks all six.
  view->SetMinCaught(4);
  EXPECT_EQ(marked(), (std::vector<bool>{false, false, false, false, true, true}));
  view->SetMinCaught(6);
  EXPECT_EQ(marked(), std::vector<bool>(6, false));
  view->SetMinCaught(0);
  EXPECT_EQ(marked(), std::vector<bool>(6, true));
}

TEST_F(PlayViewTest, CountdownShowsItsPanelAndPopsTheNumber) {
  GameObject* panel = view->textCountdown->transform()->parent()->gameObject();
  EXPECT_FALSE(panel->activeSelf());
  view->OnStartCountdown();
  EXPECT_TRUE(panel->activeSelf());
  Transform* number = view->textCountdown->transform();
  view->SetCoutdownTime(3, true);
  EXPECT_EQ(view->textCountdown->text(), "3");
  // The number jumps to 1.5 in the call itself, before any tick, and then shrinks to 1.
  EXPECT_EQ(number->localScale(), (Vec3{1.5f, 1.5f, 1.5f}));
  // Half of the 0.35 second pop. Out-quad gives 1 - 0.5 x 0.5 = 0.75 of the way, so the scale is
  // 1.5 - 0.375 = 1.125.
  world.Tick(0.175f);
  EXPECT_NEAR(number->localScale().x, 1.5f - 0.5f * 0.75f, 1e-3f) << "out-quad at half time";
  // A new number before the pop ended pops again from the top.
  view->SetCoutdownTime(2, true);
  EXPECT_EQ(number->localScale(), (Vec3{1.5f, 1.5f, 1.5f}));
  // Two ticks make 0.4 seconds, past the end of the restarted pop.
  world.Tick(0.2f);
  world.Tick(0.2f);
  EXPECT_NEAR(number->localScale().x, 1.0f, 1e-4f);
  view->SetCoutdownTime(1, false);
  EXPECT_EQ(view->textCountdown->text(), "1");
  EXPECT_EQ(number->localScale(), (Vec3{1, 1, 1})) << "no pop without anim";
  // The top bar stays hidden during the whole countdown; finishing it swaps the panel for the bar.
  EXPECT_FALSE(view->topObject->activeSelf());
  view->OnFinishCountdown();
  EXPECT_TRUE(view->topObject->activeSelf());
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(PlayViewTest, PointerShowsOnlyAfterTheSeekerWasOnScreenAndLeft) {
  view->OnGameStart(GameMode::Hide, 60.0f);
  SeekerAtViewport(1.2f, 0.5f);
  world.Tick(0.02f);
  EXPECT_FALSE(Shown(view->rectTransformSeekerPointer)) << "never seen on screen yet";
  SeekerAtViewport(1.05f, 0.5f);
  world.Tick(0.02f);
  EXPECT_TRUE(view->seekerVisiblePrevious) << "1.05 lies inside the tenth beyond the edge";
  EXPECT_FALSE(Shown(view->rectTransformSeekerPointer));
  // The same place as at the start, but now the seeker has been seen, so leaving the screen brings
  // up the pointer.
  SeekerAtViewport(1.2f, 0.5f);
  world.Tick(0.02f);
  EXPECT_TRUE(Shown(view->rectTransformSeekerPointer));
  SeekerAtViewport(0.5f, 0.5f);
  world.Tick(0.02f);
  EXPECT_FALSE(Shown(view->rectTransformSeekerPointer)) << "back on screen";
  view->OnGameEnd();
  // The seeker was last on screen, so this move would show the pointer if the view still worked
  // per frame.
  SeekerAtViewport(1.2f, 0.5f);
  world.Tick(0.02f);
  EXPECT_FALSE(Shown(view->rectTransformSeekerPointer)) << "nothing per frame after the end";
}

TEST_F(PlayViewTest, PointerSitsOnTheEdgeTowardsTheSeeker) {
  // The expected positions below are worked out for a 1080 x 1920 canvas, so any other size stops
  // the test here.
  ASSERT_NEAR(view->canvasSize.x, 1080.0f, 1e-3f);
  ASSERT_NEAR(view->canvasSize.y, 1920.0f, 1e-3f);
  // Off screen the seeker is at least 0.6 viewport units from the centre, so the scale
  // 2 / (1 + 3 x distance) is always below its lower bound 0.75.
  struct Case {
    const char* what;
    Vec2 viewport;
    // The offset from the centre, c = (viewport - 0.5) x canvas size, is shrunk until it touches
    // an edge. For (0.3, -0.4), c is (-216, -1728); times 960 / 1728 that gives (-120, -960).
    Vec2 position;
    // The direction of c, counted anticlockwise from the right: straight up is 90, and (1188, 576)
    // gives 25.866.
    float angle;  // degrees, 0 to 360
  } cases[] = {
      {"right, level with the centre (c.y = 0): the side edge", {1.2f, 0.5f}, {540, 0}, 0},
      {"left", {-0.3f, 0.5f}, {-540, 0}, 180},
      {"above", {0.5f, 1.15f}, {0, 960}, 90},
      // c = (-216, -1728): steeper than the screen's diagonal, so the bottom edge.
      {"below and a little left", {0.3f, -0.4f}, {-120, -960}, 262.875f},
      // c = (1188, 576): flatter than the diagonal, so the right edge.
      {"far right and up", {1.6f, 0.8f}, {540, 261.818f}, 25.866f},
  };
  view->OnGameStart(GameMode::Seek, 60.0f);
  for (const Case& c : cases) {
    // The pointer shows only for a seeker that was on screen and left, so each case first brings
    // it back to the centre.
    SeekerAtViewport(0.5f, 0.5f);
    world.Tick(0.02f);
    SeekerAtViewport(c.viewport.x, c.viewport.y);
    world.Tick(0.02f);
    RectTransform& p = *view->rectTransformSeekerPointer;
    ASSERT_TRUE(Shown(view->rectTransformSeekerPointer)) << c.what;
    EXPECT_NEAR(p.anchoredPosition.x, c.position.x, 0.5f) << c.what;
    EXPECT_NEAR(p.anchoredPosition.y, c.position.y, 0.5f) << c.what;
    EXPECT_NEAR(p.transform()->localEulerAngles().z, c.angle, 0.05f) << c.what;
    EXPECT_NEAR(p.transform()->localScale().x, 0.75f, 1e-4f) << c.what;
    EXPECT_NEAR(p.transform()->localScale().y, 0.75f, 1e-4f) << c.what;
    EXPECT_EQ(p.transform()->localScale().z, 1.0f) << c.what;
  }
}

TEST_F(PlayViewTest, ListeningMarkFollowsTheSeekerWhileItHears) {
  view->OnGameStart(GameMode::Hide, 60.0f);
  SeekerAtViewport(0.5f, 0.5f);
  world.Tick(0.02f);
  EXPECT_FALSE(Shown(view->rectTransformSeekerHear));
  // The view asks for this on each tick, so the mark appears with the next frame and not at once.
  hearing = true;
  world.Tick(0.02f);
  EXPECT_TRUE(view->isSeekerHearing);
  ASSERT_TRUE(Shown(view->rectTransformSeekerHear));
  // The mark belongs 3.5 units above the seeker's position, so the expected place is projected
  // from that point with the same camera.
  const Vec3 above = camera->WorldToViewportPoint(seeker->position() + Vec3{0, 3.5f, 0});
  const Vec2 at = view->rectTransformSeekerHear->anchoredPosition;
  // Anchored positions count from the canvas centre while viewport points run from 0 to 1, hence
  // the 0.5 taken off before scaling.
  EXPECT_NEAR(at.x, (above.x - 0.5f) * 1080.0f, 0.01f);
  EXPECT_NEAR(at.y, (above.y - 0.5f) * 1920.0f, 0.01f);
  EXPECT_GT(at.y, 100.0f) << "above the seeker on the screen";
  hearing = false;
  world.Tick(0.02f);
  EXPECT_FALSE(view->isSeekerHearing);
  EXPECT_FALSE(Shown(view->rectTransformSeekerHear));
}

TEST_F(PlayViewTest, AMissingSeekerOrCameraSkipsTheFrame) {
  view->OnGameStart(GameMode::Hide, 60.0f);
  hearing = true;
  // hearing stays true, so nothing but the missing seeker can keep the mark hidden.
  world.Destroy(seeker->gameObject());
  world.Tick(0.02f);
  EXPECT_FALSE(Shown(view->rectTransformSeekerHear)) << "a destroyed seeker is not read";
  view->cameraGameplay = nullptr;
  GameObject* other = world.CreateGameObject("Seeker2");
  // A new seeker that always hears, with no camera: hearing alone decides whether the mark shows,
  // while the pointer needs a projected position and stays hidden.
  view->SetSeeker(other->transform(), [] { return true; });
  world.Tick(0.02f);
  EXPECT_TRUE(Shown(view->rectTransformSeekerHear)) << "shown; no camera to place it by";
  EXPECT_FALSE(Shown(view->rectTransformSeekerPointer));
}

}  // namespace
}  // namespace cubby::ui
