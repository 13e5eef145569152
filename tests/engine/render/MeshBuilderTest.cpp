// MeshBuilder::AddMesh: other meshes appended through the builder's transform.
#include <gtest/gtest.h>

#include "engine/render/MeshBuilder.h"

namespace cubby {
namespace {

// One triangle with distinct colours and texture coordinates, front facing -z.
std::shared_ptr<Mesh> Triangle() {
  auto m = Mesh::Create("tri");
  m->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
  m->SetNormals({Vec3::Back(), Vec3::Back(), Vec3::Back()});
  m->SetColors({Color::Red(), Color::Green(), Color::Blue()});
  m->SetUVs({{0, 0}, {0, 1}, {1, 0}});
  m->SetTriangles({0, 1, 2});
  return m;
}

// Whether triangle t of mesh winds clockwise seen from the side its normal points to (the
// engine's front faces).
bool FrontFacesItsNormal(const Mesh& mesh, size_t t) {
  const auto& v = mesh.vertices();
  const auto& i = mesh.triangles();
  Vec3 a = v[i[t * 3]], b = v[i[t * 3 + 1]], c = v[i[t * 3 + 2]];
  // For Triangle() the edges are (0,1,0) and (1,0,0), their cross product is (0,0,-1), and its dot
  // product with the normal (0,0,-1) is 1, so it faces front. Swapping two corners would give -1.
  return Vec3::Dot(Vec3::Cross(b - a, c - a), mesh.normals()[i[t * 3]]) > 0;
}

TEST(MeshBuilderAddMesh, AppendsMovedCopiesThatKeepColoursUvsAndFrontFaces) {
  auto tri = Triangle();
  ASSERT_TRUE(FrontFacesItsNormal(*tri, 0)) << "the fixture itself";
  struct Case {
    const char* what;
    Mat4 m;
  } cases[] = {
      {"moved", Mat4::Translate({2, 3, 4})},
      {"turned and stretched", Mat4::TRS({1, 0, 0}, Quat::Euler(0, 90, 0), {2, 1, 3})},
      {"mirrored", Mat4::Scale({-1, 1, 1})},
  };
  for (const Case& c : cases) {
    MeshBuilder b;
    // Added before the transform is set, so that the appended mesh does not start at zero. The
    // quad brings 4 vertices and 6 indices, making 4 + 3 = 7 and 6 + 3 = 9; the copied triangle is
    // number 2.
    b.AddQuad({0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, Vec3::Up(), Color::White());
    b.SetTransform(c.m);
    b.AddMesh(*tri);
    auto out = b.Build();
    ASSERT_EQ(out->vertexCount(), 7u) << c.what;
    ASSERT_EQ(out->triangles().size(), 9u) << c.what;
    for (size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(out->vertices()[4 + k], c.m.MultiplyPoint3x4(tri->vertices()[k])) << c.what;
      EXPECT_EQ(out->colors()[4 + k], tri->colors()[k]) << c.what;
      EXPECT_EQ(out->uvs()[4 + k], tri->uvs()[k]) << c.what;
      EXPECT_GE(out->triangles()[6 + k], 4u) << c.what << ": indices follow the earlier vertices";
    }
    // Mirroring x turns the corner (1,0,0) into (-1,0,0), which reverses the winding while the
    // normal still points to -z. AddMesh has to reverse the index order to keep the front face.
    EXPECT_TRUE(FrontFacesItsNormal(*out, 2)) << c.what;
  }
}

TEST(MeshBuilderAddMesh, MissingAttributesTakeTheDefaultsAndBadTrianglesAreDropped) {
  auto m = Mesh::Create("bare");
  m->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
  // The second triangle names vertex 7 of a mesh with 3 vertices, so it is dropped whole; the
  // first keeps its order.
  m->SetTriangles({0, 2, 1, 0, 1, 7});
  MeshBuilder b;
  b.AddMesh(*m);
  auto out = b.Build();
  ASSERT_EQ(out->vertexCount(), 3u);
  EXPECT_EQ(out->triangles(), (std::vector<uint32_t>{0, 2, 1}));
  // The mesh sets no normals, colours or texture coordinates, so each vertex gets up, white and
  // (0, 0).
  EXPECT_EQ(out->normals()[1], Vec3::Up());
  EXPECT_EQ(out->colors()[1], Color::White());
  EXPECT_EQ(out->uvs()[1], Vec2{});
}

}  // namespace
}  // namespace cubby
