// Shape primitives for procedural meshes.
#include "engine/render/MeshBuilder.h"

namespace cubby {

// Collects geometry in per-vertex arrays and an index list that grow with each shape, until Build
// copies them into a Mesh. Vertex transforms positions and normals as they enter, so a transform
// affects only what is added after it and stays in force until the next one. The shape helpers
// pick their index order by comparing a triangle's cross product with an outward direction.
// Normals go through the inverse transpose, which keeps them perpendicular to the surface under
// uneven scale but needs an invertible matrix.
void MeshBuilder::SetTransform(const Mat4& m) {
  transform_ = m;
  normalMatrix_ = m.Inverse().Transposed();
}

// All vertices enter here, which keeps the four per-vertex arrays equally long. The returned index
// counts from the builder's first vertex, not the shape's.
uint32_t MeshBuilder::Vertex(Vec3 p, Vec3 n, Color c, Vec2 uv) {
  positions_.push_back(transform_.MultiplyPoint3x4(p));
  normals_.push_back(normalMatrix_.MultiplyVector(n).Normalized());
  colors_.push_back(c);
  uvs_.push_back(uv);
  return static_cast<uint32_t>(positions_.size() - 1);
}

void MeshBuilder::AddMesh(const Mesh& mesh) {
  const auto& v = mesh.vertices();
  const auto& n = mesh.normals();
  const auto& c = mesh.colors();
  const auto& uv = mesh.uvs();
  const bool hasN = n.size() >= v.size(), hasC = c.size() >= v.size(),
             hasUv = uv.size() >= v.size();
  const uint32_t base = static_cast<uint32_t>(positions_.size());
  // Unused vertices are copied too, so that base + index stays correct: with base 100, index 3
  // becomes 103.
  for (size_t i = 0; i < v.size(); ++i)
    Vertex(v[i], hasN ? n[i] : Vec3::Up(), hasC ? c[i] : Color::White(), hasUv ? uv[i] : Vec2{});
  // A mirroring transform turns clockwise triangles anticlockwise: swap two corners back.
  const Mat4& m = transform_;
  // Only the sign of this 3x3 determinant matters. A scale of (-1, 1, 1) gives -1, and triangle 0,
  // 1, 2 is then added as 0, 2, 1.
  const float det = m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[2][1] * m.m[1][2]) -
                    m.m[1][0] * (m.m[0][1] * m.m[2][2] - m.m[2][1] * m.m[0][2]) +
                    m.m[2][0] * (m.m[0][1] * m.m[1][2] - m.m[1][1] * m.m[0][2]);
  const bool mirrored = det < 0;
  const auto& t = mesh.triangles();
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    if (t[i] >= v.size() || t[i + 1] >= v.size() || t[i + 2] >= v.size()) continue;
    if (mirrored)
      indices_.insert(indices_.end(), {base + t[i], base + t[i + 2], base + t[i + 1]});
    else
      indices_.insert(indices_.end(), {base + t[i], base + t[i + 1], base + t[i + 2]});
  }
}

void MeshBuilder::AddTriangle(Vec3 a, Vec3 b, Vec3 c, Vec3 outward, Color color) {
  Vec3 n = outward.Normalized();
  // Front faces have Cross(b - a, c - a) along the outward side; swap to make it so.
  if (Vec3::Dot(Vec3::Cross(b - a, c - a), outward) < 0) std::swap(b, c);
  // Each triangle owns its vertices, so its flat normal is not shared with neighbours.
  uint32_t i = Vertex(a, n, color), j = Vertex(b, n, color), k = Vertex(c, n, color);
  indices_.insert(indices_.end(), {i, j, k});
}

void MeshBuilder::AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward, Color ca, Color cb,
                          Color cc, Color cd) {
  Vec3 n = outward.Normalized();
  uint32_t i = Vertex(a, n, ca, {0, 0}), j = Vertex(b, n, cb, {1, 0}), k = Vertex(c, n, cc, {1, 1}),
           l = Vertex(d, n, cd, {0, 1});
  // The quad is split along a-c and only a-b-c is tested, so the corners must go in order around a
  // flat, convex shape.
  if (Vec3::Dot(Vec3::Cross(b - a, c - a), outward) >= 0)
    indices_.insert(indices_.end(), {i, j, k, i, k, l});
  else
    indices_.insert(indices_.end(), {i, k, j, i, l, k});
}

void MeshBuilder::AddBox(Vec3 c, Vec3 s, Color side, Color top, Color bottom) {
  Vec3 h = s * 0.5f;
  // Bits 0, 1 and 2 of the index pick the +x, +y and +z side, so corner 6 is (-x, +y, +z). The
  // lists below walk around each face in this numbering.
  Vec3 p[8];
  for (int i = 0; i < 8; ++i)
    p[i] = c + Vec3{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
  // Sides: bottom corners get the bottom shade, top corners the side colour.
  auto sideQuad = [&](int a, int b, int cc, int d, Vec3 n) {
    auto col = [&](int i) { return (i & 2) ? side : Color::Lerp(bottom, side, 0.35f); };
    AddQuad(p[a], p[b], p[cc], p[d], n, col(a), col(b), col(cc), col(d));
  };
  sideQuad(0, 1, 3, 2, Vec3::Back());
  sideQuad(4, 5, 7, 6, Vec3::Forward());
  sideQuad(0, 4, 6, 2, Vec3::Left());
  sideQuad(1, 5, 7, 3, Vec3::Right());
  AddQuad(p[2], p[3], p[7], p[6], Vec3::Up(), top);
  AddQuad(p[0], p[1], p[5], p[4], Vec3::Down(), bottom);
}

void MeshBuilder::AddEllipsoid(Vec3 c, Vec3 r, Color color, int rings, int segments) {
  uint32_t base = static_cast<uint32_t>(positions_.size());
  for (int i = 0; i <= rings; ++i) {
    float v = static_cast<float>(i) / rings;
    float phi = v * kPi;  // 0 at the top
    // The extra last column repeats the first one's place with u 1 instead of 0, so a texture does
    // not run backwards across the seam. The defaults give 13 x 21 = 273 vertices.
    for (int j = 0; j <= segments; ++j) {
      float u = static_cast<float>(j) / segments;
      float th = u * 2 * kPi;
      Vec3 unit{std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th)};
      Vec3 p = c + Vec3{unit.x * r.x, unit.y * r.y, unit.z * r.z};
      // Dividing by the radii gives the ellipsoid's true normal direction; no radius may be 0.
      Vec3 n = Vec3{unit.x / r.x, unit.y / r.y, unit.z / r.z}.Normalized();
      Vertex(p, n, color, {u, 1 - v});
    }
  }
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < segments; ++j) {
      // With 20 segments a row holds 21 vertices, so d is a + 21, directly below a, and e lies
      // below b.
      uint32_t a = base + i * (segments + 1) + j, b = a + 1, d = a + segments + 1, e = d + 1;
      // Seen from outside, a (upper) -> b (upper, larger angle) -> e (lower) runs clockwise.
      Vec3 out = positions_[a] - transform_.MultiplyPoint3x4(c);
      // Stored positions are already transformed, so a mirroring transform shows up in this test.
      // One result orders both triangles.
      Vec3 cr = Vec3::Cross(positions_[d] - positions_[a], positions_[e] - positions_[a]);
      if (Vec3::Dot(cr, out) >= 0 || cr.SqrLength() == 0)
        indices_.insert(indices_.end(), {a, d, e, a, e, b});
      else
        indices_.insert(indices_.end(), {a, e, d, a, b, e});
    }
}

void MeshBuilder::AddCylinder(Vec3 base, float radius, float height, Color side, Color caps,
                              int segments) {
  std::vector<Vec3> bottom, topRing;
  for (int j = 0; j < segments; ++j) {
    float th = 2 * kPi * j / segments;
    Vec3 d{std::cos(th), 0, std::sin(th)};
    bottom.push_back(base + d * radius);
    topRing.push_back(base + d * radius + Vec3{0, height, 0});
  }
  for (int j = 0; j < segments; ++j) {
    int k = (j + 1) % segments;
    Vec3 mid = (bottom[j] + bottom[k]) * 0.5f - base;
    // Neighbouring sides have separate vertices but equal radial normals along their common edge,
    // so they shade as one smooth surface.
    uint32_t a = Vertex(bottom[j], (bottom[j] - base).Normalized(), side);
    uint32_t b = Vertex(bottom[k], (bottom[k] - base).Normalized(), side);
    uint32_t cc = Vertex(topRing[k], (bottom[k] - base).Normalized(), side);
    uint32_t d = Vertex(topRing[j], (bottom[j] - base).Normalized(), side);
    Vec3 pa = positions_[a], pb = positions_[b], pc = positions_[cc];
    Vec3 out = transform_.MultiplyVector(mid);
    if (Vec3::Dot(Vec3::Cross(pb - pa, pc - pa), out) >= 0)
      indices_.insert(indices_.end(), {a, b, cc, a, cc, d});
    else
      indices_.insert(indices_.end(), {a, cc, b, a, d, cc});
  }
  for (int j = 0; j < segments; ++j) {
    int k = (j + 1) % segments;
    AddTriangle(base + Vec3{0, height, 0}, topRing[j], topRing[k], Vec3::Up(), caps);
    AddTriangle(base, bottom[k], bottom[j], Vec3::Down(), caps);
  }
}

void MeshBuilder::AddFlatFan(Vec3 center, const std::vector<Vec3>& ring, Color cc, Color ec) {
  if (ring.size() < 3) return;
  Vec3 up = Vec3::Up();
  uint32_t ci = Vertex(center, up, cc, {0.5f, 0.5f});
  std::vector<uint32_t> r;
  for (const Vec3& p : ring) r.push_back(Vertex(p, up, ec));
  Vec3 upWorld = transform_.MultiplyVector(up);
  // The last point joins the first. Each triangle is oriented by itself, so the ring may run
  // either way, but center must see every edge or triangles overlap.
  for (size_t j = 0; j < r.size(); ++j) {
    uint32_t a = r[j], b = r[(j + 1) % r.size()];
    if (Vec3::Dot(Vec3::Cross(positions_[a] - positions_[ci], positions_[b] - positions_[ci]),
                  upWorld) >= 0)
      indices_.insert(indices_.end(), {ci, a, b});
    else
      indices_.insert(indices_.end(), {ci, b, a});
  }
}

void MeshBuilder::AddFlatRing(Vec3 c, float inner, float outer, Color color, int segments) {
  for (int j = 0; j < segments; ++j) {
    float t0 = 2 * kPi * j / segments, t1 = 2 * kPi * (j + 1) / segments;
    Vec3 d0{std::cos(t0), 0, std::sin(t0)}, d1{std::cos(t1), 0, std::sin(t1)};
    AddQuad(c + d0 * inner, c + d0 * outer, c + d1 * outer, c + d1 * inner, Vec3::Up(), color);
  }
}

// The setters receive copies, so the builder keeps its geometry and can go on growing after a
// Build.
std::shared_ptr<Mesh> MeshBuilder::Build(std::string name) const {
  auto m = Mesh::Create(std::move(name));
  m->SetVertices(positions_);
  m->SetNormals(normals_);
  m->SetColors(colors_);
  m->SetUVs(uvs_);
  m->SetTriangles(indices_);
  return m;
}

}  // namespace cubby
