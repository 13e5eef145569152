// The triangles of one UI pass: screen-space vertices with per-vertex shape parameters, split
// into batches by the material that draws them and the texture they sample.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "engine/ui/UiTypes.h"

namespace cubby {

class Material;
class Texture;

// Vertex layout (shared with the UI shader):
//   position  screen pixels (z = 0)
//   params    shape quads:  (half width, half height, corner radius) in the shape's own units,
//                           with uv = the point's offset from the shape's centre in those units;
//                           a textured shape (a picture clipped to the shape) carries a negative
//                           half height;
//             glyph quads:  (-1, distance threshold, 0) with uv = atlas coordinates.
//   color     straight (not premultiplied) colour with the final alpha.
// Plain shapes sample no texture, so only glyphs of different fonts, pictures and graphics with a
// material of their own split batches.
class UiGeometry {
 public:
  struct Batch {
    std::shared_ptr<Texture> texture;    // null: plain shapes only so far
    std::shared_ptr<Material> material;  // null: the UI's default material
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
  };

  void Clear();
  // Glyphs that follow sample texture (a new batch starts when it differs from the current one).
  void UseTexture(const std::shared_ptr<Texture>& texture);
  // Everything that follows draws with material (null: the default); a new batch starts when it
  // differs from the current one.
  void UseMaterial(const std::shared_ptr<Material>& material);

  // A shape (rounded rectangle, circle, plain rectangle with radius 0) given in its own space:
  // its full extent is shape; the quad actually drawn covers region (a part of the shape for
  // fills, or the shape grown by the anti-aliasing margin). m maps own space to screen pixels.
  // textured: the current texture fills the shape (0..1 across shape, v up), tinted by c.
  void AddShapeQuad(const Mat4& m, const Rect& shape, float radius, const Rect& region, Color c,
                    bool textured = false);
  // A convex polygon of the shape (radial fills), fanned from ring[0].
  void AddShapePolygon(const Mat4& m, const Rect& shape, float radius,
                       const std::vector<Vec2>& ring, Color c, bool textured = false);
  // A glyph quad: own-space corners lo..hi with atlas coordinates uvLo..uvHi.
  void AddGlyphQuad(const Mat4& m, Vec2 lo, Vec2 hi, Vec2 uvLo, Vec2 uvHi, float threshold,
                    Color c);

  size_t vertexCount() const { return positions.size(); }
  size_t triangleCount() const { return indices.size() / 3; }
  const std::vector<Batch>& batches() const { return batches_; }

  std::vector<Vec3> positions;
  std::vector<Vec3> params;
  std::vector<Color> colors;
  std::vector<Vec2> uvs;
  std::vector<uint32_t> indices;

 private:
  void Push(const Mat4& m, Vec2 local, Vec3 param, Color c, Vec2 uv);
  void EndIndices();
  std::vector<Batch> batches_;
};

}  // namespace cubby
