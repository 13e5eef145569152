// Shader compilation with the engine prelude, the built-in shader bodies and the property-id table.
#include "engine/render/Shader.h"

#include <unordered_map>
#include <vector>

#include "engine/log/Log.h"
#include "engine/render/Gl_internal.h"
#include "engine/render/GraphicsDevice.h"

namespace cubby {

// ---------------------------------------------------------------------------------------------
// Property ids

namespace {

struct PropertyTable {
  std::unordered_map<std::string, int> ids;
  std::vector<std::string> names;
};

PropertyTable& Properties() {
  static PropertyTable table;
  return table;
}

}  // namespace

int Shader::PropertyToID(std::string_view name) {
  PropertyTable& t = Properties();
  auto it = t.ids.find(std::string(name));
  if (it != t.ids.end()) return it->second;
  int id = static_cast<int>(t.names.size());
  t.names.emplace_back(name);
  t.ids.emplace(std::string(name), id);
  return id;
}

const std::string& Shader::PropertyName(int id) {
  static const std::string empty;
  const PropertyTable& t = Properties();
  return id >= 0 && id < static_cast<int>(t.names.size()) ? t.names[id] : empty;
}

// ---------------------------------------------------------------------------------------------
// Prelude and built-in bodies

namespace {

const char* kVertexPrelude = R"(#version 300 es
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

const char* kFragmentPrelude = R"(#version 300 es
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

const char* kLitFragment = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
in vec3 v_normal;
in vec4 v_color;
in vec2 v_uv;
in vec3 v_world;
in float v_dist;
void main() {
  vec4 base = v_color * _Color * texture(_MainTex, v_uv);
  vec3 n = normalize(v_normal);
  o_color = vec4(CubbyFog(CubbyLight(base.rgb, n, v_world), v_dist), base.a);
}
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

const char* kConeVertex = R"(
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
const char* kConeFragment = R"(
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

const char* kErrorFragment = R"(
void main() { o_color = vec4(1.0, 0.0, 1.0, 1.0); }
)";

GLuint CompileStage(GLenum stage, const std::string& source, std::string& log) {
  GLuint s = glCreateShader(stage);
  const char* src = source.c_str();
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    std::string text(static_cast<size_t>(len > 1 ? len : 1), '\0');
    glGetShaderInfoLog(s, len, nullptr, text.data());
    log += (stage == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + std::string(text.c_str());
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Fills the engine uniform locations and the property table of a linked program.
void Introspect(GpuProgram& p) {
  GLuint prog = p.program;
  p.model = glGetUniformLocation(prog, "u_model");
  p.normalModel = glGetUniformLocation(prog, "u_normalModel");
  p.view = glGetUniformLocation(prog, "u_view");
  p.proj = glGetUniformLocation(prog, "u_proj");
  p.viewProj = glGetUniformLocation(prog, "u_viewProj");
  p.cameraPos = glGetUniformLocation(prog, "u_cameraPos");
  p.time = glGetUniformLocation(prog, "u_time");
  p.lightDir = glGetUniformLocation(prog, "u_lightDir");
  p.lightColor = glGetUniformLocation(prog, "u_lightColor");
  p.ambientSky = glGetUniformLocation(prog, "u_ambientSky");
  p.ambientGround = glGetUniformLocation(prog, "u_ambientGround");
  p.fogColor = glGetUniformLocation(prog, "u_fogColor");
  p.fogParams = glGetUniformLocation(prog, "u_fogParams");
  GLint count = 0;
  glGetProgramiv(prog, GL_ACTIVE_UNIFORMS, &count);
  GLint unit = 0;
  glUseProgram(prog);
  for (GLint i = 0; i < count; ++i) {
    char name[128];
    GLsizei len = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(prog, static_cast<GLuint>(i), sizeof(name), &len, &size, &type, name);
    std::string n(name, static_cast<size_t>(len));
    if (n.rfind("u_", 0) == 0 || n.rfind("gl_", 0) == 0) continue;
    if (n.size() > 3 && n.compare(n.size() - 3, 3, "[0]") == 0) n.resize(n.size() - 3);
    // "<sampler>_Decode" belongs to the engine (set with its sampler), not to the material.
    if (n.size() > 7 && n.compare(n.size() - 7, 7, "_Decode") == 0) continue;
    GpuUniform u;
    u.propertyId = Shader::PropertyToID(n);
    u.location = glGetUniformLocation(prog, n.c_str());
    u.type = type;
    if (type == GL_SAMPLER_2D) {
      u.unit = unit++;
      glUniform1i(u.location, u.unit);
      u.decodeLocation = glGetUniformLocation(prog, (n + "_Decode").c_str());
    }
    p.properties.push_back(u);
  }
}

std::unique_ptr<GpuProgram> Link(const std::string& name, const std::string& vs,
                                 const std::string& fs, bool warn) {
  auto p = std::make_unique<GpuProgram>();
  p->generation = GlGeneration();
  std::string log;
  GLuint v = CompileStage(GL_VERTEX_SHADER, kVertexPrelude + vs, log);
  GLuint f = CompileStage(GL_FRAGMENT_SHADER, kFragmentPrelude + fs, log);
  if (v && f) {
    GLuint prog = glCreateProgram();
    glAttachShader(prog, v);
    glAttachShader(prog, f);
    glLinkProgram(prog);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (ok) {
      p->program = prog;
    } else {
      GLint len = 0;
      glGetProgramiv(prog, GL_INFO_LOG_LENGTH, &len);
      std::string text(static_cast<size_t>(len > 1 ? len : 1), '\0');
      glGetProgramInfoLog(prog, len, nullptr, text.data());
      log += "link: " + std::string(text.c_str());
      glDeleteProgram(prog);
    }
  }
  if (v) glDeleteShader(v);
  if (f) glDeleteShader(f);
  if (!p->program) {
    p->failed = true;
    if (warn) Log::Warning("Shader '" + name + "' does not compile; drawing it in magenta. " + log);
    return p;
  }
  Introspect(*p);
  return p;
}

struct Builtin {
  const char* name;
  const char* vs;
  const char* fs;
};

const Builtin kBuiltins[] = {
    {"Cubby/Lit", kStandardVertex, kLitFragment},
    {"Cubby/Unlit", kStandardVertex, kUnlitFragment},
    {"Cubby/Texture", kStandardVertex, kTextureFragment},
    {"Cubby/Depth", kDepthVertex, kDepthFragment},
    {"Cubby/VisionCone", kConeVertex, kConeFragment},
    {"Cubby/Error", kStandardVertex, kErrorFragment},
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shader

std::shared_ptr<Shader> Shader::Create(std::string name, std::string vertexBody,
                                       std::string fragmentBody) {
  std::shared_ptr<Shader> s(new Shader());
  s->name_ = std::move(name);
  s->vertex_ = std::move(vertexBody);
  s->fragment_ = std::move(fragmentBody);
  s->SetDefault("_Color", Vec4{1, 1, 1, 1});
  return s;
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
  static std::map<std::string, std::shared_ptr<Shader>, std::less<>> cache;
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  for (const Builtin& b : kBuiltins) {
    if (name != b.name) continue;
    auto s = Create(b.name, b.vs, b.fs);
    s->SetDefault("_DepthTex_Decode", 1.0f);
    s->SetDefault("_FovCosine", 0.5f);
    cache.emplace(std::string(name), s);
    return s;
  }
  Log::Warning("Shader::Find: no built-in shader named '" + std::string(name) + "'");
  return nullptr;
}

void Shader::SetDefault(std::string_view property, DefaultValue value) {
  defaults_[PropertyToID(property)] = value;
}

const Shader::DefaultValue* Shader::FindDefault(int propertyId) const {
  auto it = defaults_.find(propertyId);
  return it == defaults_.end() ? nullptr : &it->second;
}

bool Shader::Compile() {
  GpuProgram* p = Program();
  return p && p == program_.get() && !program_->failed;
}

GpuProgram* Shader::Program() {
  if (!GraphicsDevice::Current()) return nullptr;
  if (!program_ || !GlAlive(program_->generation)) {
    program_.reset();
    program_ = Link(name_, vertex_, fragment_, true);
  }
  if (!program_->failed) return program_.get();
  // The error shader's own sources are fixed, so it cannot fail in turn.
  static std::unique_ptr<GpuProgram> error;
  if (!error || !GlAlive(error->generation))
    error = Link("Cubby/Error", kStandardVertex, kErrorFragment, false);
  return error.get();
}

Shader::Shader() = default;

Shader::~Shader() {
  if (program_ && program_->program && GlAlive(program_->generation))
    glDeleteProgram(program_->program);
}

}  // namespace cubby
