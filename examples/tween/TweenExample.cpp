// The tween module: the same move with five eases, caught half-way.
// Five boxes rise 4 m in 1 s, each with its own ease; the screenshot is taken at 0.5 s, so their
// heights show the eases' shapes (Linear half-way, OutBack already past the top, InQuad low).
// A thin bar marks the top. The last box also turns, and pulses twice with a yoyo loop: tweens
// of position, rotation and scale run side by side on one transform.
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"
#include "examples/common/Example.h"

using namespace cubby;

int main(int argc, char** argv) {
  examples::Example ex(argc, argv);
  ex.AddCamera({0, 2.5f, -11}, {0, 2.2f, 0}, Color::Hex(0xEEF2F7));
  ex.AddBox("Top", {0, 4.6f, 0.4f}, {6.6f, 0.05f, 0.05f}, Color::Hex(0x94A3B8));

  const Ease eases[] = {Ease::InQuad, Ease::Linear, Ease::OutQuad, Ease::OutBack, Ease::OutBounce};
  for (int i = 0; i < 5; ++i) {
    const float x = -2.6f + 1.3f * i;
    GameObject* box = ex.AddBox("Box" + std::to_string(i), {x, 0.3f, 0}, {0.8f, 0.6f, 0.8f},
                                Color::Lerp(Color::Hex(0x22C55E), Color::Hex(0x8B5CF6), i / 4.0f));
    Tweens::Move(box->transform(), {x, 4.3f, 0}, 1.0f).SetEase(eases[i]);
    if (i == 4) {
      Tweens::Rotate(box->transform(), Vec3{0, 45, 0}, 0.5f).SetEase(Ease::InOutSine);
      Tweens::Scale(box->transform(), 1.25f, 0.25f).SetLoops(2, LoopType::Yoyo);
    }
  }
  ex.RunFrames(15);  // 0.5 s at 30 frames a second
  return ex.Finish();
}
