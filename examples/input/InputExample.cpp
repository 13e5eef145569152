// The input module: a finger drag and a key, read per frame from InputSystem.
// A Painter component drops a dot on the ground under the pointer every frame the mouse button
// (touch 0) is held, by casting the camera ray through it. The drag traces a spiral; pressing
// "space" half-way switches the paint colour, so the spiral is two-coloured.
#include <cmath>

#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "examples/common/Example.h"

using namespace cubby;

class Painter final : public Component {
 public:
  examples::Example* example = nullptr;
  Color colour = Color::Hex(0x0EA5E9);

  void Update() override {
    InputSystem& input = world().Service<InputSystem>();
    if (input.GetKeyDown("space")) colour = Color::Hex(0xF43F5E);
    if (!input.GetMouseButton(0)) return;
    Vec3 origin, direction;
    Camera::main(world())->ScreenPointToRay(input.mousePosition(), origin, direction);
    if (direction.y >= 0) return;  // the ray never reaches the ground
    const Vec3 ground = origin + direction * (-origin.y / direction.y);
    example->AddBox("Dot", ground, {0.25f, 0.05f, 0.25f}, colour);
  }
};

int main(int argc, char** argv) {
  examples::Example ex(argc, argv);
  ex.AddCamera({0, 10, -4}, {0, 0, 0}, Color::Hex(0xF5F5F4));
  ex.world().CreateGameObject("Painter")->AddComponent<Painter>()->example = &ex;

  const Vec2 centre{ex.width() * 0.5f, ex.height() * 0.5f};
  auto spiral = [&](int step) {
    const float angle = step * 0.25f, radius = 10.0f + step * 2.2f;
    return centre + Vec2{std::cos(angle), std::sin(angle)} * radius;
  };
  ex.session().TouchDown(spiral(0));
  for (int step = 1; step <= 60; ++step) {
    if (step == 30) ex.session().Key("space");  // pressed and released within the frame
    ex.session().TouchMove(spiral(step));
    ex.RunFrames(1);
  }
  ex.session().TouchUp(spiral(60));
  ex.RunFrames(1);
  return ex.Finish();
}
