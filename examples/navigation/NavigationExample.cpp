// The navigation module: a bake and crowd agents.
// Two rooms split by a wall with one doorway are baked into navigation data; three agents start
// in the left room and walk to points in the right one, through the doorway. Each leaves a trail
// of small markers, so the screenshot shows the paths bending through the door.
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "examples/common/Example.h"

using namespace cubby;

int main(int argc, char** argv) {
  examples::Example ex(argc, argv);
  World& world = ex.world();
  ex.AddCamera({0, 16, -6}, {0, 0, 0.5f}, Color::Hex(0xFAFAF9));

  // The geometry, once for the bake and once to be seen.
  NavBuildInput input;
  const NavBox floor{{0, -0.1f, 0}, {12, 0.2f, 8}};
  const NavBox walls[] = {{{0, 1, -2.5f}, {0.3f, 2, 3}}, {{0, 1, 2.4f}, {0.3f, 2, 3.2f}}};
  input.AddFloor(floor);
  ex.AddBox("Floor", floor.center, floor.size, Color::Hex(0xD6D3D1));
  for (const NavBox& w : walls) {
    input.AddObstacle(w);
    ex.AddBox("Wall", w.center, w.size, Color::Hex(0x57534E));
  }
  NavBuildResult baked = NavMeshBuilder::Build(input, NavBuildSettings{});
  if (!baked.ok()) return 1;
  NavMesh::WorldOf(world).AddData(*baked.data);

  const Vec3 starts[] = {{-5, 0, -3}, {-5, 0, 0}, {-5, 0, 3}};
  const Vec3 goals[] = {{5, 0, 3}, {5, 0, 0}, {5, 0, -3}};
  const Color colours[] = {Color::Hex(0xDC2626), Color::Hex(0x2563EB), Color::Hex(0x16A34A)};
  NavMeshAgent* agents[3];
  for (int i = 0; i < 3; ++i) {
    GameObject* walker =
        ex.AddBox("Agent", starts[i] + Vec3{0, 0.3f, 0}, {0.4f, 0.6f, 0.4f}, colours[i]);
    walker->transform()->SetPosition(starts[i]);
    agents[i] = walker->AddComponent<NavMeshAgent>();
    agents[i]->SetSpeed(3.5f);
    agents[i]->SetDestination(goals[i]);
  }
  for (int frame = 0; frame < 90; ++frame) {
    ex.RunFrames(1);
    if (frame % 6 == 0)
      for (int i = 0; i < 3; ++i)
        ex.AddBox("Trail", agents[i]->transform()->position() + Vec3{0, 0.05f, 0},
                  {0.15f, 0.1f, 0.15f}, colours[i]);
  }
  return ex.Finish();
}
