// Renderer registration and the draw items of mesh and character renderers.
#include "engine/render/Renderer.h"

#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace cubby {

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  if (materials_.empty())
    materials_.push_back(std::move(m));
  else
    materials_[0] = std::move(m);
}

void Renderer::OnEnable() { RenderSystem::Of(world()).Add(this); }
void Renderer::OnDisable() { RenderSystem::Of(world()).Remove(this); }

void MeshRenderer::Collect(std::vector<DrawItem>& out) {
  if (!mesh || materials_.empty()) return;
  out.push_back({mesh.get(), transform()->LocalToWorldMatrix(), materials_,
                 block_.empty() ? nullptr : &block_, gameObject()->layer()});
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
  for (size_t i = 0; i < model_.parts.size(); ++i) {
    const Mat4& local = i < pose.size() ? pose[i] : model_.parts[i].rest;
    out.push_back(
        {model_.parts[i].mesh.get(), root * local, materials_, block, gameObject()->layer()});
  }
}

}  // namespace cubby
