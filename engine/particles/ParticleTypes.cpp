// Gradient and curve evaluation.
#include "engine/particles/ParticleTypes.h"

namespace cubby {

namespace {
// Index of the first key with t above x, for keys in increasing t.
template <typename Keys>
size_t Upper(const Keys& keys, float x) {
  size_t i = 0;
  while (i < keys.size() && keys[i].t <= x) ++i;
  return i;
}
}  // namespace

Color Gradient::Evaluate(float t) const {
  if (keys.empty()) return Color::White();
  size_t i = Upper(keys, t);
  if (i == 0) return keys.front().color;
  if (i == keys.size()) return keys.back().color;
  const Key& a = keys[i - 1];
  const Key& b = keys[i];
  return Color::Lerp(a.color, b.color, InverseLerp(a.t, b.t, t));
}

float Curve::Evaluate(float t) const {
  if (keys.empty()) return 1.0f;
  size_t i = Upper(keys, t);
  if (i == 0) return keys.front().value;
  if (i == keys.size()) return keys.back().value;
  const Key& a = keys[i - 1];
  const Key& b = keys[i];
  return Lerp(a.value, b.value, InverseLerp(a.t, b.t, t));
}

}  // namespace cubby
