// The Camera component: a RenderCamera that sits on a scene object and follows its transform.
#pragma once

#include <memory>
#include <string>

#include "engine/render/RenderCamera.h"
#include "engine/scene/Component.h"

namespace cubby {

class Shader;

// Renders every frame through the world's RenderSystem while enabled (cameras sorted by depth),
// or once on request with Render(). Position and rotation always come from the object's
// transform; the other RenderCamera fields are this camera's settings.
class Camera : public Component, public RenderCamera {
 public:
  // The first enabled camera of world whose object is tagged "MainCamera", else its first enabled
  // camera; null when there is none. Without a world: of World::Current() (null with no world).
  static Camera* main(World& world);
  static Camera* main();

  // Draws objects with shader (keeping their materials' values): every object when tag is empty,
  // else each with the sub-shader matching its material's value of tag, e.g. "RenderType"
  // (RenderCamera::replacementTag).
  void SetReplacementShader(std::shared_ptr<Shader> shader, const std::string& tag = "");
  void ResetReplacementShader();

  // Renders this camera now into its target (the RenderSystem's objects and settings). Does
  // nothing without a graphics device.
  void Render();

  // Matrices and projections read the transform first.
  Mat4 WorldToCameraMatrix() const;
  Mat4 ProjectionMatrix() const { return RenderCamera::ProjectionMatrix(); }
  Vec3 WorldToViewportPoint(Vec3 world) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  // The ray through a screen pixel (bottom-left origin).
  void ScreenPointToRay(Vec2 pixel, Vec3& origin, Vec3& direction) const;

  // Copies position and rotation from the transform (the RenderSystem calls it before drawing).
  void SyncTransform() const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace cubby
