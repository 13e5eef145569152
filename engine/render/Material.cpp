// Material construction, cloning and blend presets.
#include "engine/render/Material.h"

#include <cmath>

#include "engine/log/Log.h"

namespace cubby {

// Builds materials from a shader plus preset properties and draw state. The presets go through
// Create, which sets the shader with SetShader, so a null one is replaced by Cubby/Lit, and then
// adjust colour, blending, depth and queue.
std::shared_ptr<Material> Material::Create(std::shared_ptr<Shader> shader, std::string name) {
  std::shared_ptr<Material> m(new Material());
  m->name_ = std::move(name);
  m->SetShader(std::move(shader));
  return m;
}

std::shared_ptr<Material> Material::Lit(Color color, std::string name) {
  auto m = Create(Shader::Find("Cubby/Lit"), std::move(name));
  m->SetColor(color);
  return m;
}

std::shared_ptr<Material> Material::HiddenSilhouette(Color color, float depthBias,
                                                     std::string name) {
  auto m = Create(Shader::Find("Cubby/Silhouette"), std::move(name));
  m->SetColor(color);
  m->SetFloat("_DepthBias", depthBias);
  m->blend = BlendMode::Alpha;
  // Written depth would make the pass itself act as cover for whatever is drawn after it.
  m->zWrite = false;
  m->depthCompare = DepthCompare::Greater;
  // After every opaque surface (the walls must be in the depth buffer) and before the
  // transparent ones, which sort back to front.
  m->renderQueue = kSilhouetteQueue;
  return m;
}

std::shared_ptr<Material> Material::Outline(Color color, float width, std::string name) {
  auto m = Create(Shader::Find("Cubby/Outline"), std::move(name));
  m->SetColor(color);
  m->SetFloat("_OutlineWidth", width);
  // A negative width also moves vertices, so culling needs the distance without its sign.
  m->boundsMargin = std::fabs(width);
  m->cull = CullMode::Front;
  m->renderQueue = kAfterSilhouetteQueue;
  return m;
}

std::shared_ptr<Material> Material::Clone() const {
  // Values, tags and state are copied, while the shader and textures stay shared with the
  // original.
  return std::shared_ptr<Material>(new Material(*this));
}

void Material::SetShader(std::shared_ptr<Shader> shader) {
  if (!shader) {
    Log::Warning("Material '" + name_ + "': no shader given; using Cubby/Lit");
    shader = Shader::Find("Cubby/Lit");
  }
  shader_ = std::move(shader);
}

// Moves the queue only when it is on the wrong side: Opaque turns 3000 into 2000 but leaves 2450
// alone, and Alpha leaves 4000 alone.
void Material::SetBlend(BlendMode mode) {
  blend = mode;
  if (mode == BlendMode::Opaque) {
    zWrite = true;
    if (renderQueue >= RenderQueue::Transparent) renderQueue = RenderQueue::Geometry;
  } else {
    zWrite = false;
    if (renderQueue < RenderQueue::Transparent) renderQueue = RenderQueue::Transparent;
  }
}

void Material::SetOverrideTag(std::string_view key, std::string value) {
  if (value.empty()) {
    if (auto it = overrideTags_.find(key); it != overrideTags_.end()) overrideTags_.erase(it);
    return;
  }
  overrideTags_.insert_or_assign(std::string(key), std::move(value));
}

// The reference points into this material or its shader, so copy the string before changing
// either.
const std::string& Material::GetTag(std::string_view key) const {
  if (auto it = overrideTags_.find(key); it != overrideTags_.end()) return it->second;
  return shader_->tag(key);
}

}  // namespace cubby
