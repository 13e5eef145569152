// Rasterising laid-out glyphs from the distance-field atlas: fill and outline coverage per pixel.
#include "engine/ui/TextImage.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/TextLayout.h"

namespace cubby {

namespace {

// The atlas's distance (0..1, alpha channel) at uv, bilinear; v up from the bottom row.
float SampleDistance(const Image& atlas, Vec2 uv) {
  float x = uv.x * atlas.width - 0.5f, y = uv.y * atlas.height - 0.5f;
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - x0, fy = y - y0;
  auto at = [&](int px, int py) {
    px = std::clamp(px, 0, atlas.width - 1);
    py = std::clamp(py, 0, atlas.height - 1);
    return atlas.pixels[(size_t(py) * atlas.width + px) * atlas.channels + atlas.channels - 1] /
           255.0f;
  };
  float bottom = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
  float top = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
  return bottom + (top - bottom) * fy;
}

float Smoothstep(float e0, float e1, float x) {
  float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3.0f - 2.0f * t);
}

}  // namespace

Image RenderTextImage(Font* font, std::string_view text, const TextImageSettings& s) {
  if (!font || !(s.fontSize > 0)) return Image{};
  TextSettings ts{s.fontSize, TextAnchor::MiddleCenter, false, 1.0f};
  // Laying out may grow the atlas, which moves earlier glyphs of this very text.
  int generation = font->atlasGeneration();
  TextLayoutResult l = LayoutText(font, text, Rect{}, ts);
  if (font->atlasGeneration() != generation) l = LayoutText(font, text, Rect{}, ts);
  if (l.glyphs.empty()) return Image{};

  Vec2 lo = l.glyphs[0].lo, hi = l.glyphs[0].hi;
  for (const PlacedGlyph& g : l.glyphs) {
    lo = {std::min(lo.x, g.lo.x), std::min(lo.y, g.lo.y)};
    hi = {std::max(hi.x, g.hi.x), std::max(hi.y, g.hi.y)};
  }
  const int margin = std::max(0, s.margin);
  int w = static_cast<int>(std::ceil(hi.x - lo.x)) + 2 * margin;
  int h = static_cast<int>(std::ceil(hi.y - lo.y)) + 2 * margin;
  int offX = margin, offY = margin;
  if (s.square) {
    int side = std::max(w, h);
    offX += (side - w) / 2;
    offY += (side - h) / 2;
    w = h = side;
  }
  // Thresholds as UI text picks them: the distance field's value per pixel of distance at this
  // size, the fill's edge for the weight, the outline's further out.
  const float perPixel = (128.0f / Font::kPadding / 255.0f) / (s.fontSize / Font::kBaseSize);
  const float fillT = Clamp(Font::kEdge - Clamp(s.boldness, 0.0f, 0.6f) * 0.5f, 0.05f, 0.9f);
  const float outlineT = Clamp(fillT - std::max(0.0f, s.outlineWidth) * perPixel, 0.02f, fillT);
  const float soft = perPixel * 0.7f;  // about a pixel of anti-aliasing
  const bool outlined = s.outlineWidth > 0 && s.outlineColor.a > 0;

  std::vector<float> fill(size_t(w) * h, 0.0f), outline(size_t(w) * h, 0.0f);
  const Image& atlas = font->atlas();
  for (const PlacedGlyph& g : l.glyphs) {
    int x0 = std::max(0, static_cast<int>(std::floor(g.lo.x - lo.x)) + offX);
    int x1 = std::min(w, static_cast<int>(std::ceil(g.hi.x - lo.x)) + offX);
    int y0 = std::max(0, static_cast<int>(std::floor(g.lo.y - lo.y)) + offY);
    int y1 = std::min(h, static_cast<int>(std::ceil(g.hi.y - lo.y)) + offY);
    Vec2 size = g.hi - g.lo;
    if (size.x <= 0 || size.y <= 0) continue;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        // The pixel's centre in layout space, then where it falls in the glyph's atlas box.
        Vec2 p{x + 0.5f - offX + lo.x, y + 0.5f - offY + lo.y};
        Vec2 t{(p.x - g.lo.x) / size.x, (p.y - g.lo.y) / size.y};
        if (t.x < 0 || t.x > 1 || t.y < 0 || t.y > 1) continue;
        Vec2 uv{g.uvLo.x + (g.uvHi.x - g.uvLo.x) * t.x, g.uvLo.y + (g.uvHi.y - g.uvLo.y) * t.y};
        float d = SampleDistance(atlas, uv);
        size_t i = size_t(y) * w + x;
        fill[i] = std::max(fill[i], Smoothstep(fillT - soft, fillT + soft, d));
        if (outlined)
          outline[i] = std::max(outline[i], Smoothstep(outlineT - soft, outlineT + soft, d));
      }
  }

  Image img(w, h, 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      size_t i = size_t(y) * w + x;
      // The fill over the outline, both straight alpha.
      float fa = fill[i] * s.color.a, oa = outline[i] * s.outlineColor.a;
      float a = fa + oa * (1.0f - fa);
      Color c = Color::Clear();
      if (a > 0) {
        auto mix = [&](float f, float o) { return (f * fa + o * oa * (1.0f - fa)) / a; };
        c = Color{mix(s.color.r, s.outlineColor.r), mix(s.color.g, s.outlineColor.g),
                  mix(s.color.b, s.outlineColor.b), a};
      }
      img.SetPixel(x, y, c);
    }
  return img;
}

}  // namespace cubby
