// The scene module: objects, components with a lifecycle, and a routine.
// A "Builder" component's routine stacks a box every 0.2 s of game time; each box carries a
// Spinner whose Update turns it. After 40 frames at 30 fps there are six boxes, each turned by
// how long it has existed.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Transform.h"
#include "examples/common/Example.h"

using namespace cubby;

// Turns its object about the vertical at degreesPerSecond, every frame.
class Spinner final : public Component {
 public:
  float degreesPerSecond = 90.0f;
  void Update() override { transform()->Rotate({0, degreesPerSecond * time().deltaTime, 0}); }
};

// Starts a routine when it starts; the routine adds one box per wait.
class Builder final : public Component {
 public:
  examples::Example* example = nullptr;
  void Start() override { StartRoutine(Stack()); }

 private:
  Routine Stack() {
    for (int i = 0; i < 6; ++i) {
      Color colour = Color::Lerp(Color::Hex(0xFF6B6B), Color::Hex(0x4D96FF), i / 5.0f);
      GameObject* box = example->AddBox("Box" + std::to_string(i), {0, 0.3f + 0.6f * i, 0},
                                        {1.6f - 0.2f * i, 0.5f, 1.6f - 0.2f * i}, colour);
      box->AddComponent<Spinner>();
      co_await WaitSeconds{0.2f};
    }
  }
};

int main(int argc, char** argv) {
  examples::Example ex(argc, argv);
  ex.AddCamera({4, 5, -6}, {0, 1.6f, 0}, Color::Hex(0xF4EEDC));
  ex.world().CreateGameObject("Builder")->AddComponent<Builder>()->example = &ex;
  ex.RunFrames(40);
  return ex.Finish();
}
