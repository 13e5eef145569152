// TextMesh: a text drawn in the 3D scene, from the same distance-field glyph atlas as UI text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiTypes.h"

namespace cubby {

class Font;

// The glyphs of a UTF-8 string as quads in the object's local xy plane, drawn by the scene's
// cameras like any renderer (alpha blended in the transparent queue, depth tested, no depth
// writes). Its face looks along the transform's forward (+z): a viewer on the +z side reads it
// left to right, upright; from behind it is not drawn. To show it to a camera, point its forward
// back at the camera (forward = -camera forward).
//
// `alignment` places the text block on the object's origin (MiddleCenter: the block's centre;
// UpperLeft: its top-left corner, ...) and aligns its lines; "\n" breaks lines. The material's
// shader takes the UI's vertex layout (glyph params, atlas uv, colour per vertex); the atlas is
// passed as "_MainTex" through the renderer's own property block.
class TextMesh : public Renderer {
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }

  // Height of one em in metres (about the height of a line of capitals and descenders).
  float characterSize = 1.0f;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  float lineSpacing = 1.0f;
  Color color = Color::White();
  // 0 is the font's own weight; up to about 0.3 thickens the strokes.
  float boldness = 0.15f;
  // Outline thickness in metres (0: none); at most about an eighth of characterSize shows.
  float outlineWidth = 0.0f;
  Color outlineColor = Color{0.1f, 0.1f, 0.15f, 1.0f};
  // Null: Font::Default(), with the settings of the text's world.
  std::shared_ptr<Font> font;

  // The shared default material (the UI's distance-field shader in the scene's transparent
  // queue, back faces culled).
  static std::shared_ptr<Material> DefaultMaterial();

  // The glyph quads for the current settings (rebuilt only when something changed): four
  // vertices per glyph and pass (outline first, then fill).
  const Mesh& BuildMesh();
  // The layout the mesh was built from, in metres with x along the reading direction (the
  // mesh has it mirrored into local -x, see above).
  const TextLayoutResult& layout();
  void Collect(std::vector<DrawItem>& out) override;

 private:
  Font* ActiveFont();
  void Rebuild(Font* f);

  std::string text_;
  std::shared_ptr<Mesh> mesh_;
  TextLayoutResult layout_;
  MaterialPropertyBlock drawBlock_;
  std::vector<std::shared_ptr<Material>> defaultMaterials_;
  // What the mesh was built from.
  struct Key {
    std::string text;
    float characterSize = -1, lineSpacing = 0, boldness = 0, outlineWidth = 0;
    TextAnchor alignment{};
    Color color, outlineColor;
    const Font* font = nullptr;
    int generation = -1;
    bool operator==(const Key&) const = default;
  } key_;
};

}  // namespace cubby
