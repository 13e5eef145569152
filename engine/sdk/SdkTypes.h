// What the clients share: how they hand work to the main thread and read the time.
#pragma once

#include <cstdint>
#include <functional>

namespace cubby::sdk {

// Queues a function to run on the main thread (World::Post, or a test's own queue). Completion
// callbacks of the clients run only through it, never on a worker thread.
using MainThreadPoster = std::function<void(std::function<void()>)>;

// Milliseconds since the Unix epoch; the system clock unless a test gives another.
using ClockMs = std::function<int64_t()>;
int64_t SystemClockMs();

}  // namespace cubby::sdk
