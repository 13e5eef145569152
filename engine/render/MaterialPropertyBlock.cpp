// Storage and typed access of named shader property values.
#include "engine/render/MaterialPropertyBlock.h"

#include "engine/render/Shader.h"

namespace cubby {

// Keeps values in a flat list of id and variant pairs in which each id appears at most once:
// storing overwrites the entry found or appends a new one. The named setters and getters turn the
// name into an id through Shader::PropertyToID, then meet in this list through Set and Find. The
// last write also decides the type, so once a colour is stored under an id that held a float,
// GetFloat returns its fallback.
void MaterialPropertyBlock::Set(int id, Value v) {
  for (auto& [key, value] : values_)
    if (key == id) {
      value = std::move(v);
      return;
    }
  values_.emplace_back(id, std::move(v));
}

// The pointer reaches into values_, so it must not be kept across a setter, Remove or Clear, which
// can move or destroy entries.
const MaterialPropertyBlock::Value* MaterialPropertyBlock::Find(int id) const {
  for (const auto& [key, value] : values_)
    if (key == id) return &value;
  return nullptr;
}

void MaterialPropertyBlock::SetFloat(std::string_view n, float v) {
  Set(Shader::PropertyToID(n), v);
}
void MaterialPropertyBlock::SetVector(std::string_view n, Vec4 v) {
  Set(Shader::PropertyToID(n), v);
}
void MaterialPropertyBlock::SetColor(std::string_view n, Color c) {
  // Sharing the Vec4 alternative lets GetVector read a colour and GetColor a vector.
  Set(Shader::PropertyToID(n), Vec4{c.r, c.g, c.b, c.a});
}
void MaterialPropertyBlock::SetMatrix(std::string_view n, const Mat4& m) {
  Set(Shader::PropertyToID(n), m);
}
void MaterialPropertyBlock::SetTexture(std::string_view n, std::shared_ptr<Texture> t) {
  Set(Shader::PropertyToID(n), std::move(t));
}

float MaterialPropertyBlock::GetFloat(std::string_view n, float fallback) const {
  const Value* v = Find(Shader::PropertyToID(n));
  return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : fallback;
}

Vec4 MaterialPropertyBlock::GetVector(std::string_view n, Vec4 fallback) const {
  const Value* v = Find(Shader::PropertyToID(n));
  return v && std::holds_alternative<Vec4>(*v) ? std::get<Vec4>(*v) : fallback;
}

Color MaterialPropertyBlock::GetColor(std::string_view n, Color fallback) const {
  const Value* v = Find(Shader::PropertyToID(n));
  if (!v || !std::holds_alternative<Vec4>(*v)) return fallback;
  Vec4 c = std::get<Vec4>(*v);
  return {c.x, c.y, c.z, c.w};
}

Mat4 MaterialPropertyBlock::GetMatrix(std::string_view n, const Mat4& fallback) const {
  const Value* v = Find(Shader::PropertyToID(n));
  return v && std::holds_alternative<Mat4>(*v) ? std::get<Mat4>(*v) : fallback;
}

std::shared_ptr<Texture> MaterialPropertyBlock::GetTexture(std::string_view n) const {
  const Value* v = Find(Shader::PropertyToID(n));
  // Null can mean unset, another type or a stored null pointer; Has returns true for the last two.
  return v && std::holds_alternative<std::shared_ptr<Texture>>(*v)
             ? std::get<std::shared_ptr<Texture>>(*v)
             : nullptr;
}

bool MaterialPropertyBlock::Has(std::string_view n) const {
  return Find(Shader::PropertyToID(n)) != nullptr;
}

void MaterialPropertyBlock::Remove(std::string_view n) {
  int id = Shader::PropertyToID(n);
  std::erase_if(values_, [id](const auto& kv) { return kv.first == id; });
}

}  // namespace cubby
