// Triangle meshes: positions, normals, colours, uvs and indices, uploaded once or every change.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace cubby {

struct GpuMesh;

// Axis-aligned box.
struct Bounds {
  Vec3 min, max;
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
  bool operator==(const Bounds&) const = default;
  // The axis-aligned box around this box moved by an affine matrix (rotation, scale, translation).
  Bounds Transformed(const Mat4& m) const;
};

// The six planes of a camera's view volume, taken from its projection x world-to-camera matrix
// (OpenGL clip space). A plane (n, d) keeps the points p with dot(n, p) + d >= 0.
struct Frustum {
  Vec4 planes[6];
  static Frustum FromViewProjection(const Mat4& viewProjection);
  // False only when the box lies wholly outside one of the planes (conservative: a box near a
  // corner of the volume may pass while missing it).
  bool Intersects(const Bounds& box) const;
};

// Front faces wind clockwise seen from outside (left-handed); MeshBuilder helpers do that for
// callers. Attribute arrays shorter than the positions are ignored with a warning and their
// defaults used (normal up, colour white, uv 0); indices past the vertex count make the mesh
// undrawable (with a warning) until fixed.
//
// A static mesh uploads when first drawn after a change; MarkDynamic() tells the device the
// mesh changes every frame (view cones, fans) so its buffers are streamed instead.
class Mesh {
 public:
  static std::shared_ptr<Mesh> Create(std::string name = "");
  ~Mesh();

  const std::string& name() const { return name_; }

  void SetVertices(std::vector<Vec3> v);
  void SetNormals(std::vector<Vec3> n);
  void SetColors(std::vector<Color> c);
  void SetUVs(std::vector<Vec2> uv);
  void SetTriangles(std::vector<uint32_t> indices);
  // Empties every array (keeps the dynamic flag).
  void Clear();
  // Smooth normals from the triangles (area weighted).
  void RecalculateNormals();

  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<Vec3>& normals() const { return normals_; }
  const std::vector<Color>& colors() const { return colors_; }
  const std::vector<Vec2>& uvs() const { return uvs_; }
  const std::vector<uint32_t>& triangles() const { return indices_; }
  size_t vertexCount() const { return vertices_.size(); }
  Bounds bounds() const { return bounds_; }

  void MarkDynamic() { dynamic_ = true; }
  bool isDynamic() const { return dynamic_; }
  // Times the vertex data went to the GPU (tests and the frame statistics read it).
  int uploadCount() const { return uploads_; }

  // Uploads pending changes and returns the GPU mesh, or null when there is nothing valid to draw.
  // Called by the device when drawing.
  GpuMesh* Prepare();

 private:
  Mesh();
  void Changed();
  std::string name_;
  std::vector<Vec3> vertices_, normals_;
  std::vector<Color> colors_;
  std::vector<Vec2> uvs_;
  std::vector<uint32_t> indices_;
  Bounds bounds_;
  bool dynamic_ = false;
  bool dirty_ = true;
  bool valid_ = false;
  bool warned_ = false;
  int uploads_ = 0;
  std::unique_ptr<GpuMesh> gpu_;
};

}  // namespace cubby
