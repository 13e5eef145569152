// The frame timer's clock arithmetic and the engine time hook.
#include "core/Timer.h"

#include "engine/scene/World.h"

#include <cassert>
#include <chrono>
#include <cmath>
#include <ctime>
#include <utility>

namespace cubby::core {

namespace {
const std::chrono::steady_clock::time_point kProcessStart = std::chrono::steady_clock::now();

std::function<float()>& EngineTimeSource() {
  static std::function<float()> source;
  return source;
}
}  // namespace

Timer::Timer() : Timer(&Timer::SystemTickCount) {}

Timer::Timer(MillisecondClock clock) : _clock(std::move(clock)) {
  assert(_clock && "Timer made with an empty clock");
  _lastTime = Now();
}

int32_t Timer::SystemTickCount() {
  timespec ts{};
  clock_gettime(CLOCK_BOOTTIME, &ts);
  int64_t ms = static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
  // Wraps like a 32-bit tick counter: after about 24.9 days of uptime the count turns negative.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(ms)));
}

float Timer::Now() const { return static_cast<float>(_clock()) / 1000.0f; }

void Timer::Update() {
  const float now = Now();
  const float raw = now - _lastTime;
  _deltaTime = raw * _scaleTime;
  _unscaledTime += raw;
  _time += _deltaTime;
  const bool crossed = std::floor(now) > std::floor(_lastTime);
  _lastTime = now;
  _tickListener.Invoke();
  if (crossed) _oneSecondTickListener.Invoke();
}

void Timer::LateUpdate() { _postTickListener.Invoke(); }

float Timer::time() {
  const auto& source = EngineTimeSource();
  if (source) return source();
  if (const World* world = World::CurrentOrNull()) return world->time().time;
  return std::chrono::duration<float>(std::chrono::steady_clock::now() - kProcessStart).count();
}

void Timer::SetEngineTimeSource(std::function<float()> source) {
  EngineTimeSource() = std::move(source);
}

}  // namespace cubby::core
