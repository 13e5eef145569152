// The sprite quad, its shader and its default material.
#include "engine/render/SpriteRenderer.h"

#include <string>

#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace cubby {

namespace {

const char* kSpriteVertex = R"(
out vec4 v_color;
out vec2 v_uv;
void main() {
  v_color = a_color;
  v_uv = a_uv;
  gl_Position = u_proj * u_view * u_model * vec4(a_position, 1.0);
}
)";

// The sprite's colour: vertex colour, material tint and texture; fully clear texels are discarded.
const char* kSpriteLibrary = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
in vec4 v_color;
in vec2 v_uv;
vec4 CubbySpriteColor() {
  vec4 c = v_color * _Color * texture(_MainTex, v_uv);
  if (c.a <= 0.002) discard;
  return c;
}
)";

const char* kSpriteMain = R"(
void main() { o_color = CubbySpriteColor(); }
)";

}  // namespace

const char* SpriteRenderer::VertexBody() { return kSpriteVertex; }
const char* SpriteRenderer::FragmentLibrary() { return kSpriteLibrary; }

std::shared_ptr<Shader> SpriteRenderer::SpriteShader() {
  static std::shared_ptr<Shader> shader =
      Shader::Create("Cubby/Sprite", kSpriteVertex, std::string(kSpriteLibrary) + kSpriteMain);
  return shader;
}

std::shared_ptr<Material> SpriteRenderer::CreateMaterial(std::shared_ptr<Shader> shader,
                                                         std::string name) {
  auto m = Material::Create(std::move(shader), std::move(name));
  m->SetBlend(BlendMode::Alpha);
  m->cull = CullMode::Off;
  return m;
}

std::shared_ptr<Material> SpriteRenderer::DefaultMaterial() {
  static std::shared_ptr<Material> material = CreateMaterial(SpriteShader(), "Sprites/Default");
  return material;
}

std::shared_ptr<Material> SpriteRenderer::material() const {
  std::shared_ptr<Material> m = sharedMaterial();
  return m ? m : DefaultMaterial();
}

const Mesh& SpriteRenderer::BuildMesh() {
  if (!mesh_) mesh_ = Mesh::Create("sprite");
  if (builtSize_ == size && builtPivot_ == pivot && builtColor_ == color) return *mesh_;
  // Picture coordinates (u right, v up) to local space: the viewer on the +z side has local -x
  // on the right, so u runs along -x.
  auto corner = [&](float u, float v) {
    return Vec3{(pivot.x - u) * size.x, (v - pivot.y) * size.y, 0.0f};
  };
  mesh_->SetVertices({corner(0, 0), corner(1, 0), corner(1, 1), corner(0, 1)});
  mesh_->SetNormals(std::vector<Vec3>(4, Vec3{0, 0, 1}));
  mesh_->SetColors(std::vector<Color>(4, color));
  mesh_->SetUVs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  // Clockwise as the viewer on the +z side sees it: bottom-left, top-left, top-right, ...
  mesh_->SetTriangles({0, 3, 2, 0, 2, 1});
  builtSize_ = size;
  builtPivot_ = pivot;
  builtColor_ = color;
  return *mesh_;
}

void SpriteRenderer::Collect(std::vector<DrawItem>& out) {
  BuildMesh();
  drawBlock_ = block_;
  if (sprite) drawBlock_.SetTexture("_MainTex", sprite);
  const MaterialPropertyBlock* block = drawBlock_.empty() ? nullptr : &drawBlock_;
  if (materials_.empty()) {
    if (defaultMaterials_.empty()) defaultMaterials_.push_back(DefaultMaterial());
    out.push_back({mesh_.get(), transform()->LocalToWorldMatrix(), defaultMaterials_, block,
                   gameObject()->layer()});
    return;
  }
  out.push_back(
      {mesh_.get(), transform()->LocalToWorldMatrix(), materials_, block, gameObject()->layer()});
}

}  // namespace cubby
