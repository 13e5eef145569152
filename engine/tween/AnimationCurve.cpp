// Keyframe curve evaluation (cubic Hermite on each segment) and its JSON reader.
#include "engine/tween/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"

namespace cubby {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
  for (const Keyframe& k : keys) AddKey(k);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Linear(0, 0, 2, 10) gives a slope of 5 at both keys, which makes the cubic a straight line.
  // Equal times would divide by zero, so the slope is 0, and AddKey then keeps only the first key.
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

// Keeps the keys sorted by time with no two at the same time, which Evaluate relies on. A key at a
// time already present is dropped, so the first one stays.
void AnimationCurve::AddKey(Keyframe key) {
  auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                             [](const Keyframe& k, float t) { return k.time < t; });
  if (it != keys_.end() && it->time == key.time) return;
  keys_.insert(it, key);
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // For a time strictly between the first and last keys, this finds the first later key, so the
  // one before it exists and dt is above zero.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *next;
  const Keyframe& a = *(next - 1);
  float dt = b.time - a.time;
  float s = (time - a.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1;
  float h10 = s3 - 2 * s2 + s;
  float h01 = -2 * s3 + 3 * s2;
  float h11 = s3 - s2;
  // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor dt.
  // EaseInOut(0, 0, 1, 1) at 0.25 has only h01 left: -0.03125 + 0.1875 = 0.15625.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

AnimationCurve AnimationCurve::FromJson(const Json& value, const std::string& source) {
  AnimationCurve curve;
  if (!value.is_array()) {
    Log::Warning(source + ": a curve must be an array of keys; using an empty curve");
    return curve;
  }
  auto number = [](const Json& obj, const char* field, float fallback, bool* ok) {
    auto it = obj.find(field);
    // An absent field is not an error here, which is what makes "in" and "out" optional; the
    // presence of "time" and "value" is checked by the caller.
    if (it == obj.end()) return fallback;
    if (!it->is_number() || !std::isfinite(it->get<double>())) {
      *ok = false;
      return fallback;
    }
    return it->get<float>();
  };
  for (size_t i = 0; i < value.size(); ++i) {
    const Json& k = value[i];
    bool ok = k.is_object() && k.contains("time") && k.contains("value");
    Keyframe key;
    if (ok) {
      key.time = number(k, "time", 0, &ok);
      key.value = number(k, "value", 0, &ok);
      key.inTangent = number(k, "in", 0, &ok);
      key.outTangent = number(k, "out", 0, &ok);
    }
    if (!ok) {
      Log::Warning(source + ": key " + std::to_string(i) +
                   " needs numeric \"time\" and \"value\" (and numeric \"in\"/\"out\" if given); "
                   "skipped");
      continue;
    }
    curve.AddKey(key);
  }
  return curve;
}

}  // namespace cubby
