// The frame timer: scaled and unscaled time and three events (TICK, POST_TICK, ONE_SECOND_TICK)
// published from the owner's per-frame calls.
#pragma once

#include <cstdint>
#include <functional>

#include "core/Event.h"
#include "core/Injectable.h"
#include "core/OneListener.h"

namespace cubby {
class World;
}

namespace cubby::core {

// Timer reads a clock of signed 32-bit milliseconds (by default the system's count since boot,
// truncated to 32 bits) and publishes float seconds. Each frame's delta is taken between two
// readings in 32-bit modular arithmetic before it becomes a float, so it stays exact to the
// millisecond at any uptime (a float of the whole count would resolve only 64 ms after a week)
// and across the counter's wrap from its largest value to its most negative one.
// Its owner calls Update() once per frame, then LateUpdate() after every other per-frame update.
// Not copyable: the events refer to the timer's own listener lists.
class Timer : public Injectable {
 public:
  CUBBY_INJECTABLE(Timer, Injectable)

  using MillisecondClock = std::function<int32_t()>;

  // Reads the system clock; the first Update measures from construction.
  Timer();
  // Reads clock instead (tests); clock must stay callable for the timer's lifetime.
  explicit Timer(MillisecondClock clock);
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  // After every Update.
  Event<> TICK{_tickListener};
  // After every LateUpdate.
  Event<> POST_TICK{_postTickListener};
  // After the TICK of the first Update whose clock reading has a different whole-second part
  // (whole milliseconds divided by 1000, rounded down) from the previous reading. Its phase is
  // therefore arbitrary with respect to the start of play, a frame longer than a second fires it
  // once, and the time scale does not affect it.
  Event<> ONE_SECOND_TICK{_oneSecondTickListener};

  // Sum of the scaled frame deltas since construction.
  float Time() const { return _time; }
  // Scaled delta of the last Update.
  float DeltaTime() const { return _deltaTime; }
  float TimeScale() const { return _scaleTime; }
  // Stores max(0, value): a negative scale stops Time without stopping UnscaladeTime.
  void TimeScale(float value) { _scaleTime = value > 0.0f ? value : 0.0f; }
  // Sum of the unscaled frame deltas since construction.
  float UnscaladeTime() const { return _unscaledTime; }

  // Called by the owner once per frame. Reads the clock; the delta since the previous reading,
  // times the scale, becomes DeltaTime and is added to Time (unscaled to UnscaladeTime); then
  // fires TICK, then ONE_SECOND_TICK when the reading's whole second changed. A subscriber's
  // exception propagates to the caller, after the times were already advanced.
  void Update();
  // Called by the owner once per frame after every other per-frame update: fires POST_TICK.
  void LateUpdate();

  // The engine's game time in seconds, independent of any Timer: world's scaled time, unless a
  // source was set with SetEngineTimeSource. Code that belongs to a world passes it.
  static float time(const World& world);
  // The same for code that holds no object of a world: the current World's scaled time when a
  // World exists, else the time since the process started (or the source's).
  static float time();
  // source: returns the engine time in seconds; an empty function restores the default.
  static void SetEngineTimeSource(std::function<float()> source);

  // The system clock the default Timer reads: milliseconds since boot, truncated to 32 bits.
  static int32_t SystemTickCount();

 private:
  OneListener<> _tickListener;
  OneListener<> _postTickListener;
  OneListener<> _oneSecondTickListener;
  MillisecondClock _clock;
  float _unscaledTime = 0.0f;
  // The clock reading at the previous update (at construction before the first), in the clock's
  // own milliseconds: deltas are taken between integer readings.
  int32_t _lastTime = 0;
  float _deltaTime = 0.0f;
  float _scaleTime = 1.0f;
  float _time = 0.0f;
};

}  // namespace cubby::core
