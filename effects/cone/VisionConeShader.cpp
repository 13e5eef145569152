// The cone shader's GLSL and its registration.
#include "effects/cone/VisionConeShader.h"

#include <string>

namespace cubby::effects {

namespace {

const char* const kConeVertex = R"(
out vec3 v_world;
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  v_world = world.xyz;
  gl_Position = u_viewProj * world;
}
)";

// The cone test, shared by the floor picture and the reveal of hidden bodies, so that both show
// exactly the same region. A point is inside the cone when its ground direction from _CamPos.xy is
// within the angle whose cosine is _FovCosine of the facing _CamPos.zw (strictly), it is nearer
// than _Range (strictly), and no surface nearer to the depth camera covers it in _DepthTex (red
// channel: view depth in metres; 0, or 255 and more from the depth-texture fallback, = nothing
// drawn there). The cover test runs at the depth camera's own height: the point is moved along the
// camera's up axis into its level plane before it is projected. Walls and doors stand upright, so
// what covers that point covers the floor under it (and a body standing there), and the test then
// asks what a level ray from the seeker asks: is a wall nearer along this direction than the
// point? The floor right at the seeker's feet stays inside the image however low the camera's
// view reaches.
const char* const kConeTest = R"(
uniform sampler2D _DepthTex;
uniform float _DepthTex_Decode;
uniform vec4 _CamPos;
uniform float _FovCosine;
uniform mat4 _V_Mat;
uniform mat4 _VP_Mat;
uniform float _Range;
struct ConeHit {
  float dist;    // ground distance from the camera
  float cosine;  // of the ground angle from the facing
  float depth;   // view depth of the point
  float stored;  // view depth of the wall along its direction, 0 when there is none
};
bool ConeSees(vec3 p, out ConeHit h) {
  vec2 d = p.xz - _CamPos.xy;
  h.dist = length(d);
  vec2 dir = h.dist > 0.00001 ? d / h.dist : vec2(0.0);
  h.cosine = dot(dir, _CamPos.zw);
  h.depth = 0.0;
  h.stored = 0.0;
  if (!(h.cosine > _FovCosine)) return false;
  if (_Range > 0.0 && !(h.dist < _Range)) return false;
  vec4 view = _V_Mat * vec4(p, 1.0);
  vec3 up = vec3(_V_Mat[0][1], _V_Mat[1][1], _V_Mat[2][1]);
  vec4 clip = _VP_Mat * vec4(p - up * view.y, 1.0);
  if (clip.w <= 0.0) return false;
  vec2 uv = clip.xy / clip.w * 0.5 + 0.5;
  if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0) return false;
  // The nearest texel, not a filtered value: next to a wall's end a blend of the wall and the
  // empty view beyond it would be a depth nearer than either and cut the cone in open floor.
  ivec2 size = textureSize(_DepthTex, 0);
  ivec2 texel = clamp(ivec2(uv * vec2(size)), ivec2(0), size - 1);
  float stored = texelFetch(_DepthTex, texel, 0).r * _DepthTex_Decode;
  h.depth = view.z;
  h.stored = stored > 0.0 && stored < 255.0 ? stored : 0.0;
  return !(h.stored > 0.0 && !(view.z < h.stored));
}
)";

// Inside the cone the fill fades from the seeker outwards; a rim marks the range, the angle's
// sides and the walls that cut the cone.
const char* const kConeFragment = R"(
uniform vec4 _Color;
uniform float _RimWidth;
in vec3 v_world;
void main() {
  ConeHit h;
  if (!ConeSees(v_world, h)) discard;
  float dist = h.dist;
  // Distances in metres to the cone's borders: its arc, its two sides, the wall that cuts it.
  float toArc = _Range > 0.0 ? _Range - dist : 1000.0;
  float side = acos(clamp(_FovCosine, -1.0, 1.0)) - acos(clamp(h.cosine, -1.0, 1.0));
  float toSide = dist * sin(clamp(side, 0.0, 1.5));
  float toWall = h.stored > 0.0 ? (h.stored - h.depth) * dist / max(h.depth, 0.0001) : 1000.0;
  float border = min(min(toArc, toSide), toWall);
  float rim = _RimWidth > 0.0 ? 1.0 - smoothstep(_RimWidth * 0.5, _RimWidth, border) : 0.0;
  float fill = _Range > 0.0 ? 1.0 - 0.45 * clamp(dist / _Range, 0.0, 1.0) : 1.0;
  float alpha = mix(_Color.a * fill, min(_Color.a * 1.6, 1.0), rim);
  o_color = vec4(mix(_Color.rgb, vec3(1.0), rim * 0.35), alpha);
}
)";

// A lit body (vertex colour x _Color x _MainTex, the engine's light and fog) drawn only where the
// cone test sees it.
const char* const kRevealMain = R"(
void main() {
  ConeHit h;
  if (!ConeSees(v_world, h)) discard;
  o_color = CubbyLitColor();
}
)";

}  // namespace

std::shared_ptr<Shader> VisionConeShader() {
  static const std::shared_ptr<Shader> shader = [] {
    auto s = Shader::Register(kVisionConeShaderName, kConeVertex,
                              std::string(kConeTest) + kConeFragment);
    if (s) s->SetDefault("_FovCosine", 0.5f);
    return s;
  }();
  return shader;
}

std::shared_ptr<Shader> VisionConeRevealShader() {
  static const std::shared_ptr<Shader> shader = [] {
    auto s = Shader::Register(kVisionConeRevealShaderName, Shader::StandardVertexBody(),
                              std::string(kConeTest) + Shader::LitFragmentLibrary() + kRevealMain);
    // Until a cone hands it its values nothing is revealed (no cosine is above 2).
    if (s) s->SetDefault("_FovCosine", 2.0f);
    if (s) s->SetDefault("_Color", Vec4{1, 1, 1, 1});
    return s;
  }();
  return shader;
}

}  // namespace cubby::effects
