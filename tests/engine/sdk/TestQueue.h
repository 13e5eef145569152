// A main-thread queue for the sdk tests: the clients post completions, the test drains them.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/sdk/SdkTypes.h"

namespace cubby::sdk::testing {

class TestQueue {
 public:
  MainThreadPoster Poster() {
    return [this](std::function<void()> fn) {
      std::lock_guard lock(mutex_);
      queue_.push_back(std::move(fn));
    };
  }
  int Drain() {
    std::vector<std::function<void()>> run;
    {
      std::lock_guard lock(mutex_);
      run.swap(queue_);
    }
    for (auto& fn : run) fn();
    return static_cast<int>(run.size());
  }
  // Drains until done() holds or seconds pass; true when it held.
  bool DrainUntil(const std::function<bool()>& done, double seconds = 20) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      Drain();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Drain();
    return done();
  }

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> queue_;
};

}  // namespace cubby::sdk::testing
