// Procedural pose clips: the characters' idle, walk, sad (caught), win and died motions, computed
// from the time in the clip rather than stored keyframes.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/BodyPose.h"

namespace cubby {

class PoseClip {
 public:
  virtual ~PoseClip() = default;
  // Seconds of one cycle (a looping state repeats it; a non-looping one holds its end).
  virtual float length() const = 0;
  // The pose at time seconds into the cycle, time in [0, length()].
  virtual void Sample(float time, BodyPose& out) const = 0;
};

// The built-in clip of that name ("idle", "walk", "sad" (also "caught"), "win", "died", "pump"
// (the arms only, for a layer over a walk); case-insensitive), or nullptr when there is none. Clips are shared and immutable.
std::shared_ptr<const PoseClip> FindPoseClip(std::string_view name);
std::vector<std::string_view> PoseClipNames();

}  // namespace cubby
