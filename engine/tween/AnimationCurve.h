// A curve of keyframes (time, value, in/out tangents) evaluated by cubic Hermite interpolation:
// a custom ease for tweens and a shape for procedural motion.
#pragma once

#include <string>
#include <vector>

#include "engine/json/Json.h"

namespace cubby {

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  // Slopes (value per unit time) arriving at and leaving the key.
  float inTangent = 0.0f;
  float outTangent = 0.0f;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // Keys are sorted by time; keys at an equal time keep the first.
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // A smooth S from (t0, v0) to (t1, v1) with flat ends.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

  // The value at time: Hermite between the surrounding keys; the first or last key's value
  // outside the keyed range; 0 for a curve without keys.
  float Evaluate(float time) const;

  void AddKey(Keyframe key);
  const std::vector<Keyframe>& keys() const { return keys_; }
  bool empty() const { return keys_.empty(); }

  // Reads [{"time":t,"value":v,"in":a,"out":b}, ...] (tangents optional, 0 by default). Bad
  // entries are skipped with a warning naming where (source) and which index.
  static AnimationCurve FromJson(const Json& value, const std::string& source);

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace cubby
