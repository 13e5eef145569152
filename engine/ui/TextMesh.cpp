// Glyph quads of a scene text: layout in metres, outline and fill passes, the draw item.
#include "engine/ui/TextMesh.h"

#include "engine/platform/Settings.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiRenderer.h"

namespace cubby {

std::shared_ptr<Material> TextMesh::DefaultMaterial() {
  static std::shared_ptr<Material> material = [] {
    auto m = Material::Create(UiRenderer::UiShader(), "TextMesh/Default");
    m->SetBlend(BlendMode::Alpha);
    m->cull = CullMode::Back;
    return m;
  }();
  return material;
}

Font* TextMesh::ActiveFont() {
  if (font) return font.get();
  static std::shared_ptr<Font> fallback;  // keeps the default alive while texts use it
  fallback = Font::Default(world().Service<Settings>());
  return fallback.get();
}

const TextLayoutResult& TextMesh::layout() {
  BuildMesh();
  return layout_;
}

const Mesh& TextMesh::BuildMesh() {
  if (!mesh_) mesh_ = Mesh::Create("text mesh");
  Font* f = ActiveFont();
  Key key{text_,     characterSize, lineSpacing,  boldness, outlineWidth,
          alignment, color,         outlineColor, f,        f ? f->atlasGeneration() : -1};
  if (!(key == key_)) {
    Rebuild(f);
    // Laying out may have grown the atlas, which moves earlier glyphs of this very text.
    if (f && f->atlasGeneration() != key.generation) Rebuild(f);
    key.generation = f ? f->atlasGeneration() : -1;
    key_ = std::move(key);
  }
  return *mesh_;
}

void TextMesh::Rebuild(Font* f) {
  TextSettings s{characterSize, alignment, false, lineSpacing};
  layout_ = f && characterSize > 0 ? LayoutText(f, text_, Rect{}, s) : TextLayoutResult{};

  // Threshold change per metre of distance from the outline at this size (as UI text does per
  // canvas unit).
  const float metresPerAtlasPixel = characterSize / Font::kBaseSize;
  const float perMetre = (128.0f / Font::kPadding / 255.0f) / std::max(metresPerAtlasPixel, 1e-6f);
  const float fillT = Clamp(Font::kEdge - Clamp(boldness, 0.0f, 0.6f) * 0.5f, 0.05f, 0.9f);
  const float outlineT = Clamp(fillT - outlineWidth * perMetre, 0.02f, fillT);
  const bool outlined = outlineWidth > 0 && outlineColor.a > 0;

  std::vector<Vec3> pos, params;
  std::vector<Color> colors;
  std::vector<Vec2> uvs;
  std::vector<uint32_t> tri;
  auto pass = [&](float threshold, Color c) {
    for (const PlacedGlyph& g : layout_.glyphs) {
      auto base = static_cast<uint32_t>(pos.size());
      // The reading direction runs along local -x, so the viewer on the +z side reads it left to
      // right; corners bottom-left, bottom-right, top-right, top-left as the viewer sees them.
      pos.insert(pos.end(), {Vec3{-g.lo.x, g.lo.y, 0}, Vec3{-g.hi.x, g.lo.y, 0},
                             Vec3{-g.hi.x, g.hi.y, 0}, Vec3{-g.lo.x, g.hi.y, 0}});
      uvs.insert(uvs.end(), {g.uvLo, Vec2{g.uvHi.x, g.uvLo.y}, g.uvHi, Vec2{g.uvLo.x, g.uvHi.y}});
      for (int i = 0; i < 4; ++i) {
        params.push_back(Vec3{-1.0f, threshold, 0.0f});
        colors.push_back(c);
      }
      // Clockwise as the viewer sees it (the engine's front faces).
      tri.insert(tri.end(), {base, base + 3, base + 2, base, base + 2, base + 1});
    }
  };
  if (outlined) pass(outlineT, outlineColor);
  pass(fillT, color);
  mesh_->Clear();
  mesh_->SetVertices(std::move(pos));
  mesh_->SetNormals(std::move(params));
  mesh_->SetColors(std::move(colors));
  mesh_->SetUVs(std::move(uvs));
  mesh_->SetTriangles(std::move(tri));
}

void TextMesh::Collect(std::vector<DrawItem>& out) {
  const Mesh& mesh = BuildMesh();
  Font* f = ActiveFont();
  if (!f || mesh.vertexCount() == 0) return;
  drawBlock_ = block_;
  drawBlock_.SetTexture("_MainTex", f->AtlasTexture());
  const std::vector<std::shared_ptr<Material>>* materials = &materials_;
  if (materials_.empty()) {
    if (defaultMaterials_.empty()) defaultMaterials_.push_back(DefaultMaterial());
    materials = &defaultMaterials_;
  }
  out.push_back({mesh_.get(), transform()->LocalToWorldMatrix(), *materials, &drawBlock_,
                 gameObject()->layer()});
}

}  // namespace cubby
