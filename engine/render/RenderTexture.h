// Off-screen render targets: RGBA8 colour, or one 32-bit float channel for depth images.
#pragma once

#include <memory>

#include "engine/render/Texture.h"

namespace cubby {

enum class RenderTextureFormat {
  ARGB32,  // 8-bit RGBA colour
  RFloat,  // one 32-bit float channel (depth images)
};

// A texture that cameras and immediate draws render into.
//
// RFloat needs float colour targets (EXT_color_buffer_float). Where the device cannot render to
// them the target falls back to a 16-bit depth texture: it is sampled instead of the colour, and a
// shader reads metres from it by multiplying the red channel by its "<sampler>_Decode" uniform
// (see Shader). The built-in "Cubby/Depth" shader fills either kind the same way.
//
// GPU memory is made on Create() (or the first use) and freed by Release() or destruction; a
// released target is created again by its next use.
class RenderTexture : public Texture {
 public:
  // depthBits: 0 (no depth buffer), 16, 24 or 32 (24 and 32 both give a 24-bit buffer).
  static std::shared_ptr<RenderTexture> Create(int width, int height, int depthBits,
                                               RenderTextureFormat format);
  ~RenderTexture() override;

  // Makes the GPU objects now. False (with a warning) when there is no device or the driver
  // rejects the size; the target then stays uncreated and draws into it are skipped.
  bool Create();
  void Release();
  bool IsCreated() const;

  RenderTextureFormat format() const { return format_; }
  int depthBits() const { return depthBits_; }
  // True when this RFloat target uses the depth-texture fallback.
  bool usesDepthFallback() const;

  GpuTexture* Bind() override;
  // The framebuffer to draw into, creating the target when needed; null when it cannot exist.
  GpuTexture* Target();

 private:
  RenderTexture(int w, int h, int depthBits, RenderTextureFormat f);
  int depthBits_;
  RenderTextureFormat format_;
  bool failed_ = false;
};

}  // namespace cubby
