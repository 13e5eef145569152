// Holds a real-time frame loop to a frame rate: after each frame it sleeps until that frame's
// slot is over, so a phone game does not burn its battery drawing frames no one sees.
#pragma once

#include <functional>

namespace cubby {

class FramePacer {
 public:
  using Clock = std::function<double()>;  // seconds, monotonic
  using Sleep = std::function<void(double seconds)>;

  // framesPerSecond <= 0 paces nothing. Without a clock and sleep, the steady clock and the
  // thread's sleep are used.
  explicit FramePacer(int framesPerSecond, Clock clock = nullptr, Sleep sleep = nullptr);

  // Called once per frame, after the frame was presented: sleeps until the frame's slot ends.
  // Slots follow one another at the frame period, so short sleeps and long frames even out; a
  // frame that overran its slot by more than a whole period starts the count afresh instead of
  // letting the next frames run back to back to catch up.
  void Wait();

  // Changes the rate (<= 0 paces nothing). The slot count starts afresh, so the first frame at
  // the new rate is not held to a slot measured at the old one.
  void SetFramesPerSecond(int framesPerSecond);

  int framesPerSecond() const { return fps_; }

 private:
  int fps_;
  double period_;
  Clock clock_;
  Sleep sleep_;
  double next_ = -1.0;  // when the current slot ends; < 0 before the first frame
};

}  // namespace cubby
