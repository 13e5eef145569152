// The paintable box: six faces laid out side by side in texture space.
#include "effects/painter/PaintableMeshes.h"

#include <vector>

#include "engine/render/Mesh.h"

namespace cubby::effects {

std::shared_ptr<Mesh> PaintableBox(Vec3 size, Color color) {
  const Vec3 h = size * 0.5f;
  struct Face {
    Vec3 normal, right, up;  // right x up seen from outside: the face's u and v directions
  };
  const Face faces[6] = {
      {Vec3::Back(), Vec3::Right(), Vec3::Up()},    {Vec3::Forward(), Vec3::Left(), Vec3::Up()},
      {Vec3::Left(), Vec3::Back(), Vec3::Up()},     {Vec3::Right(), Vec3::Forward(), Vec3::Up()},
      {Vec3::Up(), Vec3::Right(), Vec3::Forward()}, {Vec3::Down(), Vec3::Right(), Vec3::Back()},
  };
  constexpr float kMargin = 0.02f;
  std::vector<Vec3> positions, normals;
  std::vector<Vec2> uvs;
  std::vector<uint32_t> indices;
  auto scale = [&](Vec3 v) { return Vec3{v.x * h.x, v.y * h.y, v.z * h.z}; };
  for (int f = 0; f < 6; ++f) {
    const Face& face = faces[f];
    const Vec2 cell{static_cast<float>(f % 3) / 3.0f, static_cast<float>(f / 3) / 2.0f};
    const Vec2 cellSize{1.0f / 3.0f, 0.5f};
    const uint32_t base = static_cast<uint32_t>(positions.size());
    const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (Vec2 c : corners) {
      Vec3 local = face.normal + face.right * (c.x * 2 - 1) + face.up * (c.y * 2 - 1);
      positions.push_back(scale(local));
      normals.push_back(face.normal);
      uvs.push_back({cell.x + kMargin + c.x * (cellSize.x - 2 * kMargin),
                     cell.y + kMargin + c.y * (cellSize.y - 2 * kMargin)});
    }
    // Front faces wind clockwise seen from outside: a, b, c with (b - a) x (c - a) outward.
    const Vec3 a = positions[base], b = positions[base + 1], c = positions[base + 2];
    if (Vec3::Dot(Vec3::Cross(b - a, c - a), face.normal) >= 0)
      indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    else
      indices.insert(indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
  }
  auto mesh = Mesh::Create("PaintableBox");
  mesh->SetVertices(std::move(positions));
  mesh->SetNormals(std::move(normals));
  mesh->SetColors(std::vector<Color>(24, color));
  mesh->SetUVs(std::move(uvs));
  mesh->SetTriangles(std::move(indices));
  return mesh;
}

}  // namespace cubby::effects
