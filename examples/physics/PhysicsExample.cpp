// The physics module: box colliders and ray queries.
// Eight walls stand in a ring; from the centre a fan of 48 rays is cast with
// Physics::Raycast, and a small marker is put where each ray hits, coloured by its distance.
#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "examples/common/Example.h"

using namespace cubby;

int main(int argc, char** argv) {
  examples::Example ex(argc, argv);
  World& world = ex.world();
  ex.AddCamera({0, 22, -13}, {0, 0, 0}, Color::Hex(0x20242C));
  ex.AddBox("Floor", {0, -0.05f, 0}, {14, 0.1f, 14}, Color::Hex(0x3A4050));

  // Walls at different distances, so the hits trace an uneven outline.
  for (int i = 0; i < 8; ++i) {
    const float angle = i * 45.0f;
    const float distance = 3.0f + 1.5f * (i % 3);
    const Quat heading = Quat::Euler(0, angle, 0);
    GameObject* wall = ex.AddBox("Wall" + std::to_string(i), heading * Vec3{0, 0.5f, distance},
                                 {3.2f, 1, 0.3f}, Color::Hex(0xE0E0E0));
    wall->transform()->SetRotation(heading);
    wall->AddComponent<BoxCollider>()->SetSize({3.2f, 1, 0.3f});
  }

  for (int i = 0; i < 48; ++i) {
    const Vec3 direction = Quat::Euler(0, i * 7.5f, 0) * Vec3::Forward();
    RaycastHit hit;
    if (!Physics::Raycast(world, {0, 0.5f, 0}, direction, hit, 20.0f)) continue;
    const Color colour =
        Color::Lerp(Color::Hex(0xFFD23F), Color::Hex(0xEE4266), (hit.distance - 3.0f) / 3.0f);
    ex.AddBox("Hit" + std::to_string(i), hit.point + Vec3{0, 0.6f, 0}, {0.25f, 0.25f, 0.25f},
              colour);
  }
  ex.RunFrames(2);
  return ex.Finish();
}
