// The frame timer's clock arithmetic and the engine time hook.
#include "core/Timer.h"

#include <cassert>
#include <chrono>
#include <ctime>
#include <utility>

#include "engine/scene/World.h"

namespace cubby::core {

namespace {
const std::chrono::steady_clock::time_point kProcessStart = std::chrono::steady_clock::now();

std::function<float()>& EngineTimeSource() {
  static std::function<float()> source;
  return source;
}

// The whole-second part of a millisecond reading, rounded down (so -1 ms is in second -1).
int64_t WholeSeconds(int32_t ms) {
  const int64_t v = ms;
  return v >= 0 ? v / 1000 : -((-v + 999) / 1000);
}
}  // namespace

Timer::Timer() : Timer(&Timer::SystemTickCount) {}

Timer::Timer(MillisecondClock clock) : _clock(std::move(clock)) {
  assert(_clock && "Timer made with an empty clock");
  _lastTime = _clock();
}

int32_t Timer::SystemTickCount() {
  timespec ts{};
  clock_gettime(CLOCK_BOOTTIME, &ts);
  int64_t ms = static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
  // Wraps like a 32-bit tick counter: after about 24.9 days of uptime the count turns negative.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(ms)));
}

void Timer::Update() {
  const int32_t now = _clock();
  // Modular difference: right across the wrap of the 32-bit count, where now < _lastTime.
  const auto rawMs =
      static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(_lastTime));
  const float raw = static_cast<float>(rawMs) / 1000.0f;
  _deltaTime = raw * _scaleTime;
  _unscaledTime += raw;
  _time += _deltaTime;
  // "Changed" rather than "grew", so that the second after the wrap counts too.
  const bool crossed = WholeSeconds(now) != WholeSeconds(_lastTime);
  _lastTime = now;
  _tickListener.Invoke();
  if (crossed) _oneSecondTickListener.Invoke();
}

void Timer::LateUpdate() { _postTickListener.Invoke(); }

float Timer::time(const World& world) {
  const auto& source = EngineTimeSource();
  return source ? source() : world.time().time;
}

float Timer::time() {
  if (const World* world = World::CurrentOrNull()) return time(*world);
  const auto& source = EngineTimeSource();
  if (source) return source();
  return std::chrono::duration<float>(std::chrono::steady_clock::now() - kProcessStart).count();
}

void Timer::SetEngineTimeSource(std::function<float()> source) {
  EngineTimeSource() = std::move(source);
}

}  // namespace cubby::core
