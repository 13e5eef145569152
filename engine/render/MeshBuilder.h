// Builds meshes from boxes, spheres, cylinders and flat shapes, with the engine's winding rule.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"

namespace cubby {

// Accumulates vertex-coloured geometry. Every shape goes through the current transform
// (SetTransform) so parts can be placed, rotated and scaled; normals follow its inverse transpose.
// Faces are wound so that the given outward side is the front (clockwise seen from outside).
class MeshBuilder {
 public:
  void SetTransform(const Mat4& m);
  const Mat4& transform() const { return transform_; }

  // A triangle whose front faces the side `outward` points to (flat shaded).
  void AddTriangle(Vec3 a, Vec3 b, Vec3 c, Vec3 outward, Color color);
  // A quad a-b-c-d (in order around its edge) facing `outward`; colours per corner.
  void AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward, Color ca, Color cb, Color cc,
               Color cd);
  void AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward, Color color) {
    AddQuad(a, b, c, d, outward, color, color, color, color);
  }
  // An axis-aligned box (before the transform): top face `top`, sides shaded from `bottom` at the
  // base to `side` at the top, underside `bottom`.
  void AddBox(Vec3 center, Vec3 size, Color side, Color top, Color bottom);
  void AddBox(Vec3 center, Vec3 size, Color color) { AddBox(center, size, color, color, color); }
  // A smooth ellipsoid with the given radii; rings x segments resolution.
  void AddEllipsoid(Vec3 center, Vec3 radii, Color color, int rings = 12, int segments = 20);
  // A cylinder along +y from base, with caps.
  void AddCylinder(Vec3 base, float radius, float height, Color side, Color caps,
                   int segments = 24);
  // A flat polygon in the xz plane at height y facing up: a fan around center through the points.
  void AddFlatFan(Vec3 center, const std::vector<Vec3>& ring, Color centerColor, Color edgeColor);
  // A flat ring (annulus) facing up.
  void AddFlatRing(Vec3 center, float inner, float outer, Color color, int segments = 32);

  // Every triangle of mesh, through the current transform, keeping its colours and texture
  // coordinates: many objects' meshes become one mesh drawn at once. Attributes the mesh lacks
  // take the mesh defaults (normal up, white, uv 0); indices past its vertices are dropped with
  // their triangle.
  void AddMesh(const Mesh& mesh);

  size_t vertexCount() const { return positions_.size(); }
  std::shared_ptr<Mesh> Build(std::string name = "") const;

 private:
  uint32_t Vertex(Vec3 p, Vec3 n, Color c, Vec2 uv = {});
  Mat4 transform_;
  Mat4 normalMatrix_;
  std::vector<Vec3> positions_, normals_;
  std::vector<Color> colors_;
  std::vector<Vec2> uvs_;
  std::vector<uint32_t> indices_;
};

}  // namespace cubby
