// The seeker's view cone on the floor: a depth camera riding the seeker renders the walls' and
// doors' depth into a float target every frame, and the view material lights the floor points
// that camera sees within the cone's angle and range.
#pragma once

#include <memory>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace cubby {
class Camera;
class Material;
class RenderTexture;
class Shader;
class Transform;
}  // namespace cubby

namespace cubby::effects {

class RadarVisualizer : public Component {
 public:
  // Offset of this object from the target's position.
  Vec3 offset;
  // Renders depth from the seeker's point of view; sits on this object or below it.
  Ref<Camera> depthRenderCamera;
  // The depth image, made in Awake and released on destruction.
  std::shared_ptr<RenderTexture> depthTexture;
  int textureWith = 512;
  int textureHeight = 256;
  // Degrees whose cosine goes to the view material as "_FovCosine" (the half angle on the floor).
  float fov = 60.0f;
  // When set, the depth camera draws every object with it.
  std::shared_ptr<Shader> depthReplacementShader;
  // Draws the cone and receives the parameters.
  std::shared_ptr<Material> materialView;

  static int shaderId_CamPos, shaderId_DepthTex, shaderId_FovCosine, shaderId_V_Mat,
      shaderId_VP_Mat;

  bool isTargetAvailable = false;
  Ref<Transform> target;

  // Stores target and sets isTargetAvailable; a null target is ignored (the previous one stays).
  void SetTarget(Transform* newTarget);

  void Awake() override;
  // Follows the target and hands the depth camera's position, facing and matrices to
  // materialView (before the frame's cameras render).
  void LateUpdate() override;
  // While hidden the material sees nothing ("_FovCosine" 2, above every cosine), so a body
  // revealed by the cone (VisionConeRevealShader) is not shown by a cone that is gone; the next
  // LateUpdate after showing it hands the real values again.
  void OnDisable() override;
  void OnDestroy() override;

  // "_CamPos" for a camera at position looking along forward: (p.x, p.z, d.x, d.z) with d the
  // forward on the ground, normalised (zero when it is 0.00001 long or less).
  static Vec4 CamPos(Vec3 position, Vec3 forward);

 private:
  static void LookUpIds();
};

}  // namespace cubby::effects
