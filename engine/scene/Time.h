// The frame clock of a World: scaled and unscaled frame time, total times and the fixed step.
#pragma once

#include <cstdint>

namespace cubby {

struct Time {
  // Seconds of the current frame, scaled by timeScale (the fixed step inside a physics step).
  float deltaTime = 0.0f;
  // Seconds of the current frame, not scaled.
  float unscaledDeltaTime = 0.0f;
  // Game seconds since the world started (scaled).
  float time = 0.0f;
  // Seconds since the world started, not scaled; the clock of "real time" waits.
  float unscaledTime = 0.0f;
  // Multiplies deltaTime; 0 freezes game time. Never negative.
  float timeScale = 1.0f;
  // The physics step.
  float fixedDeltaTime = 0.02f;
  // Frame times above this are clamped, so a stall does not explode the simulation.
  float maximumDeltaTime = 1.0f / 3.0f;
  // Game time at the start of the current physics step.
  float fixedTime = 0.0f;
  // Frames ticked so far; 1 during the first frame.
  int64_t frameCount = 0;
  // True while components' FixedUpdate and the physics step run.
  bool inFixedStep = false;
};

}  // namespace cubby
