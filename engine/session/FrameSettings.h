// How the game wants its frames run, as a world service the game sets while it runs (a boot
// component, say) and the session follows from the next frame: a target frame rate, the
// display's vertical sync, and whether the run keeps stepping while its window is minimised or
// hidden. Nothing set leaves the program's own choices (its rate, its sync, pausing when
// minimised).
#pragma once

#include <optional>

namespace cubby {

class World;

class FrameSettings {
 public:
  explicit FrameSettings(World&) {}

  // Frames per second the game asks for; 0 (or less) goes back to the run's own rate. A rate
  // the player picked (FrameRateCap) still wins over it.
  void SetTargetFrameRate(int framesPerSecond) {
    targetFrameRate_ = framesPerSecond > 0 ? framesPerSecond : 0;
  }
  int targetFrameRate() const { return targetFrameRate_; }

  // Vertical sync on or off; unset leaves the window as the program set it.
  void SetVsync(bool on) { vsync_ = on; }
  std::optional<bool> vsync() const { return vsync_; }

  // On: a minimised or hidden window no longer pauses the run (the frames keep stepping, sound
  // keeps playing); off (the default): it pauses until the window is restored.
  void SetRunInBackground(bool on) { runInBackground_ = on; }
  bool runInBackground() const { return runInBackground_; }

 private:
  int targetFrameRate_ = 0;
  std::optional<bool> vsync_;
  bool runInBackground_ = false;
};

}  // namespace cubby
