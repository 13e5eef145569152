// The frame rate the player picked at run time (a battery saver, say), as a world service: the
// session reads it every frame and paces to it instead of the rate the run was started with.
#pragma once

namespace cubby {

class World;

class FrameRateCap {
 public:
  explicit FrameRateCap(World&) {}

  // Frames per second to hold the run to; 0 (or less) goes back to the run's own rate.
  void Set(int framesPerSecond) { fps_ = framesPerSecond > 0 ? framesPerSecond : 0; }
  // 0 when nothing was picked.
  int requested() const { return fps_; }

 private:
  int fps_ = 0;
};

}  // namespace cubby
