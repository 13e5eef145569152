// Scene components that draw: the common renderer base, MeshRenderer and CharacterRenderer.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Mesh.h"
#include "engine/render/CharacterModel.h"
#include "engine/scene/Component.h"

namespace cubby {

// The world box of a mesh placed by a matrix, kept between frames: it is computed again only when
// the matrix (the object's transform) or the mesh's own box has changed since the last call.
class WorldBoundsCache {
 public:
  const Bounds& Get(const Mesh& mesh, const Mat4& model);
  // Times the box was computed (not served from the cache).
  int refreshes() const { return refreshes_; }

 private:
  Mat4 model_;
  Bounds local_, world_;
  bool valid_ = false;
  int refreshes_ = 0;
};

// Base of the components the RenderSystem draws. The object's layer decides which cameras see it;
// every material in sharedMaterials draws the whole mesh once more (outline and see-through
// passes); the property block overrides material values for this renderer only.
class Renderer : public Component {
 public:
  // The materials in draw order. Callers that swap one entry take a copy, change it and assign it
  // back, so other renderers sharing a material are untouched.
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
  }
  // The first material, or null.
  std::shared_ptr<Material> sharedMaterial() const {
    return materials_.empty() ? nullptr : materials_.front();
  }
  void SetSharedMaterial(std::shared_ptr<Material> m);

  void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
  const MaterialPropertyBlock& propertyBlock() const { return block_; }

  // Appends this renderer's draw items for the current frame (called by the RenderSystem).
  virtual void Collect(std::vector<DrawItem>& out) = 0;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  std::vector<std::shared_ptr<Material>> materials_;
  MaterialPropertyBlock block_;
};

// Draws one mesh at the object's transform; cameras that do not see the mesh's world box skip it.
class MeshRenderer : public Renderer {
 public:
  std::shared_ptr<Mesh> mesh;
  void Collect(std::vector<DrawItem>& out) override;
  const WorldBoundsCache& boundsCache() const { return bounds_; }

 private:
  WorldBoundsCache bounds_;
};

// Draws a part-built character (a CharacterModel): part i goes through the object's
// transform times pose[i]. An animator writes pose; SetModel resets it to the rest pose. Each part
// is skipped by cameras that do not see its world box.
class CharacterRenderer : public Renderer {
 public:
  void SetModel(CharacterModel model);
  const CharacterModel& model() const { return model_; }
  std::vector<Mat4> pose;
  void Collect(std::vector<DrawItem>& out) override;

 private:
  CharacterModel model_;
  std::vector<WorldBoundsCache> bounds_;
};

}  // namespace cubby
