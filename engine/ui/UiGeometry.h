// The triangles of one UI pass: screen-space vertices with per-vertex shape parameters, split
// into batches by the texture they sample.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "engine/ui/UiTypes.h"

namespace cubby {

class Texture;

// Vertex layout (shared with the UI shader):
//   position  screen pixels (z = 0)
//   params    shape quads:  (half width, half height, corner radius) in the shape's own units,
//                           with uv = the point's offset from the shape's centre in those units;
//             glyph quads:  (-1, distance threshold, 0) with uv = atlas coordinates.
//   color     straight (not premultiplied) colour with the final alpha.
// Shapes sample no texture, so only glyphs of different fonts split batches.
class UiGeometry {
 public:
  struct Batch {
    std::shared_ptr<Texture> texture;  // null: shapes only so far
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
  };

  void Clear();
  // Glyphs that follow sample texture (a new batch starts when it differs from the current one).
  void UseTexture(const std::shared_ptr<Texture>& texture);

  // A shape (rounded rectangle, circle, plain rectangle with radius 0) given in its own space:
  // its full extent is shape; the quad actually drawn covers region (a part of the shape for
  // fills, or the shape grown by the anti-aliasing margin). m maps own space to screen pixels.
  void AddShapeQuad(const Mat4& m, const Rect& shape, float radius, const Rect& region, Color c);
  // A convex polygon of the shape (radial fills), fanned from ring[0].
  void AddShapePolygon(const Mat4& m, const Rect& shape, float radius,
                       const std::vector<Vec2>& ring, Color c);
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
