// DepthTest: the depth camera rig on its own, with the depth image shown on screen.
#include "effects/cone/DepthTest.h"

#include <cmath>

#include "effects/cone/RadarVisualizer.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UiImage.h"

namespace cubby::effects {

// Wires a camera, a float texture, a view material and a UI image into one depth display. Awake
// creates the texture and hands it to the others, LateUpdate copies the camera's current placement
// and matrices to the material, and OnDestroy detaches the texture before releasing it. The
// camera, material and image are each optional.
void DepthTest::Awake() {
  depthTexture = RenderTexture::Create(textureWith, textureHeight, 16, RenderTextureFormat::RFloat);
  if (Camera* cam = camera.Get()) {
    cam->targetTexture = depthTexture;
    if (depthReplacementShader) cam->SetReplacementShader(depthReplacementShader, "");
  }
  if (materialView) materialView->SetTexture("_DepthTex", depthTexture);
  if (UiImage* image = rawImage.Get()) image->sprite = depthTexture;
}

void DepthTest::LateUpdate() {
  Camera* cam = camera.Get();
  if (!cam || !materialView) return;
  const Vec3 p = cam->transform()->position();
  const Vec3 f = cam->transform()->forward();
  materialView->SetVector("_CamPos", RadarVisualizer::CamPos(p, f));
  // The whole of fov goes into the cosine, so it acts as the angle from the view axis to the edge:
  // the default 60 gives 0.5.
  materialView->SetFloat("_FovCosine", std::cos(fov * kPi / 180.0f));
  const Mat4 view = cam->WorldToCameraMatrix();
  materialView->SetMatrix("_V_Mat", view);
  materialView->SetMatrix("_VP_Mat", cam->ProjectionMatrix() * view);
}

void DepthTest::OnDestroy() {
  // Cleared only while it still shows this texture, so an image assigned by other code since Awake
  // stays; the camera's target below follows the same rule.
  if (UiImage* image = rawImage.Get(); image && image->sprite == depthTexture) image->sprite.reset();
  if (Camera* cam = camera.Get(); cam && cam->targetTexture == depthTexture)
    cam->targetTexture.reset();
  if (depthTexture) depthTexture->Release();
  depthTexture.reset();
}

}  // namespace cubby::effects
