// Part names and pose blending.
#include "engine/anim/BodyPose.h"

#include <cctype>

namespace cubby {

namespace {
// Converts between body parts and their names and blends poses part by part, relying on the names
// here standing in the order of the BodyPart enum, because both lookups cast between index and
// enum value.
constexpr std::array<std::string_view, kBodyPartCount> kNames = {"body",  "head",  "handL",
                                                                 "handR", "footL", "footR"};

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}
}  // namespace

std::string_view BodyPartName(BodyPart part) { return kNames[static_cast<size_t>(part)]; }

std::optional<BodyPart> BodyPartFromName(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (SameName(name, kNames[i])) return static_cast<BodyPart>(i);
  // Aliases for reading only: BodyPartName still gives "handL" and "handR".
  if (SameName(name, "armL")) return BodyPart::HandL;
  if (SameName(name, "armR")) return BodyPart::HandR;
  return std::nullopt;
}

// size scales the position alone, since offsets are given for a character 1 m tall: at size 2, an
// offset of 0.1 moves the part 0.2.
Mat4 PartOffset::Apply(const Mat4& rest, float size) const {
  return Mat4::Translate(position * size) * rest * Mat4::TRS({}, rotation, scale);
}

PartOffset PartOffset::Lerp(const PartOffset& a, const PartOffset& b, float t) {
  return {Vec3::Lerp(a.position, b.position, t), Quat::Slerp(a.rotation, b.rotation, t),
          Vec3::Lerp(a.scale, b.scale, t)};
}

BodyPose BodyPose::Blend(const BodyPose& a, const BodyPose& b, float t) {
  BodyPose out;
  for (size_t i = 0; i < out.parts.size(); ++i)
    out.parts[i] = PartOffset::Lerp(a.parts[i], b.parts[i], t);
  return out;
}

}  // namespace cubby
