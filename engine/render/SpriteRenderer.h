// SpriteRenderer: a flat picture in the scene, a tinted (optionally textured) quad drawn with a
// material like any other renderer.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace cubby {

// The quad lies in the object's local xy plane, `size` metres large, with `pivot` (0..1 of the
// size) at the object's origin. Its face looks along the transform's forward (+z): seen from the
// +z side the picture reads as drawn (its left edge on the viewer's left, its top up). Both
// sides are drawn by the default material; from behind the picture shows mirrored.
//
// The texture goes to the material as "_MainTex" (through the renderer's own property block,
// so many sprites can share one material) and the colour as the vertex colour; uv runs 0..1
// from the picture's bottom-left corner. Without a material of its own the renderer draws with
// DefaultMaterial(). A material of another shader should follow the same inputs (see
// CreateMaterial).
class SpriteRenderer : public Renderer {
 public:
  // Null: a plain quad of `color`.
  std::shared_ptr<Texture> sprite;
  Color color = Color::White();
  Vec2 size{1.0f, 1.0f};
  Vec2 pivot{0.5f, 0.5f};

  // The shared default: vertex colour x _Color x _MainTex, alpha blended, both faces, no fog.
  static std::shared_ptr<Material> DefaultMaterial();
  // "Cubby/Sprite", the shader behind it.
  static std::shared_ptr<Shader> SpriteShader();
  // A new material of shader with the sprite's drawing state (alpha blended in the transparent
  // queue, both faces, no depth writes), for sprite shaders of one's own.
  static std::shared_ptr<Material> CreateMaterial(std::shared_ptr<Shader> shader, std::string name);
  // The vertex body of the sprite shader: passes v_color (vec4) and v_uv (vec2) on, so a
  // fragment body of one's own can use them.
  static const char* VertexBody();
  // Declarations for a fragment body of one's own: _Color, _MainTex, v_color, v_uv and
  // vec4 CubbySpriteColor() (the sprite's colour; discards fully clear texels).
  static const char* FragmentLibrary();

  // The material it draws with: its first shared material, or the default one.
  std::shared_ptr<Material> material() const;

  // The quad for the current size, pivot and colour (rebuilt only when one changed).
  const Mesh& BuildMesh();
  void Collect(std::vector<DrawItem>& out) override;

 private:
  std::shared_ptr<Mesh> mesh_;
  Vec2 builtSize_{-1, -1}, builtPivot_;
  Color builtColor_;
  MaterialPropertyBlock drawBlock_;
  std::vector<std::shared_ptr<Material>> defaultMaterials_;
};

}  // namespace cubby
