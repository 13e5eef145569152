// GL state handling, camera rendering with queues and layer culling, immediate draws and read-back.
#include "engine/render/GraphicsDevice.h"

#include <algorithm>
#include <cstring>

#include "engine/log/Log.h"
#include "engine/render/Gl_internal.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderCamera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"

namespace cubby {

// ---------------------------------------------------------------------------------------------
// Device lifetime and GPU-object generations

namespace {
// Draws items through cameras into a render texture or the screen, and also draws single meshes at
// once and reads or copies pixels. Render turns items into one entry per material, sorts them and
// passes each to Draw, which uploads the uniforms, applies the material's state and issues the
// call; DrawMeshNow reaches the same Draw with its own stored view. One device exists at a time,
// found through gCurrent, and gGeneration tells GPU records of the living context from older ones.
// The active target is shared state, so code that binds another framebuffer has to bind target_
// again afterwards.
GraphicsDevice* gCurrent = nullptr;
// Goes up in Create and again in the destructor: the first device runs as generation 1, its end
// makes it 2, the next device runs as 3. A record still holding the default 0 therefore never
// matches a living device.
uint64_t gGeneration = 0;
// Stands in for a sampler's texture when a draw has none to bind. Create makes it and the
// destructor drops it, so it lives as long as the device.
std::shared_ptr<Texture2D> gWhite;
}  // namespace

uint64_t GlGeneration() { return gGeneration; }
// The gCurrent test matters between devices: a record could carry the current number while no
// context exists to own it.
bool GlAlive(uint64_t generation) { return gCurrent && generation == gGeneration; }

GraphicsDevice* GraphicsDevice::Current() { return gCurrent; }

std::unique_ptr<GraphicsDevice> GraphicsDevice::Create(std::string* error) {
  if (gCurrent) {
    if (error) *error = "a GraphicsDevice already exists";
    return nullptr;
  }
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // glGetString returns null without a current context, so that case must be caught before strstr.
  // The match accepts any 3.x version: "OpenGL ES 3.2" passes and "OpenGL ES 2.0" is refused.
  if (!version || !std::strstr(version, "OpenGL ES 3")) {
    if (error)
      *error =
          std::string("no current GL ES 3 context (version: ") + (version ? version : "none") + ")";
    return nullptr;
  }
  std::unique_ptr<GraphicsDevice> d(new GraphicsDevice());
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  d->renderer_ = std::string(version) + " / " + (renderer ? renderer : "?");
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  bool colorBufferFloat = false;
  for (GLint i = 0; i < count; ++i) {
    const char* ext = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
    if (!ext) continue;
    if (!std::strcmp(ext, "GL_EXT_color_buffer_float")) colorBufferFloat = true;
    if (!std::strcmp(ext, "GL_OES_texture_float_linear")) d->floatLinear_ = true;
  }
  // Generation and current device are set before gWhite is made below, so that GlAlive already
  // holds for objects created from here on.
  ++gGeneration;
  gCurrent = d.get();
  // The extension alone is not proof: make a tiny float target and ask the driver.
  if (colorBufferFloat) {
    // The probe attaches a 4x4 R32F texture as colour and keeps the completeness answer in
    // floatTargets_. It then returns to framebuffer 0 and deletes both objects, leaving nothing of
    // the test behind.
    GLuint fbo = 0, tex = 0;
    glGenFramebuffers(1, &fbo);
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R32F, 4, 4, 0, GL_RED, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    d->floatTargets_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &tex);
  }
  if (!d->floatTargets_)
    Log::Info("GraphicsDevice: float render targets unavailable; depth images use depth textures");
  // Models wind their front faces clockwise (left-handed); the projection keeps that on screen.
  glFrontFace(GL_CW);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  gWhite = Texture2D::Solid(Color::White());
  return d;
}

GraphicsDevice::~GraphicsDevice() {
  // The target and the white texture are released while gCurrent is still set, so GlAlive can
  // still answer true for their handles. Once the pointer is cleared and the generation advanced,
  // every handle that outlives the device counts as dead.
  target_.reset();
  gWhite.reset();
  gCurrent = nullptr;
  ++gGeneration;
}

// The time is stored once and uploaded by each Draw whose shader asks for it, so all cameras of a
// frame see the same moment. The counters add up until the next call.
void GraphicsDevice::BeginFrame(float timeSeconds) {
  time_ = timeSeconds;
  stats_ = {};
}

void GraphicsDevice::Finish() { glFinish(); }

// ---------------------------------------------------------------------------------------------
// Targets

void GraphicsDevice::BindTarget(RenderTexture* target) {
  // Starts from the screen's framebuffer and size, and keeps them when target is null or has no
  // GPU record. Framebuffer and viewport change together, otherwise a draw would be scaled to the
  // previous target's size.
  GLuint fbo = 0;
  int w = RenderCamera::ScreenWidth(), h = RenderCamera::ScreenHeight();
  if (target) {
    GpuTexture* g = target->Target();
    if (g) {
      fbo = g->framebuffer;
      w = target->width();
      h = target->height();
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, w, h);
}

void GraphicsDevice::SetRenderTarget(std::shared_ptr<RenderTexture> target) {
  // The shared pointer keeps the texture alive for as long as it is the active target, even if the
  // caller lets go of it.
  target_ = std::move(target);
  BindTarget(target_.get());
}

int GraphicsDevice::targetWidth() const {
  return target_ ? target_->width() : RenderCamera::ScreenWidth();
}
int GraphicsDevice::targetHeight() const {
  return target_ ? target_->height() : RenderCamera::ScreenHeight();
}

// The write masks are opened first because glClear obeys them: after a material with zWrite off, a
// depth clear would otherwise do nothing. With both flags false nothing is cleared and no state
// changes.
void GraphicsDevice::Clear(bool depth, bool color, Color c) {
  GLbitfield bits = 0;
  if (color) {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(c.r, c.g, c.b, c.a);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  if (depth) {
    glDepthMask(GL_TRUE);
    glClearDepthf(1.0f);
    bits |= GL_DEPTH_BUFFER_BIT;
  }
  if (bits) glClear(bits);
}

// ---------------------------------------------------------------------------------------------
// Drawing

namespace {

// Converts a stored value to the type the shader declares, taking v first, then the shader's
// default, then zero (identity for a matrix). A float of 0.5 fills a vec4 with four times 0.5,
// while a Vec4 given to a float uniform supplies its x. The default is used only when v is null,
// not when v holds a type that doesn't fit. The program must already be in use, since glUniform
// calls act on the current one.
void SetUniform(const GpuUniform& u, const MaterialPropertyBlock::Value* v,
                const Shader::DefaultValue* def, int& warnedMismatch) {
  Vec4 vec{};
  float f = 0;
  const Mat4* mat = nullptr;
  Mat4 identity;
  if (v) {
    if (auto* pf = std::get_if<float>(v))
      f = *pf, vec = {*pf, *pf, *pf, *pf};
    else if (auto* pv = std::get_if<Vec4>(v))
      vec = *pv, f = pv->x;
    else if (auto* pm = std::get_if<Mat4>(v))
      mat = pm;
  } else if (def) {
    if (auto* pf = std::get_if<float>(def))
      f = *pf, vec = {*pf, *pf, *pf, *pf};
    else if (auto* pv = std::get_if<Vec4>(def))
      vec = *pv, f = pv->x;
    else if (auto* pm = std::get_if<Mat4>(def))
      mat = pm;
  }
  switch (u.type) {
    case GL_FLOAT:
      glUniform1f(u.location, f);
      break;
    case GL_INT:
      // The cast drops the fraction, so 2.9 arrives as 2.
      glUniform1i(u.location, static_cast<GLint>(f));
      break;
    case GL_FLOAT_VEC2:
      glUniform2f(u.location, vec.x, vec.y);
      break;
    case GL_FLOAT_VEC3:
      glUniform3f(u.location, vec.x, vec.y, vec.z);
      break;
    case GL_FLOAT_VEC4:
      glUniform4f(u.location, vec.x, vec.y, vec.z, vec.w);
      break;
    case GL_FLOAT_MAT4:
      glUniformMatrix4fv(u.location, 1, GL_FALSE, (mat ? mat : &identity)->Data());
      break;
    default:
      ++warnedMismatch;
      break;
  }
}

// Looks each uniform up in the renderer's block, then the material, then fallback, and leaves the
// shader's default for last. If the block sets _Color, the material's own _Color is ignored for
// this draw; a fallback value counts only when neither of the two has the property.
void ApplyProperties(const GpuProgram& p, const Shader& shader, const Material& material,
                     const MaterialPropertyBlock* block, const MaterialPropertyBlock* fallback) {
  int unsupported = 0;
  for (const GpuUniform& u : p.properties) {
    const MaterialPropertyBlock::Value* v = block ? block->Find(u.propertyId) : nullptr;
    if (!v) v = material.properties().Find(u.propertyId);
    if (!v && fallback) v = fallback->Find(u.propertyId);
    if (u.type == GL_SAMPLER_2D) {
      // The unit has to be active before Bind, because GL binds a texture to whichever unit is
      // active. The unit number was assigned when the program was linked.
      glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
      const std::shared_ptr<Texture>* t = v ? std::get_if<std::shared_ptr<Texture>>(v) : nullptr;
      GpuTexture* g = t && *t ? (*t)->Bind() : nullptr;
      // Covers an unset property, a value that is no texture, a null texture and one whose Bind
      // gives no record.
      if (!g) g = gWhite->Bind();
      if (u.decodeLocation >= 0) {
        const Shader::DefaultValue* def = shader.FindDefault(
            Shader::PropertyToID(Shader::PropertyName(u.propertyId) + "_Decode"));
        float decode = def && std::holds_alternative<float>(*def) ? std::get<float>(*def) : 1.0f;
        // A depth-texture fallback stores its values between 0 and 1, so its decode factor is
        // kDepthRange. Other textures get the shader's "_Decode" default, or 1 when that is absent
        // or not a float.
        glUniform1f(u.decodeLocation, g->depthFallback ? Shader::kDepthRange : decode);
      }
      continue;
    }
    SetUniform(u, v, shader.FindDefault(u.propertyId), unsupported);
  }
  // Texture binds made elsewhere without choosing a unit then land on unit 0, not on the last
  // sampler's unit.
  glActiveTexture(GL_TEXTURE0);
}

// Sets blending, culling and depth state anew for each draw, so a material doesn't inherit them
// from the one drawn before it.
void ApplyState(const Material& m) {
  switch (m.blend) {
    case BlendMode::Opaque:
      glDisable(GL_BLEND);
      break;
    case BlendMode::Alpha:
      glEnable(GL_BLEND);
      // Alpha has its own factors so that the target's coverage stays right. Alpha 0.5 over an
      // opaque 1 gives 0.5 + 1 * 0.5 = 1; with the colour factors it would be 0.25 + 0.5 = 0.75,
      // leaving a hole in the target's alpha.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::Additive:
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      break;
  }
  if (m.cull == CullMode::Off) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glCullFace(m.cull == CullMode::Back ? GL_BACK : GL_FRONT);
  }
  glDepthMask(m.zWrite ? GL_TRUE : GL_FALSE);
  if (m.zTest) {
    glEnable(GL_DEPTH_TEST);
    switch (m.depthCompare) {
      case DepthCompare::LessEqual:
        glDepthFunc(GL_LEQUAL);
        break;
      case DepthCompare::Greater:
        glDepthFunc(GL_GREATER);
        break;
      case DepthCompare::Always:
        glDepthFunc(GL_ALWAYS);
        break;
    }
  } else {
    // With the depth test disabled GL writes no depth either, so zWrite has no effect on such a
    // material.
    glDisable(GL_DEPTH_TEST);
  }
}

void SetColor3(GLint loc, Color c, float scale = 1.0f) {
  if (loc >= 0) glUniform3f(loc, c.r * scale, c.g * scale, c.b * scale);
}

}  // namespace

// Draws nothing, and counts nothing, when the mesh, the shader or its linked program is
// unavailable. A replacement shader changes only the program: property values, blending, culling
// and depth state still come from material. Engine uniforms are uploaded only where the program
// has a location for them, and glUseProgram has to come before all uploads.
void GraphicsDevice::Draw(Mesh& mesh, const Mat4& model, const Material& material,
                          const MaterialPropertyBlock* block, Shader* replacement, const Mat4& view,
                          const Mat4& proj, Vec3 cameraPos, const RenderSettings& s,
                          const MaterialPropertyBlock* fallback) {
  GpuMesh* gm = mesh.Prepare();
  if (!gm) return;
  Shader* shader = replacement ? replacement : material.shader().get();
  if (!shader) return;
  GpuProgram* p = shader->Program();
  if (!p || !p->program) return;
  glUseProgram(p->program);
  if (p->model >= 0) glUniformMatrix4fv(p->model, 1, GL_FALSE, model.Data());
  // Normals need the inverse transpose to stay perpendicular under uneven scale: a model stretched
  // by 2 along x multiplies a normal's x by 0.5. The inverse is computed only for shaders that use
  // it.
  if (p->normalModel >= 0)
    glUniformMatrix4fv(p->normalModel, 1, GL_FALSE, model.Inverse().Transposed().Data());
  if (p->view >= 0) glUniformMatrix4fv(p->view, 1, GL_FALSE, view.Data());
  if (p->proj >= 0) glUniformMatrix4fv(p->proj, 1, GL_FALSE, proj.Data());
  if (p->viewProj >= 0) glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, (proj * view).Data());
  if (p->cameraPos >= 0) glUniform3f(p->cameraPos, cameraPos.x, cameraPos.y, cameraPos.z);
  if (p->time >= 0) glUniform1f(p->time, time_);
  if (p->lightDir >= 0) {
    Vec3 d = s.lightDirection.Normalized();
    // A zero light vector has no direction to normalize, so the light then points straight down.
    if (d.SqrLength() == 0) d = Vec3::Down();
    glUniform3f(p->lightDir, d.x, d.y, d.z);
  }
  SetColor3(p->lightColor, s.lightColor, s.lightIntensity);
  SetColor3(p->ambientSky, s.ambientSky);
  SetColor3(p->ambientGround, s.ambientGround);
  SetColor3(p->fogColor, s.fogColor);
  if (p->fogParams >= 0) glUniform3f(p->fogParams, s.fogStart, s.fogEnd, s.fog ? 1.0f : 0.0f);
  ApplyProperties(*p, *shader, material, block, fallback);
  ApplyState(material);
  glBindVertexArray(gm->vao);
  glDrawElements(GL_TRIANGLES, gm->indexCount, GL_UNSIGNED_INT, nullptr);
  // The index buffer binding belongs to the bound vertex array, so leaving this one bound would
  // let a later index buffer bind alter this mesh.
  glBindVertexArray(0);
  ++stats_.drawCalls;
}

void GraphicsDevice::Render(const RenderCamera& camera, std::span<const DrawItem> items,
                            const RenderSettings& settings) {
  // Holding a reference keeps the caller's target alive while the camera's own target replaces it.
  std::shared_ptr<RenderTexture> previous = target_;
  // Leaves before anything is bound or counted, so a camera whose texture has no GPU record
  // doesn't draw to the screen instead.
  if (camera.targetTexture && !camera.targetTexture->Target()) return;
  SetRenderTarget(camera.targetTexture);
  ++stats_.cameras;
  if (camera.clearFlags == CameraClear::SolidColor)
    Clear(true, true, camera.backgroundColor);
  else if (camera.clearFlags == CameraClear::DepthOnly)
    Clear(true, false);

  Mat4 view = camera.WorldToCameraMatrix();
  Mat4 proj = camera.ProjectionMatrix();
  struct Entry {
    int queue;
    float depth;
    size_t order;
    const DrawItem* item;
    const Material* material;
  };
  std::vector<Entry> entries;
  entries.reserve(items.size());
  // Built from projection times view, the frustum is in world space, the same space as an item's
  // bounds.
  const Frustum frustum = Frustum::FromViewProjection(proj * view);
  for (const DrawItem& item : items) {
    // Items without a mesh are counted as culled along with those the mask leaves out.
    if (!item.mesh || !(camera.cullingMask & Layers::MaskOf(item.layer))) {
      ++stats_.culled;
      continue;
    }
    if (item.bounded) {
      // One box test serves all of the item's materials, so the widest margin among them is used.
      // Margins of 0 and 0.1 grow the box by 0.1 on each side.
      float margin = 0;
      for (const auto& m : item.materials)
        if (m) margin = std::max(margin, m->boundsMargin);
      const Vec3 pad{margin, margin, margin};
      if (!frustum.Intersects({item.bounds.min - pad, item.bounds.max + pad})) {
        ++stats_.outsideFrustum;
        continue;
      }
    }
    // Every material of an item shares this depth, the view-space z of the mesh's centre, so large
    // or interpenetrating transparent meshes are ordered by their centres alone.
    float depth =
        view.MultiplyPoint3x4(item.model.MultiplyPoint3x4(item.mesh->bounds().center())).z;
    for (const auto& m : item.materials)
      if (m) entries.push_back({m->renderQueue, depth, entries.size(), &item, m.get()});
  }
  // Below Transparent only the queue and the order of submission count. Since std::sort doesn't
  // keep equal elements in place, order settles ties and stops equal entries from swapping between
  // frames.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    // Blended surfaces must be drawn far to near to composite correctly.
    if (a.queue >= RenderQueue::Transparent && a.depth != b.depth) return a.depth > b.depth;
    return a.order < b.order;
  });
  Shader* replacement = camera.replacementShader.get();
  const std::string& tag = camera.replacementTag;
  Shader* layerShader = camera.layerShader.get();
  const MaterialPropertyBlock* layerValues =
      camera.layerProperties ? &camera.layerProperties->properties() : nullptr;
  for (const Entry& e : entries) {
    Shader* shader = replacement;
    if (replacement && !tag.empty()) {
      // The material's value for the tag picks the sub-shader, so a single replacement shader can
      // treat kinds of object differently. With an empty tag the replacement is used for
      // everything.
      shader = replacement->SubShaderFor(tag, e.material->GetTag(tag));
      if (!shader) continue;  // no sub-shader for this kind of object: it is not drawn
    }
    // A camera-wide replacement wins over the layer shader. Layer property values go only to draws
    // using the layer shader, and as fallback they yield to the block and the material.
    const bool byLayer =
        !replacement && layerShader && (camera.layerShaderMask & Layers::MaskOf(e.item->layer));
    Draw(*e.item->mesh, e.item->model, *e.material, e.item->block, byLayer ? layerShader : shader,
         view, proj, camera.position, settings, byLayer ? layerValues : nullptr);
  }
  // The last material may have turned depth writes off, and that would affect later clears and
  // draws made outside this class.
  glDepthMask(GL_TRUE);
  SetRenderTarget(previous);
}

void GraphicsDevice::SetViewProjection(const Mat4& view, const Mat4& projection) {
  immediateView_ = view;
  immediateProj_ = projection;
}

void GraphicsDevice::DrawMeshNow(Mesh& mesh, const Mat4& model, const Material& material,
                                 const MaterialPropertyBlock* block) {
  // The inverse view maps the camera's origin back to the world, which gives the eye position
  // without storing it separately.
  Vec3 eye = immediateView_.Inverse().MultiplyPoint3x4(Vec3::Zero());
  Draw(mesh, model, material, block, nullptr, immediateView_, immediateProj_, eye,
       immediateSettings_);
  glDepthMask(GL_TRUE);
}

// ---------------------------------------------------------------------------------------------
// Read-back and copies

Image GraphicsDevice::ReadPixels() { return ReadPixels(0, 0, targetWidth(), targetHeight()); }

// Reads from the active target. An empty rectangle or a target without colour gives an empty
// image, so callers should test for that before using the pixels.
Image GraphicsDevice::ReadPixels(int x, int y, int width, int height) {
  if (width <= 0 || height <= 0) return {};
  if (target_ && target_->usesDepthFallback()) {
    Log::Warning("ReadPixels: a depth-texture target has no colour to read");
    return {};
  }
  Image img(width, height, 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  if (target_ && target_->format() == RenderTextureFormat::RFloat) {
    // Float colour buffers are read as RGBA floats, with absent channels filled in as green 0,
    // blue 0 and alpha 1. Rounding adds a half before the cast: 0.5 becomes 127.5 + 0.5 = 128.
    std::vector<float> f(size_t(width) * height * 4);
    glReadPixels(x, y, width, height, GL_RGBA, GL_FLOAT, f.data());
    for (size_t i = 0; i < f.size(); ++i)
      img.pixels[i] = static_cast<uint8_t>(Clamp01(f[i]) * 255.0f + 0.5f);
    return img;
  }
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
  return img;
}

std::vector<float> GraphicsDevice::ReadFloatPixels(int x, int y, int width, int height) {
  if (!target_ || target_->format() != RenderTextureFormat::RFloat ||
      target_->usesDepthFallback() || width <= 0 || height <= 0) {
    Log::Warning("ReadFloatPixels: the active target is not a readable float target");
    return {};
  }
  // Four floats per pixel are read and every fourth one kept, since RGBA with GL_FLOAT is the
  // combination ES 3 guarantees for float buffers. Pixel 2 takes its red from index 8.
  std::vector<float> rgba(size_t(width) * height * 4);
  glReadPixels(x, y, width, height, GL_RGBA, GL_FLOAT, rgba.data());
  std::vector<float> red(size_t(width) * height);
  for (size_t i = 0; i < red.size(); ++i) red[i] = rgba[i * 4];
  return red;
}

void GraphicsDevice::Blit(RenderTexture& src, RenderTexture* dst) {
  GpuTexture* s = src.Target();
  GpuTexture* d = dst ? dst->Target() : nullptr;
  // A null dst means the screen, but a dst without a GPU record stops the copy, so the screen
  // isn't overwritten by mistake.
  if (!s || (dst && !d)) return;
  if (src.usesDepthFallback() || (dst && dst->usesDepthFallback()) ||
      (dst && dst->format() != src.format())) {
    Log::Warning("Blit: source and destination formats differ; nothing copied");
    return;
  }
  int dw = dst ? dst->width() : RenderCamera::ScreenWidth();
  int dh = dst ? dst->height() : RenderCamera::ScreenHeight();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, s->framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d ? d->framebuffer : 0);
  // Equal sizes copy texel for texel with nearest filtering; linear filtering is used only when
  // the image is scaled.
  bool same = dw == src.width() && dh == src.height();
  glBlitFramebuffer(0, 0, src.width(), src.height(), 0, 0, dw, dh, GL_COLOR_BUFFER_BIT,
                    same ? GL_NEAREST : GL_LINEAR);
  // The copy changed both the read and the draw framebuffer. Binding to GL_FRAMEBUFFER resets the
  // two at once, so later draws and read-backs go to the active target again.
  BindTarget(target_.get());
}

}  // namespace cubby
