// Draws the ParticleSystem on the same object as alpha-blended quads: camera-facing billboards or
// flat quads (prints and splats on the floor).
#pragma once

#include <memory>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace cubby {

class ParticleSystem;

enum class ParticleRenderMode {
  // Faces the camera, turned on screen by the particle's rotation.z.
  Billboard,
  // A quad of the emitter's xy plane turned by the particle's full 3D rotation: x = 90 lays it
  // on the floor, z then turns it about the vertical.
  Flat,
};

// A Renderer, so the world's RenderSystem draws it with the rest of the scene: each frame the
// particles are written into one dynamic mesh (four corners each) drawn with the first material.
// Without a material of its own it uses DefaultMaterial(). The quad's uv runs 0..1 so a material
// with a texture shows it on every particle.
class ParticleSystemRenderer : public Renderer {
 public:
  ParticleRenderMode renderMode = ParticleRenderMode::Billboard;

  // The shared default: soft round dots tinted by each particle's colour, alpha blended, no depth
  // writes, both faces. Its "_Round" property (1) fades the quad to a disc; set 0 for square
  // textured quads.
  static std::shared_ptr<Material> DefaultMaterial();
  // The shader behind it: "Cubby/Particle", with _Color, _MainTex and _Round.
  static std::shared_ptr<Shader> ParticleShader();

  // Rebuilds the mesh from the particles now and returns it (the RenderSystem calls Collect,
  // which does this; tests read the mesh).
  const Mesh& BuildMesh();
  void Collect(std::vector<DrawItem>& out) override;

 private:
  std::shared_ptr<Mesh> mesh_;
  std::vector<std::shared_ptr<Material>> drawMaterials_;
};

}  // namespace cubby
