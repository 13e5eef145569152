// The cone shader's GLSL and its registration.
#include "effects/cone/VisionConeShader.h"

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

// A floor point is inside the cone when its ground direction from _CamPos.xy is within the angle
// whose cosine is _FovCosine of the facing _CamPos.zw, and no surface nearer to the depth camera
// covers it in _DepthTex (red channel: view depth in metres, 0 = nothing drawn there).
const char* const kConeFragment = R"(
uniform sampler2D _DepthTex;
uniform float _DepthTex_Decode;
uniform vec4 _CamPos;
uniform float _FovCosine;
uniform mat4 _V_Mat;
uniform mat4 _VP_Mat;
uniform vec4 _Color;
uniform float _Range;
in vec3 v_world;
void main() {
  vec2 d = v_world.xz - _CamPos.xy;
  float dist = length(d);
  vec2 dir = dist > 0.00001 ? d / dist : vec2(0.0);
  float c = dot(dir, _CamPos.zw);
  if (c < _FovCosine) discard;
  if (_Range > 0.0 && dist > _Range) discard;
  vec4 clip = _VP_Mat * vec4(v_world, 1.0);
  if (clip.w <= 0.0) discard;
  vec2 uv = clip.xy / clip.w * 0.5 + 0.5;
  // Left or right of the depth image is outside the view; above or below it (the floor right at
  // the seeker's feet) nothing can stand in between, so it counts as seen.
  if (uv.x < 0.0 || uv.x > 1.0) discard;
  bool inImage = uv.y >= 0.0 && uv.y <= 1.0;
  float stored = inImage ? texture(_DepthTex, uv).r * _DepthTex_Decode : 0.0;
  float mine = (_V_Mat * vec4(v_world, 1.0)).z;
  bool covered = stored > 0.0 && stored < 255.0 && mine > stored + 0.15 + mine * 0.02;
  if (covered) discard;
  float edge = smoothstep(_FovCosine, min(_FovCosine + 0.04, 1.0), c);
  float fade = _Range > 0.0 ? 1.0 - smoothstep(_Range * 0.75, _Range, dist) * 0.6 : 1.0;
  o_color = vec4(_Color.rgb, _Color.a * edge * fade);
}
)";

}  // namespace

std::shared_ptr<Shader> VisionConeShader() {
  static const std::shared_ptr<Shader> shader = [] {
    auto s = Shader::Register(kVisionConeShaderName, kConeVertex, kConeFragment);
    if (s) s->SetDefault("_FovCosine", 0.5f);
    return s;
  }();
  return shader;
}

}  // namespace cubby::effects
