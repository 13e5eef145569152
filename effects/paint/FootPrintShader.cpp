// The print shader's GLSL and its material.
#include "effects/paint/FootPrintShader.h"

namespace cubby::effects {

namespace {

// Flat particle quads arrive as finished corners in world space (a World emitter's model matrix
// is the identity); a billboard's camera offset (a_normal) is kept so the shader draws either.
const char* const kPrintVertex = R"(
uniform float _Lift;
out vec4 v_color;
out vec2 v_uv;
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  world.y += _Lift;
  vec4 view = u_view * world;
  view.xy += a_normal.xy * a_normal.z;
  v_color = a_color;
  v_uv = a_uv;
  gl_Position = u_proj * view;
}
)";

// Distances are in quad units (the quad is 1 x 1, centred at 0). An ellipse's distance is
// approximated by its scaled radius distance, exact enough for an edge a pixel or two wide.
const char* const kPrintFragment = R"(
uniform vec4 _Color;
in vec4 v_color;
in vec2 v_uv;
float ellipse(vec2 p, vec2 c, vec2 r) {
  return (length((p - c) / r) - 1.0) * min(r.x, r.y);
}
// One sole in its own frame: forefoot above, heel below, 0.05 apart.
float sole(vec2 q) {
  float fore = ellipse(q, vec2(0.0, 0.08), vec2(0.115, 0.165));
  float heel = ellipse(q, vec2(0.0, -0.215), vec2(0.085, 0.095));
  return min(fore, heel);
}
vec2 turn(vec2 q, float a) {
  float c = cos(a), s = sin(a);
  return vec2(c * q.x - s * q.y, s * q.x + c * q.y);
}
void main() {
  vec2 p = v_uv - 0.5;
  // Left foot ahead, right foot behind; toes out by about 8 degrees.
  float left = sole(turn(p - vec2(-0.2, 0.06), -0.14));
  float right = sole(turn(p - vec2(0.2, -0.06), 0.14));
  float d = min(left, right);
  float aa = max(fwidth(d), 1e-4);
  float cover = 1.0 - smoothstep(-aa, aa, d);
  vec4 c = v_color * _Color;
  c.a *= cover;
  if (c.a <= 0.002) discard;
  o_color = c;
}
)";

}  // namespace

std::shared_ptr<Shader> FootPrintShader() {
  static const std::shared_ptr<Shader> shader = [] {
    auto s = Shader::Register(kFootPrintShaderName, kPrintVertex, kPrintFragment);
    if (s) s->SetDefault("_Lift", 0.03f);
    return s;
  }();
  return shader;
}

std::shared_ptr<Material> FootPrintMaterial() {
  static const std::shared_ptr<Material> material = [] {
    auto m = Material::Create(FootPrintShader(), "Effects/FootPrint");
    m->SetBlend(BlendMode::Alpha);
    m->cull = CullMode::Off;
    return m;
  }();
  return material;
}

}  // namespace cubby::effects
