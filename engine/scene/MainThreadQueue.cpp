// The main-thread queue: a mutex-guarded list swapped out whole by the drain.
#include "engine/scene/MainThreadQueue.h"

#include <exception>
#include <string>

#include "engine/log/Log.h"

namespace cubby {

void MainThreadQueue::Post(std::function<void()> fn) {
  if (!fn) return;
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(fn));
  pending_.store(true, std::memory_order_release);
}

int MainThreadQueue::Drain() {
  // The common case, nothing posted, costs one atomic load and no lock.
  if (!pending_.load(std::memory_order_acquire)) return 0;
  {
    std::lock_guard lock(mutex_);
    running_.swap(queue_);
    pending_.store(false, std::memory_order_release);
  }
  int ran = 0;
  for (auto& fn : running_) {
    try {
      fn();
    } catch (const std::exception& e) {
      Log::Error(std::string("a function posted to the main thread failed: ") + e.what());
    }
    ++ran;
  }
  running_.clear();
  return ran;
}

}  // namespace cubby
