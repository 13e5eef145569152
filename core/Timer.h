// The frame timer: scaled and unscaled time and three events (TICK, POST_TICK, ONE_SECOND_TICK)
// published from the owner's per-frame calls.
#pragma once

#include <cstdint>
#include <functional>

#include "core/Event.h"
#include "core/Injectable.h"
#include "core/OneListener.h"

namespace cubby::core {

// Timer reads a clock of signed 32-bit milliseconds, converted to float seconds. The default clock
// is the system's millisecond count since boot truncated to 32 bits; being a float, it resolves
// whole milliseconds only for the first few hours of uptime and coarser after that, which is the
// accepted cost of matching that clock's behaviour.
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
  // After the TICK of the first Update whose clock reading has a different whole-second part from
  // the previous reading. Its phase is therefore arbitrary with respect to the start of play, a
  // frame longer than a second fires it once, and the time scale does not affect it.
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

  // Advances the clocks and fires TICK, then ONE_SECOND_TICK when a second boundary was crossed.
  // A subscriber's exception propagates to the caller, after the times were already advanced.
  void Update();
  // Fires POST_TICK.
  void LateUpdate();

  // The engine's game time in seconds, independent of any Timer: the current World's scaled
  // time when a World exists, else the time since the process started, unless a source was set
  // with SetEngineTimeSource.
  static float time();
  // source: returns the engine time in seconds; an empty function restores the default.
  static void SetEngineTimeSource(std::function<float()> source);

  // The system clock the default Timer reads: milliseconds since boot, truncated to 32 bits.
  static int32_t SystemTickCount();

 private:
  float Now() const;

  OneListener<> _tickListener;
  OneListener<> _postTickListener;
  OneListener<> _oneSecondTickListener;
  MillisecondClock _clock;
  float _unscaledTime = 0.0f;
  float _lastTime = 0.0f;
  float _deltaTime = 0.0f;
  float _scaleTime = 1.0f;
  float _time = 0.0f;
};

}  // namespace cubby::core
