// Shader compilation with the engine prelude, the registry of named shaders and the property-id
// table. The built-in GLSL lives in BuiltinShaders.cpp.
#include "engine/render/Shader.h"

#include <unordered_map>
#include <vector>

#include "engine/log/Log.h"
#include "engine/render/BuiltinShaders_internal.h"
#include "engine/render/Gl_internal.h"
#include "engine/render/GraphicsDevice.h"

namespace cubby {

// ---------------------------------------------------------------------------------------------
// Property ids

namespace {

// Turns GLSL bodies into linked GL programs and keeps process-wide tables of property names and
// named shaders. A shader holds only text until Program() is called with a current device; Link
// then compiles both stages behind the engine preludes, and Introspect records uniform locations
// and files material properties under ids from PropertyToID. The result is cached with its GL
// generation and rebuilt once that generation is gone. A failed build is cached too, and such
// shaders share one error program.
struct PropertyTable {
  std::unordered_map<std::string, int> ids;
  std::vector<std::string> names;
};

PropertyTable& Properties() {
  static PropertyTable table;
  return table;
}

}  // namespace

// Ids are dense and count up from 0 in order of first request, so an id is also the name's index
// in names: with two names known, a third gets id 2. Both containers must grow together or
// PropertyName would disagree.
int Shader::PropertyToID(std::string_view name) {
  PropertyTable& t = Properties();
  auto it = t.ids.find(std::string(name));
  if (it != t.ids.end()) return it->second;
  int id = static_cast<int>(t.names.size());
  t.names.emplace_back(name);
  t.ids.emplace(std::string(name), id);
  return id;
}

// An id outside the table, negative ones included, gives the empty string. The reference points
// into names, so it holds only until a new name is added.
const std::string& Shader::PropertyName(int id) {
  static const std::string empty;
  const PropertyTable& t = Properties();
  return id >= 0 && id < static_cast<int>(t.names.size()) ? t.names[id] : empty;
}

// ---------------------------------------------------------------------------------------------
// Compiling and linking

namespace {

using render_detail::kFragmentPrelude;
using render_detail::kVertexPrelude;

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
    // The reported length counts the terminator and is 0 when there is no log, so the buffer keeps
    // at least one byte. Reading it back through c_str() cuts the text at the first zero.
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
  // glUniform1i writes to the program in use, so prog must be current before the sampler units are
  // set below. It stays current afterwards.
  glUseProgram(prog);
  for (GLint i = 0; i < count; ++i) {
    char name[128];
    GLsizei len = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(prog, static_cast<GLuint>(i), sizeof(name), &len, &size, &type, name);
    std::string n(name, static_cast<size_t>(len));
    if (n.rfind("u_", 0) == 0 || n.rfind("gl_", 0) == 0) continue;
    // GL reports an array by its first element: "_Weights[0]" is filed as "_Weights", a name
    // glGetUniformLocation accepts as well.
    if (n.size() > 3 && n.compare(n.size() - 3, 3, "[0]") == 0) n.resize(n.size() - 3);
    // "<sampler>_Decode" belongs to the engine (set with its sampler), not to the material.
    if (n.size() > 7 && n.compare(n.size() - 7, 7, "_Decode") == 0) continue;
    GpuUniform u;
    u.propertyId = Shader::PropertyToID(n);
    u.location = glGetUniformLocation(prog, n.c_str());
    u.type = type;
    if (type == GL_SAMPLER_2D) {
      // Only 2D samplers use up a unit, in the order GL lists them: two samplers get 0 and 1
      // whatever other uniforms lie between. decodeLocation is -1 when the program has no active
      // _Decode uniform for the sampler.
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
  // Stamped before the outcome is known, so Program() can keep a failed build too instead of
  // compiling and warning again at each draw.
  p->generation = GlGeneration();
  std::string log;
  GLuint v = CompileStage(GL_VERTEX_SHADER, kVertexPrelude + vs, log);
  GLuint f = CompileStage(GL_FRAGMENT_SHADER, kFragmentPrelude + fs, log);
  // Both stages have been compiled by now even if the first failed, so one warning can carry the
  // errors of both.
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
  // Deleting an attached shader only flags it; GL frees it together with the program, and a linked
  // program no longer needs it.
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

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shader

std::shared_ptr<Shader> Shader::Create(std::string name, std::string vertexBody,
                                       std::string fragmentBody) {
  std::shared_ptr<Shader> s(new Shader());
  s->name_ = std::move(name);
  s->vertex_ = std::move(vertexBody);
  s->fragment_ = std::move(fragmentBody);
  // The tint is a factor in the colour, so white leaves it unchanged where an unset property would
  // read as zero and turn it black.
  s->SetDefault("_Color", Vec4{1, 1, 1, 1});
  return s;
}

namespace {

// Every named shader, the engine's built-ins first. Shaders live as long as the process.
std::map<std::string, std::shared_ptr<Shader>, std::less<>>& Registry() {
  static std::map<std::string, std::shared_ptr<Shader>, std::less<>> registry = [] {
    std::map<std::string, std::shared_ptr<Shader>, std::less<>> r;
    for (const render_detail::BuiltinShaderSource& b : render_detail::BuiltinShaders()) {
      // Uses Create because Register would call Registry() again while its static is still being
      // initialised.
      auto s = Shader::Create(b.name, b.vertex, b.fragment);
      s->SetTag("RenderType", b.renderType);
      r.emplace(b.name, std::move(s));
    }
    return r;
  }();
  return registry;
}

}  // namespace

std::shared_ptr<Shader> Shader::Register(std::string name, std::string vertexBody,
                                         std::string fragmentBody) {
  if (name.empty()) {
    Log::Warning("Shader::Register: a shader needs a name");
    return nullptr;
  }
  auto& registry = Registry();
  auto it = registry.find(name);
  if (it != registry.end()) {
    const Shader& known = *it->second;
    // The caller gets the shared instance with whatever defaults, tags and sub-shaders it has
    // gathered since, not a fresh one.
    if (known.vertex_ == vertexBody && known.fragment_ == fragmentBody) return it->second;
    Log::Warning("Shader::Register: '" + name +
                 "' is already registered with other sources; keeping the first");
    return nullptr;
  }
  // name is copied here because the next statement still moves it into the key.
  auto s = Create(name, std::move(vertexBody), std::move(fragmentBody));
  registry.emplace(std::move(name), s);
  return s;
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
  auto& registry = Registry();
  auto it = registry.find(name);
  if (it != registry.end()) return it->second;
  Log::Warning("Shader::Find: no shader registered as '" + std::string(name) + "'");
  return nullptr;
}

void Shader::SetDefault(std::string_view property, DefaultValue value) {
  defaults_[PropertyToID(property)] = value;
}

const Shader::DefaultValue* Shader::FindDefault(int propertyId) const {
  auto it = defaults_.find(propertyId);
  return it == defaults_.end() ? nullptr : &it->second;
}

void Shader::SetTag(std::string_view key, std::string value) {
  if (value.empty()) {
    // Looking up first lets the string_view serve as the key without building a string, and a
    // missing tag is simply left alone.
    if (auto it = tags_.find(key); it != tags_.end()) tags_.erase(it);
    return;
  }
  tags_.insert_or_assign(std::string(key), std::move(value));
}

const std::string& Shader::tag(std::string_view key) const {
  static const std::string empty;
  auto it = tags_.find(key);
  return it == tags_.end() ? empty : it->second;
}

void Shader::AddSubShader(std::shared_ptr<Shader> subShader) {
  // Null is dropped here because SubShaderFor dereferences the entries unchecked.
  if (subShader) subShaders_.push_back(std::move(subShader));
}

Shader* Shader::SubShaderFor(std::string_view key, std::string_view value) {
  // An unset tag reads as "", so without this test an empty value would match a shader that lacks
  // the tag.
  if (value.empty()) return nullptr;
  if (tag(key) == value) return this;
  for (const auto& sub : subShaders_)
    if (sub->tag(key) == value) return sub.get();
  return nullptr;
}

bool Shader::Compile() {
  GpuProgram* p = Program();
  // Program() hands back the error program after a failure, so a non-null result alone does not
  // mean that this shader's own sources linked.
  return p && p == program_.get() && !program_->failed;
}

GpuProgram* Shader::Program() {
  if (!GraphicsDevice::Current()) return nullptr;
  // Handles from a lost context mean nothing in the new one, so the old record is dropped without
  // a glDeleteProgram call and the sources are linked afresh.
  if (!program_ || !GlAlive(program_->generation)) {
    program_.reset();
    program_ = Link(name_, vertex_, fragment_, true);
  }
  if (!program_->failed) return program_.get();
  // The error shader's own sources are fixed, so it cannot fail in turn.
  static std::unique_ptr<GpuProgram> error;
  // One error program serves all failed shaders and follows the same generation rule as their own.
  if (!error || !GlAlive(error->generation))
    error = Link(render_detail::ErrorShader().name, render_detail::ErrorShader().vertex,
                 render_detail::ErrorShader().fragment, false);
  return error.get();
}

Shader::Shader() = default;

Shader::~Shader() {
  // Deletes only within the generation that made the program; later the same number could belong
  // to another program.
  if (program_ && program_->program && GlAlive(program_->generation))
    glDeleteProgram(program_->program);
}

}  // namespace cubby
