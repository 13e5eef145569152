// Work handed to the main thread from any other thread: a worker posts a function, the frame
// loop runs it at the start of the next frame, before input, where touching the World is safe.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace cubby {

// A thread-safe queue of functions. Post may be called from any thread at any time; Drain is
// called by the thread that owns the World (World::Tick does it before the Input phase). The
// queue must outlive every thread that posts to it: clients that own worker threads join them
// before the World goes away.
class MainThreadQueue {
 public:
  MainThreadQueue() = default;
  MainThreadQueue(const MainThreadQueue&) = delete;
  MainThreadQueue& operator=(const MainThreadQueue&) = delete;

  // Queues fn to run on the main thread; functions run in the order they were posted. An empty
  // function is ignored.
  void Post(std::function<void()> fn);

  // Runs every function posted before the call, in order, and returns how many ran. A function
  // posted while draining (by one of them or by another thread) waits for the next drain, so a
  // function that posts itself again cannot keep the frame from going on. A function that throws
  // is logged and the rest still run.
  int Drain();

  // True when nothing is waiting (a hint: another thread may post at any moment).
  bool empty() const { return !pending_.load(std::memory_order_acquire); }

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> queue_;
  std::vector<std::function<void()>> running_;  // only touched by the draining thread
  std::atomic<bool> pending_{false};
};

}  // namespace cubby
