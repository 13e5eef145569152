// RadarVisualizer: the depth target, target following and the view material's parameters.
#include "effects/cone/RadarVisualizer.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/scene/Transform.h"

namespace cubby::effects {

// Keeps a depth image of the walls and the cone material's camera values in step, so the shader
// can compare floor points with what the depth camera sees. Awake creates the target and binds it
// to camera and material; LateUpdate moves this object before reading the camera, whose pose
// follows if it sits on or below it. The property ids are shared by every instance and stay -1
// until LookUpIds runs.
int RadarVisualizer::shaderId_CamPos = -1;
int RadarVisualizer::shaderId_DepthTex = -1;
int RadarVisualizer::shaderId_FovCosine = -1;
int RadarVisualizer::shaderId_V_Mat = -1;
int RadarVisualizer::shaderId_VP_Mat = -1;

void RadarVisualizer::LookUpIds() {
  // One id stands for the whole set, since all five are assigned together.
  if (shaderId_CamPos >= 0) return;
  shaderId_CamPos = Shader::PropertyToID("_CamPos");
  shaderId_DepthTex = Shader::PropertyToID("_DepthTex");
  shaderId_FovCosine = Shader::PropertyToID("_FovCosine");
  shaderId_V_Mat = Shader::PropertyToID("_V_Mat");
  shaderId_VP_Mat = Shader::PropertyToID("_VP_Mat");
}

Vec4 RadarVisualizer::CamPos(Vec3 position, Vec3 forward) {
  // Dropping y before normalising keeps a pitched camera's facing at unit length: forward (0,
  // -0.6, 0.8) gives ground direction (0, 1), not (0, 0.8).
  Vec3 d = Vec3{forward.x, 0.0f, forward.z}.Normalized();
  return {position.x, position.z, d.x, d.z};
}

void RadarVisualizer::SetTarget(Transform* newTarget) {
  if (!newTarget) return;
  target = newTarget;
  isTargetAvailable = true;
}

void RadarVisualizer::Awake() {
  LookUpIds();
  // One float channel, a 16-bit depth buffer, bilinear filtering (the texture default).
  depthTexture = RenderTexture::Create(textureWith, textureHeight, 16, RenderTextureFormat::RFloat);
  if (Camera* cam = depthRenderCamera.Get()) {
    cam->targetTexture = depthTexture;
    if (depthReplacementShader) cam->SetReplacementShader(depthReplacementShader, "");
  }
  if (materialView) materialView->SetTexture(shaderId_DepthTex, depthTexture);
}

void RadarVisualizer::LateUpdate() {
  Transform* t = target.Get();
  // The offset is added along world axes, so turning the target does not swing it round.
  if (isTargetAvailable && t)
    transform()->SetPositionAndRotation(t->position() + offset, t->rotation());
  Camera* cam = depthRenderCamera.Get();
  if (!cam || !materialView) return;
  const Vec3 p = cam->transform()->position();
  const Vec3 f = cam->transform()->forward();
  materialView->SetVector(shaderId_CamPos, CamPos(p, f));
  materialView->SetFloat(shaderId_FovCosine, std::cos(fov * kPi / 180.0f));
  const Mat4 view = cam->WorldToCameraMatrix();
  materialView->SetMatrix(shaderId_V_Mat, view);
  materialView->SetMatrix(shaderId_VP_Mat, cam->ProjectionMatrix() * view);
}

void RadarVisualizer::OnDisable() {
  LookUpIds();
  if (materialView) materialView->SetFloat(shaderId_FovCosine, 2.0f);
}

void RadarVisualizer::OnDestroy() {
  if (depthTexture) depthTexture->Release();
  // Detaches only this object's own texture; a target assigned to the camera since then stays.
  if (Camera* cam = depthRenderCamera.Get(); cam && cam->targetTexture == depthTexture)
    cam->targetTexture.reset();
  depthTexture.reset();
}

}  // namespace cubby::effects
