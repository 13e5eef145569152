// Draws UI geometry through the renderer: one dynamic mesh per texture batch, the UI shader
// (distance-field shapes and glyphs) and a pixel projection of the screen.
#pragma once

#include <memory>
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

 private:
  std::shared_ptr<Material> material_;
  std::vector<std::shared_ptr<Mesh>> meshes_;
  std::vector<std::unique_ptr<MaterialPropertyBlock>> blocks_;
};

}  // namespace cubby
