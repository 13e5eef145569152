// Camera matrices and projections between world, viewport and screen.
#include "engine/render/RenderCamera.h"

#include "engine/render/RenderTexture.h"

namespace cubby {

namespace {
// Turns a camera's placement and lens values into a projection and maps points between world,
// viewport and pixels. The pixel size comes from the target texture, or else from the screen size
// that all cameras share. It gives the aspect unless one is set, and the aspect shapes both the
// projection and the ray.
int gScreenW = 1080;
int gScreenH = 1920;
}  // namespace

void RenderCamera::SetScreenSize(int width, int height) {
  if (width > 0 && height > 0) {
    gScreenW = width;
    gScreenH = height;
  }
}
int RenderCamera::ScreenWidth() { return gScreenW; }
int RenderCamera::ScreenHeight() { return gScreenH; }

int RenderCamera::pixelWidth() const { return targetTexture ? targetTexture->width() : gScreenW; }
int RenderCamera::pixelHeight() const { return targetTexture ? targetTexture->height() : gScreenH; }

float RenderCamera::ActualAspect() const {
  if (aspect > 0) return aspect;
  int h = pixelHeight();
  return h > 0 ? static_cast<float>(pixelWidth()) / h : 1.0f;
}

Mat4 RenderCamera::ProjectionMatrix() const {
  // Keeps the depth range from being empty: near 0 becomes 0.01, and near 5 with far 2 gives 5 to
  // 6.
  float n = nearClip > 0 ? nearClip : 0.01f;
  float f = farClip > n ? farClip : n + 1.0f;
  return Mat4::Perspective(fieldOfView, ActualAspect(), n, f);
}

Vec3 RenderCamera::WorldToViewportPoint(Vec3 world) const {
  Vec3 view = WorldToCameraMatrix().MultiplyPoint3x4(world);
  Vec4 clip = ProjectionMatrix() * Vec4{view, 1.0f};
  // A point in the camera's own plane has w = 0, which must not reach the division.
  float w = clip.w != 0 ? clip.w : 1e-6f;
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vec3 RenderCamera::WorldToScreenPoint(Vec3 world) const {
  Vec3 v = WorldToViewportPoint(world);
  return {v.x * pixelWidth(), v.y * pixelHeight(), v.z};
}

void RenderCamera::ViewportPointToRay(Vec2 viewport, Vec3& origin, Vec3& direction) const {
  // Half the view's height at distance 1: 60 degrees gives about 0.577, so viewport y = 1 maps to
  // local y = 0.577.
  float t = std::tan(fieldOfView * kDeg2Rad * 0.5f);
  Vec3 local{(viewport.x * 2 - 1) * t * ActualAspect(), (viewport.y * 2 - 1) * t, 1.0f};
  direction = (rotation * local).Normalized();
  origin = position + rotation * (local * nearClip);
}

}  // namespace cubby
