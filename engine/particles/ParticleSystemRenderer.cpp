// Particle quads into a dynamic mesh, and the particle shader.
#include "engine/particles/ParticleSystemRenderer.h"

#include <cmath>

#include "engine/particles/ParticleSystem.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace cubby {

namespace {

// A billboard's corners arrive at the centre with their offset in a_normal.xy (camera space,
// metres) and a_normal.z = 1; flat quads arrive as finished corners with a_normal = 0. Doing the
// camera-facing turn here keeps the mesh independent of the camera, so one mesh serves every
// camera of the frame.
const char* kParticleVertex = R"(
out vec4 v_color;
out vec2 v_uv;
void main() {
  vec4 view = u_view * (u_model * vec4(a_position, 1.0));
  view.xy += a_normal.xy * a_normal.z;
  v_color = a_color;
  v_uv = a_uv;
  gl_Position = u_proj * view;
}
)";

// The uv is rescaled so that d is 0 at the quad's centre, 1 at the middle of an edge and about
// 1.41 in a corner. With _Round at 1 the alpha is full up to 0.6, half at 0.8 and zero from 1
// outwards, so the corners vanish; with _Round at 0 the alpha is left as it was.
const char* kParticleFragment = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _Round;
in vec4 v_color;
in vec2 v_uv;
void main() {
  vec4 c = v_color * _Color * texture(_MainTex, v_uv);
  float d = length(v_uv * 2.0 - 1.0);
  c.a *= mix(1.0, 1.0 - smoothstep(0.6, 1.0, d), _Round);
  if (c.a <= 0.002) discard;
  o_color = c;
}
)";

// Runs counter-clockwise from the lower left with edges of length 1, so multiplying by size gives
// the full edge length and adding 0.5 gives the uv. The triangle indices in BuildMesh rely on this
// order.
constexpr Vec2 kCorners[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};

}  // namespace

// Built on the first call and shared by every later one, so changing a property on it affects all
// its users.
std::shared_ptr<Shader> ParticleSystemRenderer::ParticleShader() {
  static std::shared_ptr<Shader> shader = [] {
    auto s = Shader::Create("Cubby/Particle", kParticleVertex, kParticleFragment);
    s->SetDefault("_Round", 1.0f);
    s->SetTag("RenderType", "Transparent");
    return s;
  }();
  return shader;
}

std::shared_ptr<Material> ParticleSystemRenderer::DefaultMaterial() {
  static std::shared_ptr<Material> material = [] {
    auto m = Material::Create(ParticleShader(), "Particles/Default");
    m->SetBlend(BlendMode::Alpha);
    // A flat quad can be turned so that its back faces the camera; with culling on it would
    // disappear.
    m->cull = CullMode::Off;
    return m;
  }();
  return material;
}

const Mesh& ParticleSystemRenderer::BuildMesh() {
  if (!mesh_) {
    mesh_ = Mesh::Create("particles");
    mesh_->MarkDynamic();
  }
  ParticleSystem* ps = gameObject()->GetComponent<ParticleSystem>();
  // Without a ParticleSystem the count is 0 and the mesh comes out empty instead of keeping old
  // quads.
  size_t n = ps ? ps->particles().size() : 0;
  std::vector<Vec3> pos, nrm;
  std::vector<Color> col;
  std::vector<Vec2> uv;
  std::vector<uint32_t> tri;
  pos.reserve(n * 4);
  nrm.reserve(n * 4);
  col.reserve(n * 4);
  uv.reserve(n * 4);
  tri.reserve(n * 6);
  for (size_t i = 0; i < n; ++i) {
    const Particle& p = ps->particles()[i];
    float size = ps->CurrentSize(p);
    Color color = ps->CurrentColor(p);
    // Taken before this particle's corners are added. The third particle gets base 8, hence the
    // triangles 8, 10, 9 and 8, 11, 10.
    auto base = static_cast<uint32_t>(pos.size());
    if (renderMode == ParticleRenderMode::Billboard) {
      float a = p.rotation.z * kDeg2Rad;
      // Clockwise on screen for a positive angle, like a heading seen from the camera.
      float c = std::cos(a), s = std::sin(a);
      for (Vec2 k : kCorners) {
        pos.push_back(p.position);
        // At 90 degrees c is 0 and s is 1, so the upper left corner (-0.5, 0.5) goes to (0.5,
        // 0.5), the upper right. The shader adds this offset after the model matrix, so the
        // object's own scale and rotation do not affect a billboard's size or turn.
        nrm.push_back({(k.x * c + k.y * s) * size, (-k.x * s + k.y * c) * size, 1.0f});
      }
    } else {
      Quat q = Quat::Euler(p.rotation);
      for (Vec2 k : kCorners) {
        // The corner is turned before the position is added, so the quad spins about its own
        // centre.
        pos.push_back(p.position + q * Vec3{k.x * size, k.y * size, 0.0f});
        nrm.push_back({});
      }
    }
    for (Vec2 k : kCorners) {
      col.push_back(color);
      uv.push_back({k.x + 0.5f, k.y + 0.5f});
    }
    for (uint32_t t : {0u, 2u, 1u, 0u, 3u, 2u}) tri.push_back(base + t);
  }
  mesh_->Clear();
  mesh_->SetVertices(std::move(pos));
  mesh_->SetNormals(std::move(nrm));
  mesh_->SetColors(std::move(col));
  mesh_->SetUVs(std::move(uv));
  mesh_->SetTriangles(std::move(tri));
  return *mesh_;
}

void ParticleSystemRenderer::Collect(std::vector<DrawItem>& out) {
  ParticleSystem* ps = gameObject()->GetComponent<ParticleSystem>();
  if (!ps || ps->particleCount() == 0) return;
  BuildMesh();
  drawMaterials_ = materials_.empty() ? std::vector<std::shared_ptr<Material>>{DefaultMaterial()}
                                      : std::vector<std::shared_ptr<Material>>{materials_.front()};
  // World particles already hold world coordinates. With the emitter at x = 5, applying its matrix
  // would draw a particle stored at x = 5 at x = 10.
  Mat4 model = ps->simulationSpace == ParticleSimulationSpace::World
                   ? Mat4::Identity()
                   : transform()->LocalToWorldMatrix();
  // The item points at the mesh this renderer owns, and the next BuildMesh call rewrites that same
  // mesh.
  out.push_back({mesh_.get(), model, drawMaterials_, block_.empty() ? nullptr : &block_,
                 gameObject()->layer()});
}

}  // namespace cubby
