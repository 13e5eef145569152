// Text layout caching and its glyph quads: shadow, outline and fill passes.
#include "engine/ui/Text.h"

#include "engine/platform/Settings.h"
#include "engine/render/Texture.h"
#include "engine/scene/World.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiGeometry.h"

namespace cubby {

void Text::SetText(std::string text) { text_ = std::move(text); }

Font* Text::ActiveFont() {
  if (font) return font.get();
  static std::shared_ptr<Font> fallback;  // keeps the default alive while texts use it
  fallback = Font::Default(world().Service<Settings>());
  return fallback.get();
}

const TextLayoutResult& Text::Layout() {
  RectTransform* rt = rectTransform();
  return Layout(rt ? rt->rect() : Rect{});
}

const TextLayoutResult& Text::Layout(const Rect& rect) {
  Font* f = ActiveFont();
  int generation = f ? f->atlasGeneration() : -1;
  if (key_.text != text_ || !(key_.rect == rect) || key_.fontSize != fontSize ||
      key_.lineSpacing != lineSpacing || key_.alignment != alignment || key_.wrap != wrap ||
      key_.font != f || key_.generation != generation) {
    TextSettings s{fontSize, alignment, wrap, lineSpacing};
    layout_ = LayoutText(f, text_, rect, s);
    // Laying out may have grown the atlas, which moves earlier glyphs of this very layout.
    if (f && f->atlasGeneration() != generation) layout_ = LayoutText(f, text_, rect, s);
    key_ =
        Key{text_, rect, fontSize, lineSpacing, alignment, wrap, f, f ? f->atlasGeneration() : -1};
  }
  return layout_;
}

void Text::Populate(UiGeometry& out, const Mat4& m, const Rect& rect, float alpha) {
  if (alpha <= 0 || text_.empty()) return;
  Font* f = ActiveFont();
  if (!f) return;
  const TextLayoutResult& l = Layout(rect);
  if (l.glyphs.empty()) return;
  out.UseTexture(f->AtlasTexture());

  // Threshold change per canvas unit of distance from the outline at this font size.
  const float unitsPerAtlasPixel = fontSize / Font::kBaseSize;
  const float perUnit = (128.0f / Font::kPadding / 255.0f) / unitsPerAtlasPixel;
  const float fillT = Clamp(Font::kEdge - Clamp(boldness, 0.0f, 0.6f) * 0.5f, 0.05f, 0.9f);
  const float outlineT = Clamp(fillT - outlineWidth * perUnit, 0.02f, fillT);
  const bool outlined = outlineWidth > 0 && outlineColor.a > 0;

  auto pass = [&](Vec2 offset, float threshold, Color c) {
    for (const PlacedGlyph& g : l.glyphs)
      out.AddGlyphQuad(m, g.lo + offset, g.hi + offset, g.uvLo, g.uvHi, threshold, c);
  };
  if (shadowColor.a > 0 && (shadowOffset.x != 0 || shadowOffset.y != 0))
    pass(shadowOffset, outlined ? outlineT : fillT, DrawColor(shadowColor, alpha));
  if (outlined) pass({}, outlineT, DrawColor(outlineColor, alpha));
  pass({}, fillT, DrawColor(color, alpha));
}

}  // namespace cubby
