// Appends UI quads and polygons in screen space and keeps the material and texture batches.
#include "engine/ui/UiGeometry.h"

#include <algorithm>

namespace cubby {

// Collects the geometry of a UI pass in parallel vertex arrays plus one index array, and records
// which index ranges share a material and texture. The UseMaterial and UseTexture calls set the
// state held in the last batch, and the Add calls append vertices and indices and then stretch
// that batch over them. Call UseMaterial before UseTexture, because a change of material drops the
// current texture.
void UiGeometry::Clear() {
  positions.clear();
  params.clear();
  colors.clear();
  uvs.clear();
  indices.clear();
  batches_.clear();
}

void UiGeometry::UseTexture(const std::shared_ptr<Texture>& texture) {
  std::shared_ptr<Material> material;
  if (!batches_.empty()) {
    Batch& b = batches_.back();
    if (b.texture == texture) return;
    // A null texture marks a batch whose shapes sample nothing, so taking one on leaves the
    // triangles already in it unchanged.
    if (!b.texture) {  // plain shapes so far: they sample nothing, so the batch can adopt it
      b.texture = texture;
      return;
    }
    // The split changes only the texture, so the new batch inherits the material.
    material = b.material;
  }
  batches_.push_back(Batch{texture, std::move(material), static_cast<uint32_t>(indices.size()), 0});
}

void UiGeometry::UseMaterial(const std::shared_ptr<Material>& material) {
  if (batches_.empty()) {
    if (material) batches_.push_back(Batch{nullptr, material, 0, 0});
    return;
  }
  Batch& b = batches_.back();
  if (b.material == material) return;
  // Reusing the empty batch avoids a zero-length range, but its texture is reset, so a textured
  // draw must call UseTexture again.
  if (b.indexCount == 0) {  // nothing drawn with the current one yet
    b.material = material;
    b.texture = nullptr;
    return;
  }
  batches_.push_back(Batch{nullptr, material, static_cast<uint32_t>(indices.size()), 0});
}

void UiGeometry::Push(const Mat4& m, Vec2 local, Vec3 param, Color c, Vec2 uv) {
  Vec3 p = m.MultiplyPoint3x4(Vec3{local.x, local.y, 0.0f});
  positions.push_back(Vec3{p.x, p.y, 0.0f});
  params.push_back(param);
  colors.push_back(c);
  uvs.push_back(uv);
}

void UiGeometry::EndIndices() {
  if (batches_.empty()) batches_.push_back(Batch{nullptr, nullptr, 0, 0});
  // Batches are contiguous, so the last one runs to the end of indices: firstIndex 6 with 12
  // indices gives a count of 6.
  batches_.back().indexCount = static_cast<uint32_t>(indices.size()) - batches_.back().firstIndex;
}

namespace {

// A textured 100 by 40 shape with radius 8 gives (50, -20, 8). The 1e-4 floor keeps the half width
// positive, unlike a glyph's -1, and lets a flat shape's half height still carry the textured
// sign.
Vec3 ShapeParam(const Rect& shape, float radius, bool textured) {
  float halfHeight = std::max(shape.height * 0.5f, 1e-4f);
  return Vec3{std::max(shape.width * 0.5f, 1e-4f), textured ? -halfHeight : halfHeight, radius};
}

}  // namespace

void UiGeometry::AddShapeQuad(const Mat4& m, const Rect& shape, float radius, const Rect& region,
                              Color c, bool textured) {
  if (region.width <= 0 || region.height <= 0) return;
  Vec2 centre = shape.center();
  Vec3 param = ShapeParam(shape, radius, textured);
  auto base = static_cast<uint32_t>(positions.size());
  Vec2 corners[4] = {region.min(),
                     {region.x + region.width, region.y},
                     region.max(),
                     {region.x, region.y + region.height}};
  // Offsets are taken from the shape's centre, not the region's, so a partial region still shows
  // the matching part of the whole shape.
  for (Vec2 k : corners) Push(m, k, param, c, k - centre);
  indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  EndIndices();
}

void UiGeometry::AddShapePolygon(const Mat4& m, const Rect& shape, float radius,
                                 const std::vector<Vec2>& ring, Color c, bool textured) {
  if (ring.size() < 3) return;
  Vec2 centre = shape.center();
  Vec3 param = ShapeParam(shape, radius, textured);
  auto base = static_cast<uint32_t>(positions.size());
  for (Vec2 k : ring) Push(m, k, param, c, k - centre);
  // A ring of 5 points yields 3 triangles, all sharing ring[0].
  for (uint32_t i = 1; i + 1 < ring.size(); ++i)
    indices.insert(indices.end(), {base, base + i, base + i + 1});
  EndIndices();
}

void UiGeometry::AddGlyphQuad(const Mat4& m, Vec2 lo, Vec2 hi, Vec2 uvLo, Vec2 uvHi,
                              float threshold, Color c) {
  Vec3 param{-1.0f, threshold, 0.0f};
  auto base = static_cast<uint32_t>(positions.size());
  Push(m, lo, param, c, uvLo);
  Push(m, {hi.x, lo.y}, param, c, {uvHi.x, uvLo.y});
  Push(m, hi, param, c, uvHi);
  Push(m, {lo.x, hi.y}, param, c, {uvLo.x, uvHi.y});
  indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  EndIndices();
}

}  // namespace cubby
