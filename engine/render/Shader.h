// GPU programs: GLSL ES 3.00 sources with the engine's prelude, shaders registered by name (the
// engine's built-ins among them) and property ids.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/math/Math.h"

namespace cubby {

struct GpuProgram;
class Texture;

// A vertex + fragment program. Sources are GLSL ES 3.00 *bodies*: the engine prepends
// "#version 300 es", precisions and a prelude, so a body uses these names directly:
//   vertex inputs   a_position (vec3), a_normal (vec3), a_color (vec4), a_uv (vec2)
//   engine uniforms u_model, u_normalModel (inverse transpose of u_model), u_view (world to
//                   camera), u_proj, u_viewProj (mat4); u_cameraPos (vec3); u_time (float)
//   fragment only   u_lightDir (direction the light travels), u_lightColor, u_ambientSky,
//                   u_ambientGround, u_fogColor (vec3), u_fogParams (start, end, on);
//                   out vec4 o_color; helpers vec3 CubbyLight(vec3 albedo, vec3 normal,
//                   vec3 worldPos) and vec3 CubbyFog(vec3 colour, float distance).
// Any other uniform is a material property of the same name (e.g. "_Color", "_MainTex"). A sampler
// property X may declare "uniform float X_Decode;": the engine sets it to the factor that turns the
// sampled red channel into metres (1 for float colour targets, kDepthRange for the depth-texture
// fallback of RenderTexture), so depth images read the same on every device.
//
// Programs compile on first use with the current GraphicsDevice, so shaders and materials can be
// made before (or without) a GL context. A body that fails to compile logs a warning with the
// driver's log and draws with the built-in magenta error shader instead.
class Shader {
 public:
  // Largest view depth in metres that the depth-texture fallback can hold.
  static constexpr float kDepthRange = 256.0f;

  using DefaultValue = std::variant<float, Vec4, Mat4>;

  // A shader of its own, known to no registry (Find does not return it).
  static std::shared_ptr<Shader> Create(std::string name, std::string vertexBody,
                                        std::string fragmentBody);

  // Makes a shader that Find returns under name from then on; it compiles on first use like any
  // other. A name means one program for the life of the process: registering it again with the
  // same bodies returns the shader already registered, with other bodies warns and returns null
  // (the first stays), and so does an empty name.
  static std::shared_ptr<Shader> Register(std::string name, std::string vertexBody,
                                          std::string fragmentBody);

  // The shader registered under name, or null (with a warning) when there is none. The engine's
  // built-ins are always there:
  //   "Cubby/Lit"     vertex colour x _Color x _MainTex, soft directional light, rim, fog
  //   "Cubby/Unlit"   vertex colour x _Color x _MainTex with fog, no light
  //   "Cubby/Depth"   writes the view depth in metres into the red channel (replacement shader
  //                   for depth cameras; also fills the depth-texture fallback)
  //   "Cubby/Texture" _MainTex x _Color, no fog (showing a texture on a quad)
  //   "Cubby/Error"   flat magenta
  // The built-ins carry the tag "RenderType" = "Opaque", except the alpha-blended see-through
  // silhouette ("Cubby/Silhouette"), which is "Transparent".
  // (The UI and particle shaders belong to their modules: UiRenderer::UiShader,
  // ParticleSystemRenderer::ParticleShader.)
  static std::shared_ptr<Shader> Find(std::string_view name);
  // The vertex body of the built-in lit shader, for shaders of one's own over the same meshes:
  // passes v_normal, v_color, v_uv, v_world (world position) and v_dist (distance to the camera).
  static const char* StandardVertexBody();
  // Declarations for a fragment body over StandardVertexBody: _Color, _MainTex, its inputs and
  // vec4 CubbyLitColor() (vertex colour x _Color x _MainTex with the engine's light and fog).
  static const char* LitFragmentLibrary();

  // The process-wide id of a property name; the same name always gives the same id.
  static int PropertyToID(std::string_view name);
  // The name of an id from PropertyToID, or "" for an unknown id.
  static const std::string& PropertyName(int id);

  const std::string& name() const { return name_; }

  // Values used for properties that neither the material nor the renderer's block sets. Without
  // one a property reads as zero (samplers read a white texel).
  void SetDefault(std::string_view property, DefaultValue value);
  const DefaultValue* FindDefault(int propertyId) const;

  // Named tags, such as "RenderType" ("Opaque", "Transparent", or a kind of the game's own), by
  // which a camera's replacement shader picks what to draw each object with. tag() is "" when
  // unset; SetTag with "" removes the tag.
  void SetTag(std::string_view key, std::string value);
  const std::string& tag(std::string_view key) const;

  // The sub-shaders of a replacement shader: with a replacement tag, an object whose material has
  // tag value V is drawn with the first of this shader and its sub-shaders (in the order added)
  // whose own tag is V. A sub-shader's own sub-shaders are not searched.
  void AddSubShader(std::shared_ptr<Shader> subShader);
  const std::vector<std::shared_ptr<Shader>>& subShaders() const { return subShaders_; }
  // That choice: null when value is empty or nothing matches (the object is then not drawn).
  Shader* SubShaderFor(std::string_view key, std::string_view value);

  // Compiles and links now, with the current device. False (after one warning) when the sources do
  // not compile or there is no device; draws then use the error shader.
  bool Compile();

  // The linked program for the current device, compiling on first call; the error shader's
  // program when this one failed. Called by the device when drawing.
  GpuProgram* Program();

  ~Shader();

 private:
  Shader();
  std::string name_, vertex_, fragment_;
  std::map<int, DefaultValue> defaults_;
  std::map<std::string, std::string, std::less<>> tags_;
  std::vector<std::shared_ptr<Shader>> subShaders_;
  std::unique_ptr<GpuProgram> program_;
};

}  // namespace cubby
