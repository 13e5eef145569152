// A set of named shader property values: the store inside a Material and per-renderer overrides.
#pragma once

#include <memory>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/math/Math.h"

namespace cubby {

class Texture;

// Values by property id (Shader::PropertyToID). Colours are stored as 4-vectors (r, g, b, a).
// A renderer's block overrides the same-named values of each of its materials without changing
// the shared material.
class MaterialPropertyBlock {
 public:
  using Value = std::variant<float, Vec4, Mat4, std::shared_ptr<Texture>>;

  void SetFloat(int id, float v) { Set(id, v); }
  void SetVector(int id, Vec4 v) { Set(id, v); }
  void SetColor(int id, Color c) { Set(id, Vec4{c.r, c.g, c.b, c.a}); }
  void SetMatrix(int id, const Mat4& m) { Set(id, m); }
  void SetTexture(int id, std::shared_ptr<Texture> t) { Set(id, std::move(t)); }
  void SetFloat(std::string_view name, float v);
  void SetVector(std::string_view name, Vec4 v);
  void SetColor(std::string_view name, Color c);
  void SetMatrix(std::string_view name, const Mat4& m);
  void SetTexture(std::string_view name, std::shared_ptr<Texture> t);

  // Getters return fallback when the property is unset or holds another type.
  float GetFloat(std::string_view name, float fallback = 0.0f) const;
  Vec4 GetVector(std::string_view name, Vec4 fallback = {}) const;
  Color GetColor(std::string_view name, Color fallback = Color::White()) const;
  Mat4 GetMatrix(std::string_view name, const Mat4& fallback = Mat4::Identity()) const;
  std::shared_ptr<Texture> GetTexture(std::string_view name) const;
  bool Has(std::string_view name) const;

  // The value stored under id, or null.
  const Value* Find(int id) const;
  void Remove(std::string_view name);
  void Clear() { values_.clear(); }
  bool empty() const { return values_.empty(); }

 private:
  void Set(int id, Value v);
  std::vector<std::pair<int, Value>> values_;  // few entries; a flat list is fastest
};

}  // namespace cubby
