// RadarController: the ray fan, rebuilt every other frame.
#include "effects/cone/RadarController.h"

#include <cmath>

#include "engine/log/Log.h"
#include "engine/physics/Physics.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Transform.h"

namespace cubby::effects {

// Builds a fan of triangles whose rim follows the nearest obstacles around a target. Start sizes
// the arrays and fixes the triangle list once; Rebuild then only recomputes positions and texture
// coordinates and uploads them. Since the arrays and deltaAngle derive from resolution here,
// resolution must not change after Start.
void RadarController::Start() {
  blockLayermask = Layers::MaskOf(Layer::Wall) | Layers::MaskOf(Layer::Door);
  if (resolution < 1) {
    Log::Warning("RadarController: resolution " + std::to_string(resolution) +
                 " is below 1; using 1");
    resolution = 1;
  }
  // Comes after the check above, which rules out a division by zero.
  deltaAngle = fov / static_cast<float>(resolution);
  mesh = Mesh::Create("RadarFan");
  mesh->MarkDynamic();
  if (MeshRenderer* mf = meshFilter.Get()) mf->mesh = mesh;
  // One vertex per ray, resolution + 1 of them, plus the centre: a resolution of 2 gives 4
  // vertices, centre index 3, and triangles (3, 1, 0) and (3, 2, 1).
  const size_t count = static_cast<size_t>(resolution) + 2;
  vertices.assign(count, Vec3{});
  texCoords.assign(count, Vec2{});
  indices.assign(static_cast<size_t>(resolution) * 3, 0);
  const auto centre = static_cast<uint32_t>(resolution + 1);
  for (int i = 0; i < resolution; ++i) {
    const auto k = static_cast<size_t>(i) * 3;
    indices[k] = centre;
    indices[k + 1] = static_cast<uint32_t>(i + 1);
    indices[k + 2] = static_cast<uint32_t>(i);
  }
}

// Heading 0 maps to 90 degrees, the +z axis, and half of fov is taken off to reach the first ray.
// With heading 0, fov 90, resolution 1 and no offsetAngle, the angles are 45 and 135.
std::vector<float> RadarController::RayAngles(float heading) const {
  std::vector<float> angles;
  for (int i = 0; i <= resolution; ++i)
    angles.push_back(offsetAngle + (90.0f - heading - fov * 0.5f) +
                     deltaAngle * static_cast<float>(i));
  return angles;
}

void RadarController::Update() {
  // Counted before the test, so the first Update already builds a fan.
  ++frameCount;
  if (frameCount % 2 == 0) return;
  Rebuild();
}

void RadarController::Rebuild() {
  Transform* t = target.Get();
  if (!t || !mesh) return;
  const Vec3 c = t->position() + offset;
  const size_t last = static_cast<size_t>(resolution) + 1;
  vertices[last] = c;
  texCoords[last] = {0.5f, 0.5f};
  mesh->Clear();
  const std::vector<float> angles = RayAngles(t->eulerAngles().y);
  for (size_t i = 0; i < angles.size(); ++i) {
    const float a = angles[i] * kDeg2Rad;
    const Vec3 dir{std::cos(a), 0.0f, std::sin(a)};
    RaycastHit hit;
    // A ray that hits nothing ends at full radius, which keeps the rim closed.
    const Vec3 p = Physics::Raycast(world(), c, dir, hit, radius, blockLayermask)
                       ? hit.point
                       : c + dir * radius;
    vertices[i] = p;
    // Maps the fan's disc onto the unit square around (0.5, 0.5): a point at full radius along +x
    // gets u = 1, one at half radius 0.75.
    texCoords[i] = {0.5f + (p.x - c.x) / radius * 0.5f, 0.5f + (p.z - c.z) / radius * 0.5f};
  }
  mesh->SetVertices(vertices);
  mesh->SetUVs(texCoords);
  mesh->SetTriangles(indices);
}

}  // namespace cubby::effects
