// The view cone as a flat fan mesh: rays cast from the target against walls and doors, rebuilt
// every other frame. Its vertices are world positions, so the object that shows the mesh must stay
// at the origin, unrotated and unscaled.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Object.h"

namespace cubby {
class Mesh;
class MeshRenderer;
class Transform;
}  // namespace cubby

namespace cubby::effects {

class RadarController : public Component {
 public:
  Ref<Transform> target;
  // Added to the target's position to give the fan's centre.
  Vec3 offset;
  // Shows the fan; Start gives it the mesh.
  Ref<MeshRenderer> meshFilter;
  // Ray length in metres.
  float radius = 1.0f;
  // Degrees added to every ray's angle.
  float offsetAngle = 0.0f;
  // Angular width of the fan in degrees, symmetric about the target's facing.
  float fov = 90.0f;
  // Number of triangles (resolution + 1 rays).
  int resolution = 1;
  // Layers that stop a ray ("Wall" and "Door", set by Start).
  LayerMask blockLayermask = 0;
  float deltaAngle = 0.0f;
  std::shared_ptr<Mesh> mesh;
  std::vector<Vec3> vertices;
  std::vector<Vec2> texCoords;
  std::vector<uint32_t> indices;
  int frameCount = 0;

  // Layer mask, angle step, the dynamic mesh and the fixed triangle list: triangle i is
  // (resolution + 1, i + 1, i), the last vertex being the centre. A resolution below 1 is taken
  // as 1 (with a warning): a fan needs at least one triangle.
  void Start() override;
  // On odd frames (1st, 3rd, ...): casts the rays and hands the fan to the mesh.
  void Update() override;

  // The ray angles in degrees, counter-clockwise from +x seen from above, for a target heading
  // (degrees about the vertical axis).
  std::vector<float> RayAngles(float heading) const;

 private:
  void Rebuild();
};

}  // namespace cubby::effects
