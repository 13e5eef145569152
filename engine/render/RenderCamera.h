// A camera's parameters and matrices, independent of the scene model (the Camera component wraps
// it).
#pragma once

#include <memory>
#include <string>

#include "engine/math/Math.h"
#include "engine/scene/Layers.h"

namespace cubby {

class Material;
class RenderTexture;
class Shader;

enum class CameraClear { SolidColor, DepthOnly, Nothing };

// A perspective camera at position/rotation looking along its local +z. It renders into
// targetTexture, or the screen when that is null.
class RenderCamera {
 public:
  Vec3 position;
  Quat rotation;
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  // Width / height; 0 means the aspect of the target (texture or screen).
  float aspect = 0.0f;
  LayerMask cullingMask = kAllLayers;
  std::shared_ptr<RenderTexture> targetTexture;
  CameraClear clearFlags = CameraClear::SolidColor;
  Color backgroundColor = Color{0.19f, 0.30f, 0.47f, 1.0f};
  // When set, objects are drawn with this shader (keeping each material's property values). With
  // an empty replacementTag every object is; otherwise each object is drawn with the sub-shader
  // whose value of that tag equals its material's (Shader::SubShaderFor), and not at all when
  // none does (a material without the tag included).
  std::shared_ptr<Shader> replacementShader;
  std::string replacementTag;
  // Objects on these layers (when the culling mask lets them through) are drawn with layerShader
  // instead of their own shaders. Their materials' values still apply; a property that neither the
  // renderer's block nor the material sets is read from layerProperties, so one material can hand
  // every such object shared values (a mask's matrices and textures, say) that it updates each
  // frame. Without layerShader these layers draw as usual.
  LayerMask layerShaderMask = 0;
  std::shared_ptr<Shader> layerShader;
  std::shared_ptr<Material> layerProperties;
  // Cameras render in increasing depth order.
  float depth = 0.0f;

  // Size in pixels of what this camera renders into.
  int pixelWidth() const;
  int pixelHeight() const;
  float ActualAspect() const;

  Vec3 forward() const { return rotation * Vec3::Forward(); }
  Mat4 WorldToCameraMatrix() const { return Mat4::WorldToCamera(position, rotation); }
  Mat4 CameraToWorldMatrix() const { return Mat4::TRS(position, rotation, Vec3::One()); }
  Mat4 ProjectionMatrix() const;
  // Projection x world-to-camera.
  Mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * WorldToCameraMatrix(); }

  // World point to viewport: x, y in [0, 1] from the bottom-left over the visible area; z is the
  // distance in front of the camera in metres (negative behind it).
  Vec3 WorldToViewportPoint(Vec3 world) const;
  // The same in pixels of the target.
  Vec3 WorldToScreenPoint(Vec3 world) const;
  // The ray from the camera through a viewport point (x, y in [0, 1]): origin on the near plane,
  // unit direction.
  void ViewportPointToRay(Vec2 viewport, Vec3& origin, Vec3& direction) const;

  // The screen size used for cameras without a target texture. The program sets it from the
  // window each frame; without a window it stays at the phone size 1080 x 1920.
  static void SetScreenSize(int width, int height);
  static int ScreenWidth();
  static int ScreenHeight();
};

}  // namespace cubby
