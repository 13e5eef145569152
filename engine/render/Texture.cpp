// Sampling state shared by textures, and CPU-filled RGBA8 textures.
#include "engine/render/Texture.h"

#include "engine/log/Log.h"
#include "engine/render/Gl_internal.h"
#include "engine/render/GraphicsDevice.h"

namespace cubby {

// Keeps pixels and sampling settings on the CPU and brings the GL texture up to date when it is
// bound. Setters only raise dirty flags, so they work without a device; Bind creates the texture
// if needed, uploads changed pixels and then applies changed sampling. A new GL generation makes
// Bind start over from the retained image.
Texture::Texture(int w, int h) : width_(w), height_(h) {}
Texture2D::Texture2D() : Texture(1, 1) {}

Texture::~Texture() {
  if (gpu_ && GlAlive(gpu_->generation) && gpu_->texture) glDeleteTextures(1, &gpu_->texture);
}

void Texture::SetFilterMode(FilterMode f) {
  filter_ = f;
  samplingDirty_ = true;
}

void Texture::SetWrapMode(WrapMode w) {
  wrap_ = w;
  samplingDirty_ = true;
}

void Texture::ApplySampling(bool floatFormat) {
  GraphicsDevice* dev = GraphicsDevice::Current();
  // Float textures are only filterable with OES_texture_float_linear; without it a linear filter
  // would leave the texture incomplete and every sample would read zero.
  bool linear = filter_ == FilterMode::Bilinear && (!floatFormat || (dev && dev->floatLinear()));
  // Neither filter uses mipmaps, so a texture with just level 0 is complete.
  GLint f = linear ? GL_LINEAR : GL_NEAREST;
  GLint w = wrap_ == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
  samplingDirty_ = false;
}

std::shared_ptr<Texture2D> Texture2D::Create(const Image& image) {
  std::shared_ptr<Texture2D> t(new Texture2D());
  t->SetPixels(image);
  return t;
}

std::shared_ptr<Texture2D> Texture2D::Solid(Color c) {
  Image img(1, 1, 4);
  img.SetPixel(0, 0, c);
  return Create(img);
}

void Texture2D::SetPixels(const Image& image) {
  // The byte count must match exactly, for example 12 for a 2x2 RGB image, because the copy below
  // and the upload read the buffer by these dimensions. Widening to size_t first keeps the product
  // out of int arithmetic.
  bool ok = image.width > 0 && image.height > 0 && (image.channels == 3 || image.channels == 4) &&
            image.pixels.size() == size_t(image.width) * image.height * image.channels;
  if (!ok) {
    Log::Warning("Texture2D: empty or malformed image; using a white texel");
    image_ = Image(1, 1, 4);
    image_.SetPixel(0, 0, Color::White());
  } else if (image.channels == 3) {
    image_ = Image(image.width, image.height, 4);
    for (size_t i = 0, n = size_t(image.width) * image.height; i < n; ++i) {
      // Pixel 1 moves from bytes 3..5 to bytes 4..6, and its alpha goes to byte 7.
      for (int c = 0; c < 3; ++c) image_.pixels[i * 4 + c] = image.pixels[i * 3 + c];
      image_.pixels[i * 4 + 3] = 255;
    }
  } else {
    image_ = image;
  }
  width_ = image_.width;
  height_ = image_.height;
  dirty_ = true;
}

GpuTexture* Texture2D::Bind() {
  if (!GraphicsDevice::Current()) return nullptr;
  if (gpu_ && !GlAlive(gpu_->generation)) gpu_.reset();
  if (!gpu_) {
    gpu_ = std::make_unique<GpuTexture>();
    gpu_->generation = GlGeneration();
    glGenTextures(1, &gpu_->texture);
    // A new GL texture has neither pixels nor the chosen sampling, so both must be sent even if
    // nothing changed on the CPU.
    dirty_ = samplingDirty_ = true;
  }
  glBindTexture(GL_TEXTURE_2D, gpu_->texture);
  if (dirty_) {
    // Rows are tightly packed. A leftover alignment of 8 would make GL step 16 bytes over the
    // 12-byte rows of a 3-pixel-wide image.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image_.pixels.data());
    dirty_ = false;
  }
  if (samplingDirty_) ApplySampling(false);
  return gpu_.get();
}

}  // namespace cubby
