// The GLSL of the engine's prelude and built-in shaders: the lit and unlit surfaces, a texture on a
// quad, view depth for depth cameras, one flat colour, a see-through silhouette and an outline (the
// surface pushed out along its normals), and the magenta error shader.
#include "engine/render/BuiltinShaders_internal.h"
#include "engine/render/Shader.h"

#include <string>

namespace cubby::render_detail {

const char* const kVertexPrelude = R"(#version 300 es
precision highp float;
precision highp int;
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_normalModel;
uniform mat4 u_view;
uniform mat4 u_proj;
uniform mat4 u_viewProj;
uniform vec3 u_cameraPos;
uniform float u_time;
#line 1
)";

const char* const kFragmentPrelude = R"(#version 300 es
precision highp float;
precision highp int;
precision highp sampler2D;
uniform vec3 u_cameraPos;
uniform float u_time;
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_ambientSky;
uniform vec3 u_ambientGround;
uniform vec3 u_fogColor;
uniform vec3 u_fogParams;
layout(location = 0) out vec4 o_color;

// Wrapped lambert (light reaches a little past the terminator), a sky/ground ambient and a faint
// rim so rounded shapes stay readable against the floor from a high camera.
vec3 CubbyLight(vec3 albedo, vec3 n, vec3 worldPos) {
  float ndl = dot(n, -u_lightDir);
  float diffuse = clamp((ndl + 0.45) / 1.45, 0.0, 1.0);
  vec3 ambient = mix(u_ambientGround, u_ambientSky, n.y * 0.5 + 0.5);
  vec3 toEye = normalize(u_cameraPos - worldPos);
  float rim = pow(1.0 - clamp(dot(n, toEye), 0.0, 1.0), 3.0);
  return albedo * (ambient + u_lightColor * diffuse) + rim * 0.18 * u_ambientSky;
}

vec3 CubbyFog(vec3 c, float dist) {
  if (u_fogParams.z < 0.5) return c;
  float keep = clamp((u_fogParams.y - dist) / max(u_fogParams.y - u_fogParams.x, 0.0001), 0.0, 1.0);
  return mix(u_fogColor, c, keep);
}
#line 1
)";

namespace {

const char* kStandardVertex = R"(
out vec3 v_normal;
out vec4 v_color;
out vec2 v_uv;
out vec3 v_world;
out float v_dist;
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  vec4 view = u_view * world;
  v_world = world.xyz;
  v_normal = mat3(u_normalModel) * a_normal;
  v_color = a_color;
  v_uv = a_uv;
  v_dist = length(view.xyz);
  gl_Position = u_proj * view;
}
)";

const char* kLitLibrary = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
in vec3 v_normal;
in vec4 v_color;
in vec2 v_uv;
in vec3 v_world;
in float v_dist;
vec4 CubbyLitColor() {
  vec4 base = v_color * _Color * texture(_MainTex, v_uv);
  vec3 n = normalize(v_normal);
  return vec4(CubbyFog(CubbyLight(base.rgb, n, v_world), v_dist), base.a);
}
)";

const char* kLitMain = R"(
void main() { o_color = CubbyLitColor(); }
)";

const char* kUnlitFragment = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
in vec4 v_color;
in vec2 v_uv;
in float v_dist;
void main() {
  vec4 base = v_color * _Color * texture(_MainTex, v_uv);
  o_color = vec4(CubbyFog(base.rgb, v_dist), base.a);
}
)";

const char* kTextureFragment = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
in vec2 v_uv;
void main() { o_color = texture(_MainTex, v_uv) * _Color; }
)";

const char* kDepthVertex = R"(
out float v_depth;
void main() {
  vec4 view = u_view * u_model * vec4(a_position, 1.0);
  v_depth = view.z;
  gl_Position = u_proj * view;
}
)";

// The depth is written twice: as metres into the red channel (float colour targets) and scaled
// into the depth buffer, which is what the depth-texture fallback samples.
const char* kDepthFragment = R"(
in float v_depth;
void main() {
  o_color = vec4(v_depth, 0.0, 0.0, 1.0);
  gl_FragDepth = clamp(v_depth / 256.0, 0.0, 1.0);
}
)";

// One colour, nothing else: see-through silhouettes and outlines.
const char* kFlatFragment = R"(
uniform vec4 _Color;
void main() { o_color = _Color; }
)";

// The surface moved _DepthBias metres towards the camera along each vertex's line of sight: it
// projects to the same pixels, but its depth says it is nearer, so a see-through pass drawn with
// it ignores what covers the object by less than that (its own hands and outline).
const char* kSilhouetteVertex = R"(
uniform float _DepthBias;
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  world.xyz += normalize(u_cameraPos - world.xyz) * _DepthBias;
  gl_Position = u_proj * (u_view * world);
}
)";

// The surface pushed out along its world normal by _OutlineWidth metres.
const char* kOutlineVertex = R"(
uniform float _OutlineWidth;
void main() {
  vec3 n = normalize(mat3(u_normalModel) * a_normal);
  vec4 world = u_model * vec4(a_position, 1.0);
  world.xyz += n * _OutlineWidth;
  gl_Position = u_proj * (u_view * world);
}
)";

const char* kErrorFragment = R"(
void main() { o_color = vec4(1.0, 0.0, 1.0, 1.0); }
)";

}  // namespace

std::span<const BuiltinShaderSource> BuiltinShaders() {
  // Made on first use, so no other file's static set-up can see them before they exist.
  static const std::string kLitFragment = std::string(kLitLibrary) + kLitMain;
  static const BuiltinShaderSource kBuiltins[] = {
      {"Cubby/Lit", kStandardVertex, kLitFragment.c_str(), "Opaque"},
      {"Cubby/Unlit", kStandardVertex, kUnlitFragment, "Opaque"},
      {"Cubby/Texture", kStandardVertex, kTextureFragment, "Opaque"},
      {"Cubby/Depth", kDepthVertex, kDepthFragment, "Opaque"},
      {"Cubby/Flat", kStandardVertex, kFlatFragment, "Opaque"},
      {"Cubby/Silhouette", kSilhouetteVertex, kFlatFragment, "Transparent"},
      {"Cubby/Outline", kOutlineVertex, kFlatFragment, "Opaque"},
      {"Cubby/Error", kStandardVertex, kErrorFragment, "Opaque"},
  };
  return kBuiltins;
}

const BuiltinShaderSource& ErrorShader() { return BuiltinShaders().back(); }

}  // namespace cubby::render_detail

namespace cubby {
const char* Shader::StandardVertexBody() { return render_detail::kStandardVertex; }
const char* Shader::LitFragmentLibrary() { return render_detail::kLitLibrary; }
}  // namespace cubby
