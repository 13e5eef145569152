// Framebuffer-backed render targets, with the depth-texture fallback for float depth images.
#include "engine/render/RenderTexture.h"

#include "engine/log/Log.h"
#include "engine/render/Gl_internal.h"
#include "engine/render/GraphicsDevice.h"

namespace cubby {

// Checks the requested size and depth bits, then holds them until the GPU objects are needed.
// Target (for drawing) and Bind (for sampling) both build those objects on first use through the
// member Create, which picks a colour image or the depth fallback. The objects carry the
// generation they were made in, and once that is no longer alive the target counts as uncreated
// and is built again. A rejected target is remembered in failed_, so later uses give null until
// Release clears it.
std::shared_ptr<RenderTexture> RenderTexture::Create(int width, int height, int depthBits,
                                                     RenderTextureFormat format) {
  if (width <= 0 || height <= 0) {
    Log::Warning("RenderTexture: size " + std::to_string(width) + "x" + std::to_string(height) +
                 " is not positive; using 1x1");
    width = height = 1;
  }
  if (depthBits != 0 && depthBits != 16 && depthBits != 24 && depthBits != 32) {
    Log::Warning("RenderTexture: " + std::to_string(depthBits) +
                 " depth bits unsupported; using 16");
    depthBits = 16;
  }
  return std::shared_ptr<RenderTexture>(new RenderTexture(width, height, depthBits, format));
}

RenderTexture::RenderTexture(int w, int h, int depthBits, RenderTextureFormat f)
    : Texture(w, h), depthBits_(depthBits), format_(f) {}

RenderTexture::~RenderTexture() { Release(); }

bool RenderTexture::IsCreated() const { return gpu_ && GlAlive(gpu_->generation); }

bool RenderTexture::usesDepthFallback() const { return IsCreated() && gpu_->depthFallback; }

void RenderTexture::Release() {
  // GL names are deleted only while their generation is alive; otherwise just the record is
  // dropped.
  if (gpu_ && GlAlive(gpu_->generation)) {
    GraphicsDevice* dev = GraphicsDevice::Current();
    // The device must stop drawing here before the framebuffer is deleted.
    if (dev && dev->renderTarget().get() == this) dev->SetRenderTarget(nullptr);
    if (gpu_->framebuffer) glDeleteFramebuffers(1, &gpu_->framebuffer);
    if (gpu_->depthBuffer) glDeleteRenderbuffers(1, &gpu_->depthBuffer);
    if (gpu_->texture) glDeleteTextures(1, &gpu_->texture);
  }
  gpu_.reset();
  failed_ = false;
}

bool RenderTexture::Create() {
  if (IsCreated()) return true;
  // Any record still held at this point belongs to a generation that is gone.
  gpu_.reset();
  GraphicsDevice* dev = GraphicsDevice::Current();
  if (!dev) return false;
  auto g = std::make_unique<GpuTexture>();
  g->generation = GlGeneration();
  // Creation can happen on first use, in the middle of other drawing, so the bound framebuffer is
  // saved here and put back after the status check.
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glGenFramebuffers(1, &g->framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, g->framebuffer);
  glGenTextures(1, &g->texture);
  glBindTexture(GL_TEXTURE_2D, g->texture);
  bool isFloat = format_ == RenderTextureFormat::RFloat;
  g->depthFallback = isFloat && !dev->floatTargets();
  // depthBits_ plays no part in this branch, as the 16-bit texture is both the image and the depth
  // buffer.
  if (g->depthFallback) {
    // The depth buffer itself is the image: the depth shader writes metres / kDepthRange there.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, width_, height_, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
    // Only level 0 is allocated, so GL's default mipmapped filter would leave the texture
    // incomplete and unreadable.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, g->texture, 0);
    // There is no colour attachment, so drawing and reading colour are both switched off for this
    // framebuffer.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    samplingDirty_ = false;
  } else {
    if (isFloat)
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R32F, width_, height_, 0, GL_RED, GL_FLOAT, nullptr);
    else
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   nullptr);
    ApplySampling(isFloat);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g->texture, 0);
    if (depthBits_ > 0) {
      glGenRenderbuffers(1, &g->depthBuffer);
      glBindRenderbuffer(GL_RENDERBUFFER, g->depthBuffer);
      glRenderbufferStorage(GL_RENDERBUFFER,
                            depthBits_ == 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24, width_,
                            height_);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                g->depthBuffer);
    }
  }
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  // Ownership moves before the status is tested, so that Release can free the new objects on
  // failure.
  gpu_ = std::move(g);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    if (!failed_)
      Log::Warning("RenderTexture " + std::to_string(width_) + "x" + std::to_string(height_) +
                   ": the driver rejects this target (status " + std::to_string(status) + ")");
    Release();
    // Must follow Release, which resets the flag. While it is set, a direct Create call still
    // tries again but does not repeat the warning.
    failed_ = true;
    return false;
  }
  return true;
}

GpuTexture* RenderTexture::Target() {
  // A missing device does not set failed_, so a target first used without one can still be created
  // later.
  if (failed_) return nullptr;
  if (!IsCreated() && !Create()) return nullptr;
  return gpu_.get();
}

GpuTexture* RenderTexture::Bind() {
  if (!IsCreated()) {
    // A target nobody rendered into yet is created (and reads as whatever was cleared, or zero).
    if (failed_ || !Create()) return nullptr;
  }
  glBindTexture(GL_TEXTURE_2D, gpu_->texture);
  // Applies sampling changes made since the last bind; the fallback keeps the nearest, clamped
  // sampling set at creation.
  if (samplingDirty_ && !gpu_->depthFallback) ApplySampling(format_ == RenderTextureFormat::RFloat);
  return gpu_.get();
}

}  // namespace cubby
