// Renderer registration and the draw items of mesh and character renderers.
#include "engine/render/Renderer.h"

#include <cstring>

#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace cubby {

// Registers renderers with their world's RenderSystem while enabled and turns them into draw items
// when it collects. A mesh renderer gives one item, a character one for each part that has a mesh,
// and without materials neither gives any. World boxes go through WorldBoundsCache, so objects
// that stay still do not have theirs transformed again.
void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  if (materials_.empty())
    materials_.push_back(std::move(m));
  else
    materials_[0] = std::move(m);
}

void Renderer::OnEnable() { RenderSystem::Of(world()).Add(this); }
void Renderer::OnDisable() { RenderSystem::Of(world()).Remove(this); }

const Bounds& WorldBoundsCache::Get(const Mesh& mesh, const Mat4& model) {
  const Bounds local = mesh.bounds();
  // The matrix is compared byte by byte, so even a change from 0 to -0 refreshes the box, which
  // costs time but not correctness.
  if (!valid_ || local != local_ || std::memcmp(model.m, model_.m, sizeof model.m) != 0) {
    model_ = model;
    local_ = local;
    world_ = local.Transformed(model);
    valid_ = true;
    ++refreshes_;
  }
  return world_;
}

void MeshRenderer::Collect(std::vector<DrawItem>& out) {
  if (!mesh || materials_.empty()) return;
  Mat4 model = transform()->LocalToWorldMatrix();
  const Bounds& world = bounds_.Get(*mesh, model);
  // The item points at this renderer's mesh and block, so both must outlive its use.
  out.push_back({mesh.get(), model, materials_, block_.empty() ? nullptr : &block_,
                 gameObject()->layer(), true, world});
}

void CharacterRenderer::SetModel(CharacterModel model) {
  model_ = std::move(model);
  pose.clear();
  for (const auto& p : model_.parts) pose.push_back(p.rest);
}

void CharacterRenderer::Collect(std::vector<DrawItem>& out) {
  if (materials_.empty()) return;
  Mat4 root = transform()->LocalToWorldMatrix();
  const MaterialPropertyBlock* block = block_.empty() ? nullptr : &block_;
  // One cache per part, since a shared one would be recomputed for each differing part matrix.
  bounds_.resize(model_.parts.size());
  for (size_t i = 0; i < model_.parts.size(); ++i) {
    Mesh* mesh = model_.parts[i].mesh.get();
    if (!mesh) continue;
    // A pose list shorter than the parts is allowed: with 5 parts and 3 poses, parts 3 and 4 use
    // their rest matrices.
    const Mat4& local = i < pose.size() ? pose[i] : model_.parts[i].rest;
    Mat4 model = root * local;
    const Bounds& world = bounds_[i].Get(*mesh, model);
    out.push_back({mesh, model, materials_, block, gameObject()->layer(), true, world});
  }
}

}  // namespace cubby
