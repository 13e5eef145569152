// A stand-alone rig of the depth-camera technique behind the view cone: a camera renders depth
// into a float target, a view material receives the same parameters as RadarVisualizer's, and a
// UI image shows the depth image on screen. It follows no target: it looks where its camera looks.
#pragma once

#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace cubby {
class Camera;
class Material;
class RenderTexture;
class Shader;
class UiImage;
}  // namespace cubby

namespace cubby::effects {

class DepthTest : public Component {
 public:
  Ref<Camera> camera;
  std::shared_ptr<RenderTexture> depthTexture;
  int textureWith = 512;
  int textureHeight = 256;
  // Degrees whose cosine goes to the view material as "_FovCosine".
  float fov = 60.0f;
  std::shared_ptr<Shader> depthReplacementShader;
  std::shared_ptr<Material> materialView;
  // Shows depthTexture.
  Ref<UiImage> rawImage;

  // As RadarVisualizer: the RFloat target with a 16-bit depth buffer becomes the camera's target,
  // drawn with depthReplacementShader when set, and "_DepthTex" of materialView; rawImage shows it.
  void Awake() override;
  // "_CamPos", "_FovCosine", "_V_Mat" and "_VP_Mat" from camera, as RadarVisualizer sets them.
  void LateUpdate() override;
  void OnDestroy() override;
};

}  // namespace cubby::effects
