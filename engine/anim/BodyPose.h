// A character's pose as offsets of its parts from their rest placement, and blending of poses.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "engine/math/Math.h"

namespace cubby {

// The parts the game's characters are built from. Names match the procedural models' parts.
enum class BodyPart { Body, Head, HandL, HandR, FootL, FootR };
inline constexpr int kBodyPartCount = 6;

// "body", "head", "handL", "handR", "footL", "footR".
std::string_view BodyPartName(BodyPart part);
// The part with this name (case-insensitive; "armL"/"armR" also name the hands), or nullopt.
std::optional<BodyPart> BodyPartFromName(std::string_view name);

// How far one part is moved from rest: position in the character's own space (metres for a
// character 1 m tall), rotation about the part's own pivot, and a scale factor.
struct PartOffset {
  Vec3 position{};
  Quat rotation{};
  Vec3 scale{1, 1, 1};

  // The part's placement for a rest placement that is a translation (the procedural models'
  // parts): moved by position, then turned and scaled about the part's own origin.
  Mat4 Apply(const Mat4& rest, float size = 1.0f) const;
  static PartOffset Lerp(const PartOffset& a, const PartOffset& b, float t);
};

struct BodyPose {
  std::array<PartOffset, kBodyPartCount> parts{};

  PartOffset& operator[](BodyPart p) { return parts[static_cast<size_t>(p)]; }
  const PartOffset& operator[](BodyPart p) const { return parts[static_cast<size_t>(p)]; }
  // a at t = 0, b at t = 1 (t clamped).
  static BodyPose Blend(const BodyPose& a, const BodyPose& b, float t);
};

// Receives the animator's pose every frame: the character's renderer, or its part transforms.
class IPoseTarget {
 public:
  virtual ~IPoseTarget() = default;
  virtual void ApplyPose(const BodyPose& pose) = 0;
};

}  // namespace cubby
