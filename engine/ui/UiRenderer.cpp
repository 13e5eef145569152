// The UI shader and the per-batch dynamic meshes drawn with a pixel projection.
#include "engine/ui/UiRenderer.h"

#include <algorithm>
#include <string>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiGeometry.h"

namespace cubby {

namespace {

const char* kUiVertex = R"(
out vec3 v_params;
out vec4 v_color;
out vec2 v_uv;
void main() {
  v_params = a_normal;
  v_color = a_color;
  v_uv = a_uv;
  gl_Position = u_proj * u_view * u_model * vec4(a_position, 1.0);
}
)";

// Shapes: the signed distance to a rounded box (radius 0 is a plain box, radius = half the short
// side a circle or stadium), smoothed over one pixel through the screen-space derivative so edges
// stay soft at any scale or rotation; a textured shape (negative half height) multiplies in
// _MainTex across the shape. Glyphs: the atlas holds a distance field in alpha; the per-vertex
// threshold chooses the weight (fill) or a thicker copy (outline).
const char* kUiLibrary = R"(
uniform sampler2D _MainTex;
in vec3 v_params;
in vec4 v_color;
in vec2 v_uv;
bool CubbyUiIsGlyph() { return v_params.x < 0.0; }
vec2 CubbyUiShapeUv() {
  if (CubbyUiIsGlyph()) return v_uv;
  vec2 halfSize = abs(v_params.xy);
  return v_uv / (2.0 * halfSize) + 0.5;
}
vec4 CubbyUiColor() {
  float coverage;
  vec4 picture = vec4(1.0);
  if (CubbyUiIsGlyph()) {
    float d = texture(_MainTex, v_uv).a;
    float w = max(fwidth(d) * 0.7, 0.001);
    coverage = smoothstep(v_params.y - w, v_params.y + w, d);
  } else {
    vec2 halfSize = abs(v_params.xy);
    vec2 q = abs(v_uv) - halfSize + vec2(v_params.z);
    float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - v_params.z;
    float w = max(fwidth(dist), 0.0001);
    coverage = clamp(0.5 - dist / w, 0.0, 1.0);
    if (v_params.y < 0.0) picture = texture(_MainTex, CubbyUiShapeUv());
  }
  return vec4(v_color.rgb * picture.rgb, v_color.a * picture.a * coverage);
}
)";

const char* kUiFragmentMain = R"(
void main() { o_color = CubbyUiColor(); }
)";

}  // namespace

const char* UiRenderer::VertexBody() { return kUiVertex; }
const char* UiRenderer::FragmentLibrary() { return kUiLibrary; }

std::shared_ptr<Shader> UiRenderer::UiShader() {
  static std::shared_ptr<Shader> shader =
      Shader::Create("Cubby/UI", kUiVertex, std::string(kUiLibrary) + kUiFragmentMain);
  return shader;
}

std::shared_ptr<Material> UiRenderer::CreateMaterial(std::shared_ptr<Shader> shader,
                                                     std::string name) {
  auto m = Material::Create(std::move(shader), std::move(name));
  m->blend = BlendMode::Alpha;
  m->cull = CullMode::Off;
  m->zWrite = false;
  m->zTest = false;
  m->renderQueue = RenderQueue::Overlay;
  return m;
}

UiRenderer::UiRenderer() { material_ = CreateMaterial(UiShader(), "UI"); }

UiRenderer::~UiRenderer() = default;

void UiRenderer::Draw(GraphicsDevice& device, const UiGeometry& g, Vec2 screen) {
  if (g.indices.empty() || screen.x <= 0 || screen.y <= 0) return;
  device.SetViewProjection(Mat4::Identity(),
                           Mat4::Orthographic(0.0f, screen.x, 0.0f, screen.y, -1.0f, 1.0f));
  const auto& batches = g.batches();
  while (meshes_.size() < batches.size()) {
    auto mesh = Mesh::Create("UI batch");
    mesh->MarkDynamic();
    meshes_.push_back(mesh);
    blocks_.push_back(std::make_unique<MaterialPropertyBlock>());
  }
  for (size_t b = 0; b < batches.size(); ++b) {
    const UiGeometry::Batch& batch = batches[b];
    if (batch.indexCount == 0) continue;
    // Quads are appended in order, so a batch's vertices form one contiguous range.
    auto first = g.indices.begin() + batch.firstIndex;
    auto last = first + batch.indexCount;
    uint32_t lo = *std::min_element(first, last), hi = *std::max_element(first, last);
    std::vector<uint32_t> idx(first, last);
    for (uint32_t& i : idx) i -= lo;
    Mesh& mesh = *meshes_[b];
    mesh.SetVertices({g.positions.begin() + lo, g.positions.begin() + hi + 1});
    mesh.SetNormals({g.params.begin() + lo, g.params.begin() + hi + 1});
    mesh.SetColors({g.colors.begin() + lo, g.colors.begin() + hi + 1});
    mesh.SetUVs({g.uvs.begin() + lo, g.uvs.begin() + hi + 1});
    mesh.SetTriangles(std::move(idx));
    MaterialPropertyBlock& block = *blocks_[b];
    block.Clear();
    if (batch.texture) block.SetTexture("_MainTex", batch.texture);
    device.DrawMeshNow(mesh, Mat4::Identity(), batch.material ? *batch.material : *material_,
                       &block);
  }
}

}  // namespace cubby
