// The Camera component: transform sync, replacement shaders, on-demand renders and projections.
#include "engine/render/Camera.h"

#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace cubby {

Camera* Camera::main() {
  World* w = World::CurrentOrNull();
  return w ? main(*w) : nullptr;
}

// A tagged camera wins wherever it stands in the list; first only remembers the fallback, so with
// several tagged cameras the earliest in cameras() order is returned.
Camera* Camera::main(World& world) {
  Camera* first = nullptr;
  for (Camera* c : RenderSystem::Of(world).cameras()) {
    if (c->gameObject()->CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

// Position and rotation act as a copy of the transform's values, refreshed here. The const_cast
// lets the const projection methods refresh them before use; a value written to them directly is
// lost at the next sync.
void Camera::SyncTransform() const {
  auto* self = const_cast<Camera*>(this);
  self->position = transform()->position();
  self->rotation = transform()->rotation();
}

void Camera::SetReplacementShader(std::shared_ptr<Shader> shader, const std::string& tag) {
  replacementShader = std::move(shader);
  replacementTag = tag;
}
void Camera::ResetReplacementShader() {
  replacementShader.reset();
  replacementTag.clear();
}

void Camera::Render() { RenderSystem::Of(world()).RenderCamera(*this); }

Mat4 Camera::WorldToCameraMatrix() const {
  SyncTransform();
  return RenderCamera::WorldToCameraMatrix();
}
Vec3 Camera::WorldToViewportPoint(Vec3 p) const {
  SyncTransform();
  return RenderCamera::WorldToViewportPoint(p);
}
Vec3 Camera::WorldToScreenPoint(Vec3 p) const {
  SyncTransform();
  return RenderCamera::WorldToScreenPoint(p);
}
void Camera::ScreenPointToRay(Vec2 pixel, Vec3& origin, Vec3& direction) const {
  SyncTransform();
  // Dividing by the pixel size gives viewport fractions: x = 135 on a 540 pixel wide target
  // becomes 0.25.
  ViewportPointToRay({pixel.x / pixelWidth(), pixel.y / pixelHeight()}, origin, direction);
}

// The RenderSystem is given a plain pointer, so OnDisable must take it back; this pairing also
// keeps disabled cameras out of main().
void Camera::OnEnable() { RenderSystem::Of(world()).Add(this); }
void Camera::OnDisable() { RenderSystem::Of(world()).Remove(this); }

}  // namespace cubby
