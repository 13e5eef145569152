// Frame pacing by sleeping to the end of each frame's slot.
#include "engine/session/FramePacer.h"

#include <chrono>
#include <thread>

namespace cubby {

FramePacer::FramePacer(int framesPerSecond, Clock clock, Sleep sleep)
    : fps_(framesPerSecond > 0 ? framesPerSecond : 0),
      period_(fps_ > 0 ? 1.0 / fps_ : 0.0),
      clock_(std::move(clock)),
      sleep_(std::move(sleep)) {
  if (!clock_)
    clock_ = [] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
          .count();
    };
  if (!sleep_)
    sleep_ = [](double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); };
}

void FramePacer::SetFramesPerSecond(int framesPerSecond) {
  const int fps = framesPerSecond > 0 ? framesPerSecond : 0;
  if (fps == fps_) return;
  fps_ = fps;
  period_ = fps_ > 0 ? 1.0 / fps_ : 0.0;
  next_ = -1.0;
}

void FramePacer::Wait() {
  if (fps_ == 0) return;
  double now = clock_();
  if (next_ < 0.0) {
    next_ = now + period_;  // the first frame's slot starts when it ends
    return;
  }
  if (now >= next_ + period_) {
    next_ = now + period_;  // far behind: do not race to catch up
    return;
  }
  if (now < next_) sleep_(next_ - now);
  next_ += period_;
}

}  // namespace cubby
