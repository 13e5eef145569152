// Draws UI geometry through the renderer: one dynamic mesh per batch, the UI shader
// (distance-field shapes, pictures and glyphs) or a graphic's own material, and a pixel
// projection of the screen.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace cubby {

class GraphicsDevice;
class Material;
class MaterialPropertyBlock;
class Mesh;
class Shader;
class UiGeometry;

class UiRenderer {
 public:
  UiRenderer();
  ~UiRenderer();

  // Draws g into the device's active target, blended over what is there, without depth. screen
  // is the size in pixels that the geometry's coordinates span. Sets the device's immediate view
  // and projection.
  void Draw(GraphicsDevice& device, const UiGeometry& g, Vec2 screen);

  // The UI shader (shared; compiled on first draw).
  static std::shared_ptr<Shader> UiShader();

  // For UI shaders of one's own (a graphic's material): the UI's vertex body, and a fragment
  // library that declares _MainTex and the inputs and gives
  //   vec4 CubbyUiColor()    what the default UI shader draws here (colour x coverage)
  //   vec2 CubbyUiShapeUv()  where the fragment lies in its shape, 0..1 from the bottom-left
  //                          corner (glyphs: their atlas coordinates)
  //   bool CubbyUiIsGlyph()
  // A fragment body then starts with FragmentLibrary() and writes o_color in its main().
  static const char* VertexBody();
  static const char* FragmentLibrary();
  // A new material of shader with the UI's drawing state (alpha blended, no depth, both faces).
  static std::shared_ptr<Material> CreateMaterial(std::shared_ptr<Shader> shader, std::string name);

 private:
  std::shared_ptr<Material> material_;
  std::vector<std::shared_ptr<Mesh>> meshes_;
  std::vector<std::unique_ptr<MaterialPropertyBlock>> blocks_;
};

}  // namespace cubby
