// Textures the renderer samples: the common base of images made in code and render targets.
#pragma once

#include <memory>

#include "engine/render/Image.h"

namespace cubby {

struct GpuTexture;

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Clamp, Repeat };

// The common base. A texture is shared (std::shared_ptr) by the materials that show it; its GPU
// memory lives while the object does (RenderTexture can also release it early).
class Texture {
 public:
  virtual ~Texture();
  int width() const { return width_; }
  int height() const { return height_; }
  FilterMode filterMode() const { return filter_; }
  WrapMode wrapMode() const { return wrap_; }
  void SetFilterMode(FilterMode f);
  void SetWrapMode(WrapMode w);

  // The GPU texture ready for sampling, creating or re-uploading it as needed; null when it cannot
  // exist (no device, released, zero size). Called by the device when binding.
  virtual GpuTexture* Bind() = 0;

 protected:
  Texture(int w, int h);
  // Applies filter and wrap to the bound texture (after it was created or they changed).
  void ApplySampling(bool floatFormat);
  int width_, height_;
  FilterMode filter_ = FilterMode::Bilinear;
  WrapMode wrap_ = WrapMode::Clamp;
  bool samplingDirty_ = true;
  std::unique_ptr<GpuTexture> gpu_;
};

// An RGBA8 texture whose pixels come from the CPU (brush shapes, patterns).
class Texture2D : public Texture {
 public:
  // A texture of the image's size; an RGB image gets full alpha. An empty or malformed image gives
  // a 1x1 white texture with a warning.
  static std::shared_ptr<Texture2D> Create(const Image& image);
  // A 1x1 texture of one colour.
  static std::shared_ptr<Texture2D> Solid(Color c);
  // Replaces the pixels (and size); uploaded at the next bind.
  void SetPixels(const Image& image);
  const Image& image() const { return image_; }
  GpuTexture* Bind() override;

 private:
  Texture2D();
  Image image_;
  bool dirty_ = true;
};

}  // namespace cubby
