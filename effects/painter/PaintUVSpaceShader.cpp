// The paint shader's GLSL, its registration and the paint-pass material.
#include "effects/painter/PaintUVSpaceShader.h"

#include "engine/render/Material.h"

namespace cubby::effects {

namespace {

const char* const kPaintVertex = R"(
uniform mat4 _MVMatrix;
out vec3 v_view;
void main() {
  v_view = (_MVMatrix * vec4(a_position, 1.0)).xyz;
  gl_Position = vec4(a_uv * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The view position is interpolated across each triangle in texture space, where it is affine, and
// projected per texel. The depth image holds the nearest surface the painter camera saw at each
// point of the screen; a texel is hidden when that surface lies clearly in front of its own point.
// The margin (2 cm plus 1% of the distance) keeps the painted surface from hiding itself where the
// depth image's texels are coarser than the screen or the surface is seen at a grazing angle.
const char* const kPaintFragment = R"(
uniform sampler2D _MainTex;
uniform sampler2D _BrushTex;
uniform sampler2D _DepthTex;
uniform float _DepthTex_Decode;
uniform mat4 _PMatrix;
uniform vec4 _BrushUVRect;
uniform vec4 _BrushUVClamp;
uniform vec4 _BrushColor;
in vec3 v_view;
void main() {
  vec4 previous = texelFetch(_MainTex, ivec2(gl_FragCoord.xy), 0);
  o_color = previous;
  vec4 clip = _PMatrix * vec4(v_view, 1.0);
  if (clip.w <= 0.0) return;
  vec2 screen = clip.xy / clip.w * 0.5 + 0.5;
  if (any(lessThan(screen, _BrushUVClamp.xy)) || any(greaterThan(screen, _BrushUVClamp.zw)))
    return;
  ivec2 size = textureSize(_DepthTex, 0);
  ivec2 texel = clamp(ivec2(screen * vec2(size)), ivec2(0), size - 1);
  float stored = texelFetch(_DepthTex, texel, 0).r * _DepthTex_Decode;
  float depth = v_view.z;
  bool somethingThere = stored > 0.0 && stored < 255.0;
  if (somethingThere && stored < depth - (0.02 + 0.01 * depth)) return;
  vec2 brushUV = (screen - _BrushUVRect.xy) / max(_BrushUVRect.zw, vec2(1e-6));
  float weight = clamp(texture(_BrushTex, brushUV).a * _BrushColor.a, 0.0, 1.0);
  o_color = vec4(mix(previous.rgb, _BrushColor.rgb, weight), max(previous.a, weight));
}
)";

}  // namespace

std::shared_ptr<Shader> PaintUVSpaceShader() {
  static const std::shared_ptr<Shader> shader =
      Shader::Register(kPaintUVSpaceShaderName, kPaintVertex, kPaintFragment);
  return shader;
}

std::shared_ptr<Material> MakeUVSpaceMaterial() {
  auto m = Material::Create(PaintUVSpaceShader(), "PaintUVSpace");
  m->cull = CullMode::Off;
  m->zTest = false;
  m->zWrite = false;
  return m;
}

}  // namespace cubby::effects
