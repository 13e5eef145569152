// Materials: a shader, its named property values and the fixed-function state it draws with.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Shader.h"

namespace cubby {

enum class BlendMode { Opaque, Alpha, Additive };
enum class CullMode { Back, Front, Off };
// Which fragments pass the depth test (when zTest is on): those at or in front of what is drawn
// (the usual), only those behind something already drawn (a see-through pass), or all.
enum class DepthCompare { LessEqual, Greater, Always };

// Render queue positions: lower draws first; Transparent and above sort back to front.
namespace RenderQueue {
inline constexpr int Geometry = 2000;
inline constexpr int AlphaTest = 2450;
inline constexpr int Transparent = 3000;
inline constexpr int Overlay = 4000;
}  // namespace RenderQueue

// Shared by every renderer that shows it (changing it changes them all); Clone() makes a copy for
// one object. Property setters by name or by id (Shader::PropertyToID) are equivalent.
class Material {
 public:
  // A material for shader; a null shader is a content fault: it warns and uses "Cubby/Lit".
  static std::shared_ptr<Material> Create(std::shared_ptr<Shader> shader, std::string name = "");
  // A lit material of one colour (the common case for procedural models).
  static std::shared_ptr<Material> Lit(Color color, std::string name = "");
  // A see-through pass: the mesh in one colour (alpha blended), drawn only where the depth
  // already written is more than depthBias metres nearer than the mesh along the line of sight
  // (the floor it stands on does not count), in queue kSilhouetteQueue, after the opaque scene,
  // writing no depth. The object's own materials go in a later queue (kAfterSilhouetteQueue),
  // so that its own parts never count as cover and, drawn over the pass, hide it wherever the
  // object is in plain view: what remains is the part something else hides.
  static constexpr int kSilhouetteQueue = RenderQueue::AlphaTest + 10;
  static constexpr int kAfterSilhouetteQueue = RenderQueue::AlphaTest + 20;
  static std::shared_ptr<Material> HiddenSilhouette(Color color, float depthBias = 0.05f,
                                                    std::string name = "");
  // An outline pass: the mesh's back faces pushed out along their normals by width metres, in
  // one colour, depth-tested as usual, so a rim of that width shows around the object wherever
  // the object itself shows; in kAfterSilhouetteQueue, like the object's own material beside a
  // see-through pass. Meshes need smooth normals for a closed rim.
  static std::shared_ptr<Material> Outline(Color color, float width, std::string name = "");

  std::shared_ptr<Material> Clone() const;

  const std::string& name() const { return name_; }
  const std::shared_ptr<Shader>& shader() const { return shader_; }
  void SetShader(std::shared_ptr<Shader> shader);

  MaterialPropertyBlock& properties() { return props_; }
  const MaterialPropertyBlock& properties() const { return props_; }

  void SetFloat(std::string_view n, float v) { props_.SetFloat(n, v); }
  void SetVector(std::string_view n, Vec4 v) { props_.SetVector(n, v); }
  void SetColor(std::string_view n, Color c) { props_.SetColor(n, c); }
  void SetMatrix(std::string_view n, const Mat4& m) { props_.SetMatrix(n, m); }
  void SetTexture(std::string_view n, std::shared_ptr<Texture> t) {
    props_.SetTexture(n, std::move(t));
  }
  void SetFloat(int id, float v) { props_.SetFloat(id, v); }
  void SetVector(int id, Vec4 v) { props_.SetVector(id, v); }
  void SetColor(int id, Color c) { props_.SetColor(id, c); }
  void SetMatrix(int id, const Mat4& m) { props_.SetMatrix(id, m); }
  void SetTexture(int id, std::shared_ptr<Texture> t) { props_.SetTexture(id, std::move(t)); }
  float GetFloat(std::string_view n, float fallback = 0) const {
    return props_.GetFloat(n, fallback);
  }
  Vec4 GetVector(std::string_view n) const { return props_.GetVector(n); }
  Color GetColor(std::string_view n) const { return props_.GetColor(n); }
  Mat4 GetMatrix(std::string_view n) const { return props_.GetMatrix(n); }
  std::shared_ptr<Texture> GetTexture(std::string_view n) const { return props_.GetTexture(n); }
  bool HasProperty(std::string_view n) const { return props_.Has(n); }

  // A tag of this material: its own override when it has one, else its shader's ("" when
  // neither). SetOverrideTag with "" removes the override. Replacement shaders choose by it.
  void SetOverrideTag(std::string_view key, std::string value);
  const std::string& GetTag(std::string_view key) const;

  // "_Color" and "_MainTex".
  Color color() const { return props_.GetColor("_Color"); }
  void SetColor(Color c) { props_.SetColor("_Color", c); }
  std::shared_ptr<Texture> mainTexture() const { return props_.GetTexture("_MainTex"); }
  void SetMainTexture(std::shared_ptr<Texture> t) { props_.SetTexture("_MainTex", std::move(t)); }

  // Fixed-function state. Alpha and Additive materials should also sit in the Transparent queue
  // (SetBlend does that) so they draw after the opaque scene, back to front.
  BlendMode blend = BlendMode::Opaque;
  CullMode cull = CullMode::Back;
  bool zWrite = true;
  bool zTest = true;
  DepthCompare depthCompare = DepthCompare::LessEqual;
  int renderQueue = RenderQueue::Geometry;
  // How far (metres, in the world) this material's shader may move a vertex away from where the
  // mesh puts it; cameras widen an object's box by it before deciding the object is out of view.
  // Outline sets its width.
  float boundsMargin = 0.0f;
  // Alpha blending without depth writes in the Transparent queue.
  void SetBlend(BlendMode mode);

 private:
  Material() = default;
  std::string name_;
  std::shared_ptr<Shader> shader_;
  MaterialPropertyBlock props_;
  std::map<std::string, std::string, std::less<>> overrideTags_;
};

}  // namespace cubby
