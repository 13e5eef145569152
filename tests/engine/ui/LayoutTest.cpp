// Layout maths: anchors, pivot, stretching, canvas scaling at several window sizes, hierarchy.
#include <cmath>

#include "UiFixture.h"

namespace cubby {
namespace {

using test::UiFixture;

// Checks where rectangles land, from the bare placement formula up to whole trees on a canvas. Two
// tests call the static placement and scale functions with plain numbers; the others build
// rectangles with the fixture and compare their canvas or screen rectangles, each side within a
// thousandth. Canvas rectangles are measured from the canvas's lower left corner, while the
// fixture places a new rectangle relative to the centre of its parent.
void ExpectRect(const cubby::Rect& a, const cubby::Rect& b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
  EXPECT_NEAR(a.width, b.width, 1e-3f) << what;
  EXPECT_NEAR(a.height, b.height, 1e-3f) << what;
}

TEST(RectPlacement, AnchorsPivotAndSizeDelta) {
  // Parent rectangle 400 x 200 with its pivot at its centre.
  const cubby::Rect parent{-200, -100, 400, 200};
  struct Case {
    const char* what;
    Vec2 aMin, aMax, pivot, pos, delta;
    // Measured from the parent's pivot, whereas the rectangle below is measured from the element's
    // own pivot. That is why moving an element changes this point and leaves its local rectangle
    // alone.
    Vec2 pivotInParent;
    cubby::Rect local;
  };
  // The size is the anchors' span plus the delta, and the pivot sits at its fraction of that span
  // plus the position. In the last case the span is 400, so the width is 400 - 40 = 360 and the
  // pivot's x is -200 + 10 = -190. A negative delta therefore insets a stretched element, and the
  // same delta on joined anchors would be its whole size.
  const Case cases[] = {
      {"centred fixed size",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {100, 50},
       {0, 0},
       {-50, -25, 100, 50}},
      {"centred, moved",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {30, -10},
       {100, 50},
       {30, -10},
       {-50, -25, 100, 50}},
      {"top-left corner, pivot top-left",
       {0, 1},
       {0, 1},
       {0, 1},
       {20, -20},
       {100, 50},
       {-180, 80},
       {0, -50, 100, 50}},
      {"bottom-right, pivot bottom-right",
       {1, 0},
       {1, 0},
       {1, 0},
       {0, 0},
       {80, 40},
       {200, -100},
       {-80, 0, 80, 40}},
      {"full stretch",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {0, 0},
       {0, 0},
       {-200, -100, 400, 200}},
      {"stretch with 10 inset",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-20, -20},
       {0, 0},
       {-190, -90, 380, 180}},
      {"top bar: stretch x, fixed height",
       {0, 1},
       {1, 1},
       {0.5f, 1},
       {0, 0},
       {0, 60},
       {0, 100},
       {-200, -60, 400, 60}},
      {"stretch x, pivot left, moved",
       {0, 0.5f},
       {1, 0.5f},
       {0, 0.5f},
       {10, 0},
       {-40, 30},
       {-190, 0},
       {0, -15, 360, 30}},
  };
  for (const Case& c : cases) {
    auto pl = RectTransform::Place(parent, c.aMin, c.aMax, c.pivot, c.pos, c.delta);
    EXPECT_NEAR(pl.pivotInParent.x, c.pivotInParent.x, 1e-3f) << c.what;
    EXPECT_NEAR(pl.pivotInParent.y, c.pivotInParent.y, 1e-3f) << c.what;
    ExpectRect(pl.local, c.local, c.what);
  }
}

TEST(CanvasScaling, ReferenceBlendedBetweenWidthAndHeight) {
  const Vec2 ref{1080, 1920};
  struct Case {
    Vec2 screen;
    float match;
    float scale;
  };
  // The scale is the width ratio to the power 1 - match times the height ratio to the power match.
  // For 2160 x 1920 the ratios are 2 and 1, so a match of 0.5 gives sqrt(2), about 1.414, rather
  // than the plain average of 1.5.
  const Case cases[] = {
      {{1080, 1920}, 0.5f, 1.0f},
      {{540, 960}, 0.5f, 0.5f},
      {{2160, 3840}, 0.0f, 2.0f},
      {{2160, 1920}, 0.0f, 2.0f},             // match width
      {{2160, 1920}, 1.0f, 1.0f},             // match height
      {{2160, 1920}, 0.5f, std::sqrt(2.0f)},  // halfway in log space
      {{1080, 2400}, 0.5f, std::sqrt(2400.0f / 1920.0f)},
      {{0, 0}, 0.5f, 1.0f},  // no screen yet: a safe 1
  };
  for (const Case& c : cases)
    EXPECT_NEAR(Canvas::ScaleFactorFor(c.screen, ref, c.match), c.scale, 1e-4f)
        << c.screen.x << "x" << c.screen.y << " match " << c.match;
}

class LayoutTest : public UiFixture {};

TEST_F(LayoutTest, ScreenRectsFollowTheWindowSize) {
  // The width of 0 is added to the anchors' span, so once the anchors stretch across x the bar is
  // as wide as its parent.
  RectTransform* bar = Rect("TopBar", {0, 0}, {0, 120});
  bar->SetAnchors({0, 1}, {1, 1});
  bar->pivot = {0.5f, 1};
  RectTransform* button = Rect("Button", {0, 200}, {400, 150});
  button->SetAnchors({0.5f, 0}, {0.5f, 0});

  struct Case {
    int w, h;
  };
  for (Case c :
       {Case{1080, 1920}, Case{540, 960}, Case{1440, 2560}, Case{1080, 2400}, Case{1920, 1080}}) {
    // No frame runs between the resize and the reads, so scale and rectangles must follow the new
    // size at once. At 540 x 960 the scale is 0.5: the bar is 60 px tall from y = 900, and the
    // button is 200 x 75 px with its corner at (170, 62.5).
    RenderCamera::SetScreenSize(c.w, c.h);
    float s = canvas->scaleFactor();
    std::string what = std::to_string(c.w) + "x" + std::to_string(c.h);
    // The bar spans the screen's width at its top, 120 canvas units tall.
    ExpectRect(bar->ScreenRect(), {0, c.h - 120 * s, float(c.w), 120 * s}, what + " bar");
    // The button keeps its canvas size, centred 200 units above the bottom edge.
    ExpectRect(button->ScreenRect(), {c.w * 0.5f - 200 * s, 200 * s - 75 * s, 400 * s, 150 * s},
               what + " button");
  }
}

TEST_F(LayoutTest, ChildrenLayOutInTheirParentsRectangle) {
  RectTransform* panel = Rect("Panel", {100, -300}, {600, 400});
  RectTransform* corner = Rect("Corner", {-10, -10}, {50, 50}, panel->transform());
  corner->SetAnchors({1, 1}, {1, 1});
  corner->pivot = {1, 1};
  // Panel centre on the canvas: (540 + 100, 960 - 300); its top-right corner is 300, 200 away.
  ExpectRect(corner->CanvasRect(), {640 + 300 - 10 - 50, 660 + 200 - 10 - 50, 50, 50}, "corner");
  // The corner hangs below the panel and not directly below the canvas, so the canvas has to be
  // found through its parents.
  EXPECT_EQ(corner->canvas(), canvas);
}

TEST_F(LayoutTest, RotationAndScaleTurnAboutThePivot) {
  RectTransform* needle = Rect("Needle", {0, 0}, {200, 20});
  needle->pivot = {0, 0.5f};
  needle->transform()->SetLocalEulerAngles({0, 0, 90});
  cubby::Rect r = needle->CanvasRect();
  // Turned a quarter about its left end at the canvas centre: now 20 wide and 200 tall.
  EXPECT_NEAR(r.width, 20, 1e-2f);
  EXPECT_NEAR(r.height, 200, 1e-2f);
  EXPECT_NEAR(r.center().x, 540, 1e-2f);
  // The absolute value accepts a turn either way; only the distance of the centre from the pivot,
  // half of the 200 length, is checked.
  EXPECT_NEAR(std::fabs(r.center().y - 960), 100, 1e-2f);

  needle->transform()->SetLocalEulerAngles({0, 0, 0});
  needle->transform()->SetLocalScale({2, 2, 1});
  ExpectRect(needle->CanvasRect(), {540, 940, 400, 40}, "scaled about the left end");
  // A scale of zero has no inverse, so the mapping must report failure even for a point exactly on
  // the pivot.
  needle->transform()->SetLocalScale({0, 0, 1});
  Vec2 local;
  EXPECT_FALSE(needle->ScreenPointToLocal({540, 960}, local))
      << "a collapsed rectangle maps nothing back";
}

TEST_F(LayoutTest, ScreenPointsMapBackIntoTheRectangle) {
  RenderCamera::SetScreenSize(540, 960);
  RectTransform* rt = Rect("Box", {100, 100}, {200, 100});
  struct Case {
    Vec2 canvasPos;
    bool inside;
  };
  // The box covers 0 to 200 across and 50 to 150 up, measured from the canvas centre. Its lower
  // left corner (0, 50) counts as inside. The near misses are one unit out, only half a pixel at
  // this scale.
  for (Case c : {Case{{100, 100}, true}, Case{{199, 149}, true}, Case{{201, 100}, false},
                 Case{{100, 151}, false}, Case{{0, 50}, true}, Case{{-1, 50}, false}}) {
    EXPECT_EQ(rt->ContainsScreenPoint(Screen(c.canvasPos)), c.inside)
        << c.canvasPos.x << ", " << c.canvasPos.y;
  }
}

}  // namespace
}  // namespace cubby
