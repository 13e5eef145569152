// The brush square in normalised screen coordinates (its full size, and its cut to the screen),
// and painters and subjects set up wrongly: each says what is missing once, and nothing breaks.
#include <gtest/gtest.h>

#include "effects/painter/PaintUVSpaceShader.h"
#include "effects/painter/PaintedSubject.h"
#include "effects/painter/Painter.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace cubby::effects {
namespace {

// Checks the brush arithmetic on its own, then ticks small worlds whose set-up is incomplete. The
// arithmetic runs from a table of pointer, size and screen cases through BrushRects::For, with no
// world or device needed. The set-up tests note the running warning count, let the component
// start, and compare against that count plus one, so earlier tests' warnings do not matter.
struct BrushCase {
  const char* what;
  Vec2 pointer;
  float size;
  int width, height;
  Vec4 rect, clamp;
};

// rect holds the lower-left corner and then width and height; clamp holds the lower-left and
// upper-right corners. In the first case the brush starts at pixel (500 - 25, 250 - 25), so rect
// is 475/1000, 225/500, 50/1000, 50/500. In the last, the clamp's left side is raised to 0 while
// its right side stays at -0.125 + 0.05 = -0.075: right below left means nothing is covered.
const BrushCase kBrushCases[] = {
    {"default brush in the middle of a 1000 x 500 screen",
     {500, 250},
     50,
     1000,
     500,
     {0.475f, 0.45f, 0.05f, 0.1f},
     {0.475f, 0.45f, 0.525f, 0.55f}},
    {"past the lower-left corner: full size kept, clamp cut at 0",
     {10, 5},
     50,
     1000,
     500,
     {-0.015f, -0.04f, 0.05f, 0.1f},
     {0.0f, 0.0f, 0.035f, 0.06f}},
    {"past the upper-right corner: clamp cut at 1",
     {990, 495},
     50,
     1000,
     500,
     {0.965f, 0.94f, 0.05f, 0.1f},
     {0.965f, 0.94f, 1.0f, 1.0f}},
    {"wholly off the left edge: the clamp is empty",
     {-100, 250},
     50,
     1000,
     500,
     {-0.125f, 0.45f, 0.05f, 0.1f},
     {0.0f, 0.45f, -0.075f, 0.55f}},
};

TEST(PainterBrush, RectKeepsItsSizeWhileTheClampIsCutToTheScreen) {
  for (const BrushCase& c : kBrushCases) {
    SCOPED_TRACE(c.what);
    BrushRects b = BrushRects::For(c.pointer, c.size, c.width, c.height);
    EXPECT_NEAR(b.rect.x, c.rect.x, 1e-6f);
    EXPECT_NEAR(b.rect.y, c.rect.y, 1e-6f);
    EXPECT_NEAR(b.rect.z, c.rect.z, 1e-6f);
    EXPECT_NEAR(b.rect.w, c.rect.w, 1e-6f);
    EXPECT_NEAR(b.clamp.x, c.clamp.x, 1e-6f);
    EXPECT_NEAR(b.clamp.y, c.clamp.y, 1e-6f);
    EXPECT_NEAR(b.clamp.z, c.clamp.z, 1e-6f);
    EXPECT_NEAR(b.clamp.w, c.clamp.w, 1e-6f);
  }
}

TEST(PainterSetUp, APainterWithoutSubjectsWarnsOnceAndMakesNoCamera) {
  World world;
  world.CreateGameObject("Main Camera")->AddComponent<Camera>();
  GameObject* go = world.CreateGameObject("Painter");
  // Kept inactive until the material is set, so that the missing subjects are the one thing left
  // to warn about when it wakes.
  go->SetActive(false);
  auto* painter = go->AddComponent<Painter>();
  painter->uvSpaceMaterial = MakeUVSpaceMaterial();
  int warnings = Log::Count(LogLevel::Warning);
  go->SetActive(true);
  // Several frames, so a warning repeated on each tick would push the count past one.
  for (int i = 0; i < 3; ++i) world.Tick(0.02f);
  EXPECT_EQ(Log::Count(LogLevel::Warning), warnings + 1);
  EXPECT_EQ(painter->camera.Get(), nullptr);
  painter->PaintAt({10, 10});  // nothing to paint: no effect, no crash
}

TEST(PainterSetUp, ASubjectWithoutAMeshRendererWarnsAndHasNoMesh) {
  World world;
  auto* subject = world.CreateGameObject("Bare")->AddComponent<PaintedSubject>();
  // Read after the component is added, so the warning must come from the tick that follows.
  int warnings = Log::Count(LogLevel::Warning);
  world.Tick(0.02f);
  EXPECT_EQ(Log::Count(LogLevel::Warning), warnings + 1);
  EXPECT_EQ(subject->mesh, nullptr);
  // The paint texture is made even when there is no mesh to paint on.
  ASSERT_NE(subject->mainTexture, nullptr);
  EXPECT_EQ(subject->mainTexture->width(), 512);
}

}  // namespace
}  // namespace cubby::effects
